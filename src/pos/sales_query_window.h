#pragma once
// 查询销售窗口: lists the sold and returned goods lines of a date range, or of one receipt, with
// six totals under the list; purchase prices and profit only for staff with those rights.

#include <optional>

#include "data/database.h"
#include "runtime/form_window.h"
#include "ui_sales_query_window.h"

class 查询销售窗口 : public FormWindow {
 public:
  查询销售窗口(AppContext& ctx, QWidget* parent);

  void querySales();
  void fillSalesList(RecordSet& rs);
  void selectSalesCondition();
  void openSalesGoodsSearch();

  Ui::查询销售窗口 ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Statement {
    QString sql;
    SqlValues values;
  };
  void readSalesPermissions();
  // The one statement the query text and the condition item ask for; none for an unknown item.
  std::optional<Statement> chooseStatement(const QDateTime& start, const QDateTime& end) const;
};
