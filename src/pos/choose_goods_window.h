#pragma once
// 选购商品窗口: where the cashier fills the cart. A goods code is looked up, the quantity and the
// selling price entered, a discount rate optionally picked, and after a confirmation one line is
// appended to the main window's cart. While open it holds F2 for its discount label.

#include <QPointer>

#include "data/database.h"
#include "runtime/form_window.h"
#include "ui_choose_goods_window.h"

class 选购商品窗口 : public FormWindow {
 public:
  选购商品窗口(AppContext& ctx, QWidget* parent);

  // Enter in the code box: empties the pending rate, shows the goods and the stock the cart leaves.
  void lookupSaleGoods();
  // Enter in the price box: checks, asks, then appends the line to the cart.
  void addCartLine();
  // A click on 标签EX8, or F2: checks that a discount may be given, then shows the picker.
  void openDiscountPicker();

  Ui::选购商品窗口 ui;

 protected:
  void onCreated() override;
  void onClosed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSaleGoods(RecordSet& rs);
  void clearGoodsFields();
  void defaultQuantity();
};
