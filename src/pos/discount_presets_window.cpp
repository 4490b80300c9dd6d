/*
 * Lists the discount presets and lets the user add one, delete one or delete them all. The list
 * uses the picker's columns and fill code, and is loaded from every row of 优惠折扣 when the window is
 * created. Deleting one row reloads the list only when deleteSelectedRow reports success. Clearing
 * asks first and, once the rows are gone, closes the window instead of reloading.
 */
#include "pos/discount_presets_window.h"

#include <QApplication>
#include <QTreeWidget>

#include "runtime/app_context.h"
#include "data/database.h"
#include "pos/discount_picker_window.h"
#include "runtime/list_helpers.h"
#include "runtime/window_service.h"

// Uses the same scan as the picker lookup: this context's presets window, skipped while it is
// closing.
商品优惠折扣窗口* OpenDiscountPresets(AppContext& ctx) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* presets = dynamic_cast<商品优惠折扣窗口*>(w); presets && presets->belongsTo(ctx) && !presets->isClosing())
      return presets;
  return nullptr;
}

商品优惠折扣窗口::商品优惠折扣窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  SetDiscountListColumns(ui.超级列表框1);
  connect(ui.超级按钮EX1, &QPushButton::clicked, this, [this] { openAddDiscount(); });
  connect(ui.超级按钮EX2, &QPushButton::clicked, this, [this] { deleteDiscountPreset(); });
  connect(ui.超级按钮EX4, &QPushButton::clicked, this, [this] { clearDiscountPresets(); });
}

void 商品优惠折扣窗口::refreshDiscountList(RecordSet& rs) { FillDiscountList(ui.超级列表框1, rs); }

void 商品优惠折扣窗口::reloadDiscountList() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT * FROM 优惠折扣"));
  refreshDiscountList(rs);
}

void 商品优惠折扣窗口::openAddDiscount() { ctx.windows().open(QStringLiteral("添加折扣窗口"), false); }

void 商品优惠折扣窗口::deleteDiscountPreset() {
  if (deleteSelectedRow(ui.超级列表框1, QStringLiteral("优惠折扣"), QStringLiteral("是否删除该折扣优惠条码，删除后不可在恢复")))
    reloadDiscountList();
}

void 商品优惠折扣窗口::clearDiscountPresets() {
  if (!askYesNo(QStringLiteral("是否清空优惠折扣信息？清空后不可恢复"))) return;
  // A failed delete keeps the window open with its list unchanged.
  if (!ctx.db.execute(QStringLiteral("delete from 优惠折扣"))) {
    showError(QStringLiteral("未知原因，清空失败"));
    return;
  }
  showInfo(QStringLiteral("清空数据成功"));
  close();
}
