#include "pos/add_discount_window.h"

#include <QApplication>
#include <QRegularExpressionValidator>
#include <QWindow>

#include "runtime/app_context.h"
#include "data/database.h"
#include "pos/discount_presets_window.h"
#include "runtime/conversions.h"

添加折扣窗口::添加折扣窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  // The rate is a decimal number: digits, "-" and ".", anywhere in the text.
  ui.编辑框1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.-]*")), ui.编辑框1));
  ui.标签EX3->setText(QStringLiteral("优惠设置：设置9就是9折，8.5就是8.5折\n备注：写下该折扣的名字，防止开单时开错折扣"));
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { addDiscountPreset(); });
  // Opened beside the modal presets window, this window must still take the user's typing.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    modal->winId();
    winId();
    if (QWindow* handle = windowHandle()) handle->setTransientParent(modal->windowHandle());
  }
}

void 添加折扣窗口::addDiscountPreset() {
  if (TextToInt(ui.编辑框1->text()) >= 10) {
    showError(QStringLiteral("不能大于或等于10"));
    return;
  }
  const bool added = ctx.db.execute(QStringLiteral("INSERT INTO 优惠折扣(优惠折扣,备注) VALUES (?,?)"),
                                    {SqlValue::text(ui.编辑框1->text()), SqlValue::text(ui.编辑框2->text())});
  if (added)
    showInfo(QStringLiteral("添加商品数据成功"));
  else
    showError(QStringLiteral("添加商品数据失败，请稍后再试"));
  // Either way the presets list shows what is stored now, if the list is still open.
  if (商品优惠折扣窗口* presets = OpenDiscountPresets(ctx)) presets->reloadDiscountList();
  ui.编辑框1->clear();
  ui.编辑框2->clear();
  close();
}
