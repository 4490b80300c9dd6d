#include "pos/choose_goods_window.h"

#include <QMouseEvent>
#include <QTreeWidget>

#include "runtime/app_context.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "data/database.h"
#include "platform/hotkeys.h"
#include "pos/cart.h"
#include "pos/discount_picker_window.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search.h"

namespace {

RecordSet lookupGoods(Database& db, const QString& code) {
  return db.query(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,最新更新时间 "
                                 "FROM 库存管理 WHERE 商品编码=?"),
                  {SqlValue::text(code)});
}

}  // namespace

选购商品窗口::选购商品窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { lookupSaleGoods(); });
  // Also a code written by the search popup: what was shown belonged to the old code.
  connect(ui.编辑框1, &QLineEdit::textChanged, this, [this] { clearGoodsFields(); });
  connect(ui.编辑框3, &QLineEdit::returnPressed, this, [this] { defaultQuantity(); });
  connect(ui.编辑框5, &QLineEdit::returnPressed, this, [this] { addCartLine(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this,
          [this] { openGoodsSearch(ctx, GoodsSearchCaller::ChooseGoodsWindow, ui.编辑框1); });
  ui.标签EX8->installEventFilter(this);
}

void 选购商品窗口::onCreated() {
  releaseAllMainHotkeys(ctx, this);
  // F2 reaches the discount label as a click on it would.
  QPointer<选购商品窗口> self(this);
  auto sink = [self](int) {
    if (self && !self->isClosing()) self->openDiscountPicker();
  };
  ctx.hotkeys.f2 = ctx.hotkeyLayer().registerHotkey(this, sink, 0, Qt::Key_F2);
}

void 选购商品窗口::onClosed() {
  ctx.hotkeyLayer().unregisterHotkey(this, ctx.hotkeys.f2);
  takeBackAllMainHotkeys(ctx, this);
}

bool 选购商品窗口::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (watched == ui.标签EX8 && (press || event->type() == QEvent::MouseButtonRelease)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (press && mouse->button() == Qt::LeftButton) {
      // A kit control takes the focus to its window before its own handler runs.
      setFocus(Qt::MouseFocusReason);
      return true;
    }
    if (!press && mouse->button() == Qt::LeftButton && ui.标签EX8->rect().contains(mouse->position().toPoint())) {
      openDiscountPicker();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void 选购商品窗口::clearGoodsFields() {
  ui.编辑框2->clear();
  ui.编辑框3->clear();
  ui.编辑框4->clear();
  ui.编辑框5->clear();
  ui.标签EX7->clear();
  ui.标签EX12->clear();
}

void 选购商品窗口::lookupSaleGoods() {
  ctx.pendingDiscountRate.clear();
  // A failed query reads as one without rows.
  RecordSet rs = lookupGoods(ctx.db, ui.编辑框1->text());
  rs.moveFirst();
  if (rs.text(QStringLiteral("商品属性")) == QStringLiteral("积分")) {
    showError(QStringLiteral("积分商品不能POS开票，只能用于兑换"));
    ui.编辑框1->clear();
    clearGoodsFields();
    return;
  }
  showSaleGoods(rs);
  // What the cart already holds of this code is not on the shelf any more.
  if (ctx.mainWindow)
    ui.编辑框4->setText(stockLeftAfterCart(ctx.mainWindow->ui.超级列表框1, ui.编辑框1->text(), ui.编辑框4->text()));
}

void 选购商品窗口::showSaleGoods(RecordSet& rs) {
  // Where several rows share the code, the last one's values remain.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    ui.编辑框2->setText(rs.text(QStringLiteral("商品名称")));
    ui.编辑框4->setText(rs.text(QStringLiteral("库存数量")));
    ui.标签EX7->setText(rs.text(QStringLiteral("销售价")));
    ui.标签EX12->setText(rs.text(QStringLiteral("商品属性")));
  }
  if (ui.编辑框2->text().isEmpty()) {
    showError(QStringLiteral("找不到该商品条码，请确认是否入库"));
    ui.编辑框1->setFocus();
  } else {
    ui.编辑框3->setFocus();
  }
}

void 选购商品窗口::defaultQuantity() {
  if (ui.编辑框3->text().isEmpty()) ui.编辑框3->setText(QStringLiteral("1"));
  ui.编辑框5->setFocus();
}

void 选购商品窗口::addCartLine() {
  if (ui.编辑框1->text().isEmpty()) {
    showError(QStringLiteral("请输入商品编码获取商品信息"));
    return;
  }
  // Only the whole parts are compared: against a limit of 15, 14.9 is refused and 15.5 passes.
  if (!ui.编辑框5->text().isEmpty() && TextToInt(ui.编辑框5->text()) < TextToInt(ui.标签EX7->text())) {
    showError(QStringLiteral("销售价不能低于限价销售"));
    return;
  }
  // The sale stores a whole number: anything else is refused here, where the cashier can mend it.
  const std::optional<qint64> quantity = ParseCartQuantity(ui.编辑框3->text());
  if (!quantity) {
    showError(QStringLiteral("销售数量只能是整数，请重新输入"));
    ui.编辑框3->setFocus();
    return;
  }
  if (*quantity > TextToInt(ui.编辑框4->text()) || *quantity < 0) {
    showError(QStringLiteral("销售数量不能高于库存数量且不能低于0"));
    return;
  }
  if (!askYesNo(QStringLiteral("是否确认加入购物车？"))) return;

  // The amount and the quantity the sale stores come from this one number.
  const QString units = NumberToText(*quantity);
  const QString unitPrice = ui.编辑框5->text().isEmpty() ? ui.标签EX7->text() : ui.编辑框5->text();
  const QString rate = ctx.pendingDiscountRate;
  CartLineKind kind = cartLineKind(unitPrice, units, rate);
  if (kind == CartLineKind::Ask)
    kind = askYesNo(QStringLiteral("发现有余数，是否采用四舍五入取整数？")) ? CartLineKind::WholeNumber
                                                                              : CartLineKind::OneDecimal;
  const CartLineAmounts amounts = cartLineAmounts(kind, unitPrice, units, rate);
  if (ctx.mainWindow) {
    QTreeWidget* cart = ctx.mainWindow->ui.超级列表框1;
    ListInsertRow(cart, {ui.编辑框1->text(), ui.编辑框2->text(), unitPrice, amounts.discount, units,
                         ui.编辑框4->text(), amounts.amount});
  }
  // The pending rate stays: the next Enter in the code box empties it.
  ui.编辑框1->clear();
  clearGoodsFields();
  ui.编辑框1->setFocus();
}

void 选购商品窗口::openDiscountPicker() {
  // The checks and the picker belong to the discount windows.
  ::openDiscountPicker(ctx, ui.编辑框1, ui.编辑框2, ui.编辑框3);
}
