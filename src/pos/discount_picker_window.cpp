/*
 * Holds the discount-preset picker and the checks made before it opens. openDiscountPicker shows
 * an error instead of the picker when the code, name or quantity box is empty, when the code's
 * goods row is marked 特价, when the settings row does not say "TRUE" for discounts, or when the
 * first preset row has no ID. Otherwise it brings this context's open picker forward, or has the
 * window service open a new one, and ties it to the caller's window. Once created, the picker
 * loads every preset; a double click calls pickDiscount, which puts the rate into
 * ctx.pendingDiscountRate and closes the picker. The column and fill helpers are shared with the
 * presets window.
 */
#include "pos/discount_picker_window.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWindow>

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "runtime/window_service.h"

namespace {

const QString PickerName = QStringLiteral("选择折扣窗口");
const QString RateUnit = QStringLiteral("折");

// Lets a window opened beside a modal one take the user's clicks: Qt does not block the modal
// window's transient children.
void keepWithModalWindow(QWidget* window, QWidget* modal) {
  if (!window || !modal || modal == window) return;
  // winId() makes both widgets create their native windows, so that windowHandle() below returns a
  // handle that a transient parent can be set on.
  modal->winId();
  window->winId();
  if (QWindow* handle = window->windowHandle()) handle->setTransientParent(modal->windowHandle());
}

}  // namespace

// The stored text is read as a float and formatted again before the unit is added, so "8.50" shows
// as "8.5折".
QString ShownDiscountRate(const QString& stored) { return NumberToText(TextToFloat(stored)) + RateUnit; }

void SetDiscountListColumns(QTreeWidget* list) {
  ListSetColumns(list, {QStringLiteral("ID"), QStringLiteral("优惠折扣"), QStringLiteral("备注")}, {100, 200, 130});
}

void FillDiscountList(QTreeWidget* list, RecordSet& rs) {
  ListClear(list);
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    ListInsertRow(list, {rs.text(QStringLiteral("ID")), ShownDiscountRate(rs.text(QStringLiteral("优惠折扣"))),
                         rs.text(QStringLiteral("备注"))});
}

选择折扣窗口* OpenDiscountPicker(AppContext& ctx) {
  // Returns the first widget that is a picker of this same context and is not already closing. A
  // picker that is closing is passed over, so a new one can be opened while it goes.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* picker = dynamic_cast<选择折扣窗口*>(w); picker && picker->belongsTo(ctx) && !picker->isClosing())
      return picker;
  return nullptr;
}

选择折扣窗口::选择折扣窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  SetDiscountListColumns(ui.超级列表框1);
  // A double click anywhere in the list, also below the rows, picks the selected row.
  ui.超级列表框1->viewport()->installEventFilter(this);
  // Opened beside the modal choose-goods window, the picker must still take clicks.
  keepWithModalWindow(this, QApplication::activeModalWidget());
}

bool 选择折扣窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.超级列表框1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    pickDiscount();
    return true;
  }
  return FormWindow::eventFilter(watched, event);
}

void 选择折扣窗口::loadDiscountPicker() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT * FROM 优惠折扣"));
  FillDiscountList(ui.超级列表框1, rs);
}

void 选择折扣窗口::pickDiscount() {
  // Column 1 is 优惠折扣, as SetDiscountListColumns orders the columns.
  QString rate = ListGetCell(ui.超级列表框1, ListSelectedRow(ui.超级列表框1), 1);
  // The shown rate without its unit: what the cart line's discount is computed from.
  if (rate.endsWith(RateUnit)) rate.chop(RateUnit.size());
  // The rate is held only in the context from here on. The choose-goods window empties it on its
  // next code lookup.
  ctx.pendingDiscountRate = rate;
  close();
}

void openDiscountPicker(AppContext& ctx, QLineEdit* codeBox, QLineEdit* nameBox, QLineEdit* quantityBox) {
  // Every refusal is shown over the window that holds the code box.
  QWidget* caller = codeBox->window();
  const auto refuse = [&](const QString& text) {
    ctx.messages().show(caller, text, MessageIcon::Error, MessageButtons::Ok, DefaultMessageTitle);
  };
  if (codeBox->text().isEmpty() || nameBox->text().isEmpty() || quantityBox->text().isEmpty()) {
    refuse(QStringLiteral("商品编码，销售数量不能为空"));
    return;
  }
  // Each failed query reads as one without rows.
  RecordSet goods = ctx.db.query(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,"
                                                "最新更新时间 FROM 库存管理 WHERE 商品编码=?"),
                                 {SqlValue::text(codeBox->text())});
  goods.moveFirst();
  // Only the first goods row of the code is read.
  if (goods.text(QStringLiteral("商品属性")) == QStringLiteral("特价")) {
    refuse(QStringLiteral("特价商品不能做折扣"));
    return;
  }
  RecordSet settings = ctx.db.query(QStringLiteral("SELECT * FROM 综合设置"));
  settings.moveFirst();
  // Only the exact text "TRUE" turns discounts on.
  if (settings.text(QStringLiteral("开启商品折扣")) != QStringLiteral("TRUE")) {
    refuse(QStringLiteral("对不起，管理员没有开通折扣权限"));
    return;
  }
  RecordSet presets = ctx.db.query(QStringLiteral("SELECT * FROM 优惠折扣"));
  presets.moveFirst();
  if (presets.text(QStringLiteral("ID")).isEmpty()) {
    refuse(QStringLiteral("对不起,管理没有设置任何折扣信息"));
    return;
  }
  // An open picker is only brought to the front. It is not reloaded, so its list keeps the presets
  // as they were when it was created.
  if (选择折扣窗口* open = OpenDiscountPicker(ctx)) {
    // The caller may be a modal window that is open now, so the picker is tied to it again and
    // still takes clicks.
    keepWithModalWindow(open, caller);
    open->setWindowState((open->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  // The window service creates the picker by its name, and the picker is then found again by the
  // scan so it can be tied to the caller.
  ctx.windows().open(PickerName, false);
  if (选择折扣窗口* opened = OpenDiscountPicker(ctx)) keepWithModalWindow(opened, caller);
}
