#pragma once
// 会员积分充值窗口: adds a typed amount to a member's points and records the recharge under the
// logged-in staff member's name.

#include "runtime/form_window.h"
#include "ui_recharge_window.h"

class 会员积分充值窗口 : public FormWindow {
 public:
  会员积分充值窗口(AppContext& ctx, QWidget* parent);

  // Enter in the card box: shows the member's name and points and locks the card.
  void lookupRechargeMember();
  // 确认充值: adds the amount and records the recharge together.
  void rechargePoints();

  Ui::会员积分充值窗口 ui;

 private:
  enum class RechargeOutcome { PointsNotAdded, NotRecorded, Done };
  // Both changes in one transaction, finished (committed or rolled back) before it returns.
  RechargeOutcome addPointsAndRecord();
};
