#pragma once
// 查询库存窗口: lists goods by one search condition or by the two filters, totals the listed
// rows, hides purchase prices from staff without that right, and deletes a goods row.

#include <optional>

#include "data/database.h"
#include "runtime/form_window.h"
#include "ui_stock_query_window.h"

class QMenu;
class QAction;

class 查询库存窗口 : public FormWindow {
 public:
  查询库存窗口(AppContext& ctx, QWidget* parent);

  void queryStock();
  void fillStockList(RecordSet& rs);
  void deleteStockRow();

  Ui::查询库存窗口 ui;
  // The list's pop-up menu and its one item.
  QMenu* 删除菜单 = nullptr;
  QAction* 删除 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Statement {
    QString sql;
    SqlValues values;
  };
  // The statement the controls ask for; none when a query text and a filter are both set.
  std::optional<Statement> chooseStatement() const;
  void readPurchasePricePermission();
  void showListMenu(const QPoint& at);
};
