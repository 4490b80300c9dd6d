#pragma once
// 会员积分充值查询窗口: lists the recharges of a date range, all of them or those of one card or
// one operator, with their count and their sum.

#include "runtime/form_window.h"
#include "ui_recharge_query_window.h"

class RecordSet;

class 会员积分充值查询窗口 : public FormWindow {
 public:
  会员积分充值查询窗口(AppContext& ctx, QWidget* parent);

  void queryRecharges();

  Ui::会员积分充值查询窗口 ui;

 protected:
  void onCreated() override;

 private:
  void fillRechargeList(RecordSet& rs);
};
