#pragma once
// 零售退换货窗口: takes back a whole receipt. The clerk queries a receipt number, sees its sale
// rows, and returns them all at once: negated copies of the rows are written, the quantities go
// back into stock and the points the sale earned are taken from the member.

#include <utility>

#include "runtime/form_window.h"
#include "ui_returns_window.h"

class RecordSet;
class SqlValue;

class 零售退换货窗口 : public FormWindow {
 public:
  零售退换货窗口(AppContext& ctx, QWidget* parent);

  // 查询: lists every row of the typed receipt.
  void queryReturnReceipt();
  // 零售退货: checks the goods, asks, then records the return of every listed row.
  void returnGoods();

  Ui::零售退换货窗口 ui;

 private:
  void readReturnPermissions();
  void fillReturnList(RecordSet& rs);
  // Code and name of the last goods row of that code in stock; both empty when there is none.
  std::pair<QString, QString> lookupReturnGoods(const QString& code);
  // Empties the list and the receipt number, and with the list the already-returned mark.
  void clearReturn();
  // The points change, the return rows and the stock changes, all in one transaction.
  // An empty pointsToDeduct leaves the member's points alone.
  bool recordReturn(const QString& pointsToDeduct, const QString& memberId);
  // The return row of one sold row, and its quantity back into stock.
  bool recordReturnLine(const SqlValue& saleRowId, const SqlValue& now);

  bool showsCost_ = false;
  bool showsProfit_ = false;
  // A row now in the list is itself a return.
  bool alreadyReturned_ = false;
};
