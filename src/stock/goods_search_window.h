#pragma once
// 模糊搜索窗口: lists the goods whose code or name contains what is typed, and hands the code of
// a double-clicked row to the code box of the window that opened the popup last.

#include "data/database.h"
#include "runtime/form_window.h"
#include "ui_goods_search_window.h"

class 模糊搜索窗口 : public FormWindow {
 public:
  模糊搜索窗口(AppContext& ctx, QWidget* parent);

  void searchGoodsByCode();
  void searchGoodsByName();
  void fillSearchList(RecordSet& rs);
  void pickSearchResult();

  Ui::模糊搜索窗口 ui;

 protected:
  void onClosed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Lists the goods whose `column` contains `typed` as plain text; an empty text lists nothing.
  void searchGoods(const char* column, const QString& typed);
};
