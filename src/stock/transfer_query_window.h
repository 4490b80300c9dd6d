#pragma once
// 查询调拨出库窗口: lists the transfers out of a date range, all of them or only those of one
// goods code or one goods name.

#include "runtime/form_window.h"
#include "ui_transfer_query_window.h"

class RecordSet;

class 查询调拨出库窗口 : public FormWindow {
 public:
  查询调拨出库窗口(AppContext& ctx, QWidget* parent);

  void queryTransfersOut();

  Ui::查询调拨出库窗口 ui;

 protected:
  void onCreated() override;

 private:
  void fillTransferList(RecordSet& rs);
};
