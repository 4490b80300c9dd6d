#include "stock/goods_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "runtime/app_context.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "stock/goods_search.h"

namespace {

const QString VirtualYes = QStringLiteral("是");
const QString EmptyFieldsMessage = QStringLiteral("新增信息不能为空");
const int VirtualNoItem = 1;
const int NormalItem = 0;
const int PointsItem = 2;

bool isEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

新增修改商品窗口::新增修改商品窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  // Codes, prices and quantities are typed as whole numbers: digits and minus signs, anywhere.
  for (QLineEdit* box : {ui.编辑框1, ui.编辑框3, ui.编辑框4, ui.编辑框5, ui.编辑框6})
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), box));

  focusTracked_ = {ui.编辑框1, ui.编辑框5, ui.组合框2};
  for (QObject* box : focusTracked_) box->installEventFilter(this);
  ui.组合框1->installEventFilter(this);
  kitControls_ = {ui.标签EX1, ui.标签EX2, ui.标签EX3, ui.标签EX4, ui.标签EX5,
                  ui.标签EX6, ui.标签EX7, ui.标签EX8, ui.按钮EX1, ui.按钮EX2};
  for (QObject* kit : kitControls_) kit->installEventFilter(this);

  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { saveGoods(); });
  connect(ui.按钮EX2, &QPushButton::clicked, this,
          [this] { openGoodsSearch(ctx, GoodsSearchCaller::GoodsWindow, ui.编辑框1); });
}

void 新增修改商品窗口::onGoodsWindowCreated() {
  ui.组合框1->setCurrentIndex(VirtualNoItem);
  ui.组合框2->setCurrentIndex(NormalItem);
}

bool 新增修改商品窗口::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (focusTracked_.contains(watched) && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    // A context menu or a drop-down list opening over a box does not take the focus from it,
    // nor does the list's own focus while it is open.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget())
      return FormWindow::eventFilter(watched, event);
    if (type == QEvent::FocusIn) {
      focused_.insert(watched);
      if (watched == ui.编辑框5) clearPurchaseQuantity();
    } else if (focused_.remove(watched) && !isClosing()) {
      if (watched == ui.编辑框1) lookupGoodsByCode();
      if (watched == ui.编辑框5) defaultPurchaseQuantity();
      if (watched == ui.组合框2) {
        // The combo box matches a typed item text as the focus leaves; the save must see that pick.
        const QString typed = ui.组合框2->currentText();
        const int typedItem = ui.组合框2->findText(typed);
        if (typedItem >= 0 && typedItem != ui.组合框2->currentIndex()) ui.组合框2->setCurrentIndex(typedItem);
        saveGoods();
      }
    }
    return FormWindow::eventFilter(watched, event);
  }
  if (type == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
    if (watched == ui.编辑框1) {
      focusNameOnEnter();
      return true;
    }
    // A combo box's completer would keep the first Enter after the box was entered.
    if (watched == ui.组合框1 || watched == ui.组合框2) {
      focusNextChild();
      return true;
    }
  }
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && kitControls_.contains(watched)) {
    // A press whose focus change ran a save is that save's click: the button's own click
    // would only run a second save on the form the first one cleared.
    const bool saved = takeFocusForKitPress();
    if (saved && (watched == ui.按钮EX1 || watched == ui.按钮EX2)) return true;
  }
  return FormWindow::eventFilter(watched, event);
}

bool 新增修改商品窗口::takeFocusForKitPress() {
  const int before = saveRuns_;
  setFocus(Qt::MouseFocusReason);
  return saveRuns_ != before;
}

void 新增修改商品窗口::keyPressEvent(QKeyEvent* event) {
  // Enter steps through the boxes here, as Tab does.
  if (isEnter(event)) {
    focusNextChild();
    return;
  }
  FormWindow::keyPressEvent(event);
}

void 新增修改商品窗口::focusNameOnEnter() {
  // Leaving the code box runs the lookup, which moves on to the price of a known goods.
  if (ui.编辑框2->isEnabled()) {
    ui.编辑框2->setFocus(Qt::OtherFocusReason);
    return;
  }
  // After a known goods the name box takes no focus; the code box is left all the same, and a
  // new goods then gets its name typed.
  setFocus(Qt::OtherFocusReason);
  if (focusWidget() == this && ui.编辑框2->isEnabled()) ui.编辑框2->setFocus(Qt::OtherFocusReason);
}

void 新增修改商品窗口::lookupGoodsByCode() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID,商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性 "
                                             "FROM 库存管理 WHERE 商品编码=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  rs.moveFirst();
  const QString code = rs.text(QStringLiteral("商品编码"));
  if (!code.isEmpty()) {
    ctx.editingGoodsId = TextToInt(rs.text(QStringLiteral("ID")));
    ui.编辑框1->setText(code);
    ui.编辑框2->setText(rs.text(QStringLiteral("商品名称")));
    ui.编辑框3->setText(rs.text(QStringLiteral("进货价")));
    ui.编辑框4->setText(rs.text(QStringLiteral("销售价")));
    ui.编辑框6->setText(rs.text(QStringLiteral("库存数量")));
    ui.组合框1->setCurrentIndex(rs.text(QStringLiteral("是否虚拟编码")) == QLatin1String("TRUE") ? 0 : VirtualNoItem);
    const int attribute = ui.组合框2->findText(rs.text(QStringLiteral("商品属性")));
    if (attribute >= 0) ui.组合框2->setCurrentIndex(attribute);
    // The name of a known goods is not changed here.
    ui.编辑框2->setEnabled(false);
    ui.编辑框3->setFocus(Qt::OtherFocusReason);
    ui.编辑框5->setText(QStringLiteral("0"));
    return;
  }
  // Unknown, empty or unreadable: a new goods under the typed code.
  ctx.editingGoodsId = 0;
  for (QLineEdit* box : {ui.编辑框2, ui.编辑框3, ui.编辑框4, ui.编辑框5, ui.编辑框6}) box->clear();
  ui.组合框1->setCurrentIndex(VirtualNoItem);
  ui.组合框2->setCurrentIndex(NormalItem);
  ui.编辑框2->setEnabled(true);
}

void 新增修改商品窗口::clearPurchaseQuantity() { ui.编辑框5->clear(); }

void 新增修改商品窗口::defaultPurchaseQuantity() {
  if (ui.编辑框5->text().isEmpty()) ui.编辑框5->setText(QStringLiteral("0"));
}

int 新增修改商品窗口::selectedIndex(const QComboBox* combo) { return combo->findText(combo->currentText()); }

QString 新增修改商品窗口::selectedText(const QComboBox* combo) {
  const int index = selectedIndex(combo);
  return index < 0 ? QString() : combo->itemText(index);
}

void 新增修改商品窗口::saveGoods() {
  ++saveRuns_;
  // Refused before anything is checked or stored, with all that was typed left in place.
  const std::pair<QLineEdit*, const char*> numbers[] = {
      {ui.编辑框3, "进货价必须是整数"}, {ui.编辑框4, "销售价必须是整数"}, {ui.编辑框5, "进货数量必须是整数"}};
  for (const auto& [box, refusal] : numbers) {
    if (!box->text().isEmpty() && !WholeNumberTyped(box->text())) {
      showError(QString::fromUtf8(refusal));
      return;
    }
  }
  const int purchasePrice = TextToInt(ui.编辑框3->text());
  if (purchasePrice > TextToInt(ui.编辑框4->text())) {
    showError(QStringLiteral("进货价不能大于销售价"));
    return;
  }
  if (TextToInt(ui.编辑框5->text()) < 0) {
    showError(QStringLiteral("进货数量不能小于0"));
    return;
  }
  if (ui.编辑框5->text().isEmpty()) {
    showError(QStringLiteral("进货数量不能为空"));
    return;
  }
  if (purchasePrice != 0 && selectedIndex(ui.组合框2) == PointsItem) {
    showError(QStringLiteral("设置商品为积分商品，进货价只能等于0，不能0"));
    return;
  }
  // The goods changed is the one whose code the form shows: after a save has emptied the form,
  // the goods last looked up is no longer on screen.
  const bool updating = ctx.editingGoodsId != 0;
  if (ui.编辑框1->text().isEmpty() ||
      (updating && (ui.编辑框3->text().isEmpty() || ui.编辑框4->text().isEmpty()))) {
    showError(EmptyFieldsMessage);
    return;
  }
  if (updating)
    updateGoods(ui.编辑框3->text(), ui.编辑框4->text(), ui.编辑框5->text());
  else
    insertGoods(ui.编辑框1->text(), ui.编辑框2->text(), ui.编辑框3->text(), ui.编辑框4->text(), ui.编辑框5->text());
}

void 新增修改商品窗口::insertGoods(const QString& code, const QString& name, const QString& purchasePrice,
                                   const QString& salePrice, const QString& quantity) {
  const QDateTime saved = ctx.clock().now();
  if (code.isEmpty() || name.isEmpty() || purchasePrice.isEmpty() || salePrice.isEmpty() || quantity.isEmpty()) {
    showError(EmptyFieldsMessage);
    return;
  }
  const bool stored = ctx.db.execute(
      QStringLiteral("INSERT INTO 库存管理(商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,最新更新时间) "
                     "VALUES (?,?,?,?,?,?,?,?)"),
      {SqlValue::text(code), SqlValue::text(name), SqlValue::number(purchasePrice), SqlValue::number(salePrice),
       SqlValue::number(quantity), SqlValue::yesNo(selectedText(ui.组合框1) == VirtualYes),
       SqlValue::text(selectedText(ui.组合框2)), SqlValue::dateTime(saved)});
  if (stored)
    showInfo(QStringLiteral("添加商品数据成功"));
  else
    showError(QStringLiteral("添加商品数据失败，请稍后再试"));
  clearAfterSave();
}

void 新增修改商品窗口::updateGoods(const QString& purchasePrice, const QString& salePrice, const QString& quantity) {
  const QDateTime saved = ctx.clock().now();
  // The stock grows in the statement itself, so a sale recorded meanwhile is not overwritten.
  bool stored = ctx.db.execute(
      QStringLiteral("UPDATE 库存管理 SET 进货价=?,销售价=?,库存数量=库存数量+?,是否虚拟编码=?,商品属性=?,"
                     "最新更新时间=? WHERE ID=?"),
      {SqlValue::number(purchasePrice), SqlValue::number(salePrice), SqlValue::number(quantity),
       SqlValue::yesNo(selectedText(ui.组合框1) == VirtualYes), SqlValue::text(selectedText(ui.组合框2)),
       SqlValue::dateTime(saved), SqlValue::integer(ctx.editingGoodsId)});
  // A goods deleted since its lookup takes no purchase: that is no success.
  stored = stored && ctx.db.changes() > 0;
  if (stored)
    showInfo(QStringLiteral("修改添加成功"));
  else
    showError(QStringLiteral("修改添加失败，请稍后再试"));
  clearAfterSave();
}

void 新增修改商品窗口::clearAfterSave() {
  for (QLineEdit* box : {ui.编辑框1, ui.编辑框2, ui.编辑框3, ui.编辑框4, ui.编辑框5, ui.编辑框6}) box->clear();
  ui.组合框1->setCurrentIndex(VirtualNoItem);
}
