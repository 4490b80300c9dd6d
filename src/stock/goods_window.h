#pragma once
// 新增修改商品窗口: leaving the code box looks the goods up; a known code loads it for changing
// its prices, flags and stock, an unknown one starts a new goods. The save runs on the button
// and whenever the focus leaves the attribute box.

#include <QSet>

#include "runtime/form_window.h"
#include "ui_goods_window.h"

class 新增修改商品窗口 : public FormWindow {
 public:
  新增修改商品窗口(AppContext& ctx, QWidget* parent);

  void lookupGoodsByCode();
  void focusNameOnEnter();
  void clearPurchaseQuantity();
  void defaultPurchaseQuantity();
  void saveGoods();
  void insertGoods(const QString& code, const QString& name, const QString& purchasePrice, const QString& salePrice,
                   const QString& quantity);
  void updateGoods(const QString& purchasePrice, const QString& salePrice, const QString& quantity);

  Ui::新增修改商品窗口 ui;

 protected:
  void onCreated() override { onGoodsWindowCreated(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onGoodsWindowCreated();
  // The item the box shows: a text typed into its field counts only as the item of exactly that
  // text, and as no item (-1, "") otherwise.
  static int selectedIndex(const QComboBox* combo);
  static QString selectedText(const QComboBox* combo);
  // Boxes 1 to 6 emptied and 组合框1 back to "否", after every stored or failed save.
  void clearAfterSave();
  // What a press on a kit control does first: the window takes the keyboard focus, so the
  // focused box loses it and its handler runs. True when that ran a save.
  bool takeFocusForKitPress();

  // Boxes whose focus handlers run, and those of them that got the focus and have not lost it
  // since: a box that never got it does not "lose" it (a focus change made inside another one's
  // handler sends it a bare focus-out).
  QSet<QObject*> focusTracked_;
  QSet<QObject*> focused_;
  // The captions and the two buttons: pressing one first takes the focus to the window.
  QSet<QObject*> kitControls_;
  int saveRuns_ = 0;
};
