#pragma once
// 购物车付款窗口: takes payment for the cart. Shows the amount payable, the change or what is
// still due as the cashier types the amount tendered, and records the sale once nothing is due.
// F4 (which opens it) is given up while it is open.

#include "runtime/form_window.h"
#include "ui_payment_window.h"

class 购物车付款窗口 : public FormWindow {
 public:
  购物车付款窗口(AppContext& ctx, QWidget* parent);

  // Every change of the amount box: tendered, change and still due.
  void updatePaymentBalance();
  // 确定 or Enter: refuses while anything is due, otherwise records the sale once.
  void confirmPayment();

  Ui::购物车付款窗口 ui;

 protected:
  void onCreated() override;
  void onClosed() override;

 private:
  void fillPaymentMethods();
  bool cartIsEmpty() const;
  // The payable: the 4-byte float sum of the cart's amounts, six significant digits.
  void showPayable();
  // From now on the payable, change and still due follow every change of the cart.
  void followCart();
  void showBalanceOfCart();

  // Confirmations under way: the recording lets window events run, and a second click or
  // Enter arriving then must not record the sale again.
  int payEnterGuard_ = 0;
};
