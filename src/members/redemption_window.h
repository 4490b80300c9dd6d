#pragma once
// 会员兑换窗口: the member set for the sale spends points on one line of points goods. The
// clerk looks the goods up by code, enters the quantity and confirms; the member's points, the
// stock and the redemption record change together.

#include "runtime/form_window.h"
#include "ui_redemption_window.h"

class 会员兑换窗口 : public FormWindow {
 public:
  会员兑换窗口(AppContext& ctx, QWidget* parent);

  // Enter in the code box: shows the points goods, or refuses any other goods.
  void lookupPointsGoods();
  // Enter in the quantity box: checks the stock, asks, then redeems.
  void confirmRedemption();
  void redeemPoints();

  Ui::会员兑换窗口 ui;

 protected:
  void onCreated() override;
  void onClosed() override;

 private:
  enum class RedemptionOutcome { NotChanged, TooFewPoints, NotRecorded, Done };
  // The three changes in one transaction, finished (committed or rolled back) before it returns.
  RedemptionOutcome takePointsAndStock(float pointsNeeded, const QDateTime& now);

  // The stored code of the goods the last lookup found: the stock that goes down and the record
  // belong to the goods whose name, stock and points are shown, even if the code box was changed.
  QString lookedUpCode_;
};
