#pragma once
// 兑换查询窗口: lists the redemptions of a date range, all of them or those of one goods, one card
// or one operator, with the points they cost and the quantity handed out.

#include "runtime/form_window.h"
#include "ui_redemption_query_window.h"

class RecordSet;

class 兑换查询窗口 : public FormWindow {
 public:
  兑换查询窗口(AppContext& ctx, QWidget* parent);

  void queryRedemptions();

  Ui::兑换查询窗口 ui;

 protected:
  void onCreated() override;

 private:
  void fillRedemptionList(RecordSet& rs);
};
