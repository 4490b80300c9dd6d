#pragma once
// 调拨出库窗口: takes stock of one goods out of the shop for a reason other than a sale. The clerk
// looks the goods up by its code, enters the quantity and confirms; the stock is lowered and the
// transfer recorded together.

#include "runtime/form_window.h"
#include "ui_transfer_out_window.h"

class 调拨出库窗口 : public FormWindow {
 public:
  调拨出库窗口(AppContext& ctx, QWidget* parent);

  // Enter in the code box: shows the goods' name and stock, or empties them for an unknown code.
  void lookupTransferGoods();
  // Enter in the quantity box: checks, asks, then lowers the stock and records the transfer.
  void transferOut();

  Ui::调拨出库窗口 ui;

 protected:
  void onCreated() override;

 private:
  enum class TransferOutcome { StockNotLowered, NotRecorded, Done };
  // Both changes in one transaction, finished (committed or rolled back) before it returns.
  TransferOutcome lowerStockAndRecord(const QString& quantity);
  // The text of the reason picked from the list, "" once the clerk typed over it.
  QString selectedReason() const;

  // The stored code of the goods the last lookup found: the record names the goods whose stock
  // goes down, also when the code box was changed afterwards without Enter.
  QString lookedUpCode_;
  int reasonIndex_ = -1;
};
