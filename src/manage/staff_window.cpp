#include "manage/staff_window.h"

#include <QCheckBox>

#include "runtime/app_context.h"
#include "runtime/conversions.h"
#include "runtime/window_service.h"

namespace {

// The seed administrator keeps every right and cannot be deleted here.
const QString SeedAccountItem = QStringLiteral("admin  系统管理员");

}  // namespace

工号设置窗口::工号设置窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  permissionBoxes_ = {
      {ui.选择框1, "新增修改库存"},  {ui.选择框2, "查询库存"},       {ui.选择框3, "调拨出库"},
      {ui.选择框4, "进货价"},        {ui.选择框5, "利润查看"},       {ui.选择框6, "查询销售"},
      {ui.选择框7, "零售退货"},      {ui.选择框8, "商品折扣"},       {ui.选择框9, "新建会员"},
      {ui.选择框10, "查看会员"},     {ui.选择框11, "会员积分充值"},  {ui.选择框12, "查看会员积分充值"},
      {ui.选择框13, "积分兑换"},     {ui.选择框14, "是否管理员"},
  };
  // Only a click that changed a box writes, and it writes what the box now shows: a press beside
  // the square and caption, or one dragged off before release, changes nothing.
  for (const PermissionBox& p : permissionBoxes_)
    connect(p.box, &QCheckBox::clicked, this, [this, box = p.box] { togglePermission(box); });
  // Only a pick from the list (or the keys that step through it) selects an account.
  connect(ui.组合框1, &QComboBox::activated, this, [this](int) { selectStaffAccount(); });
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { openNewAccountWindow(); });
  connect(ui.按钮2, &QPushButton::clicked, this, [this] { deleteStaffAccount(); });
  connect(ui.按钮3, &QPushButton::clicked, this, [this] { openPasswordWindow(); });
}

QString 工号设置窗口::selectedId() const {
  const int index = ui.组合框1->currentIndex();
  if (index < 0) return QString();
  return NumberToText(ui.组合框1->itemData(index).toInt());
}

void 工号设置窗口::enablePermissionBoxes(bool enabled) {
  for (const PermissionBox& p : permissionBoxes_) p.box->setEnabled(enabled);
}

void 工号设置窗口::loadStaffAccounts() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT * FROM 登录数据"));
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    ui.组合框1->addItem(rs.text(QStringLiteral("账号")) + QStringLiteral("  ") + rs.text(QStringLiteral("员工姓名")),
                        TextToInt(rs.text(QStringLiteral("ID"))));
  ui.组合框1->setCurrentIndex(-1);
  enablePermissionBoxes(false);
}

void 工号设置窗口::selectStaffAccount() {
  const int index = ui.组合框1->currentIndex();
  if (index < 0) return;
  enablePermissionBoxes(true);
  // The item text decides, not the ID: any account listed exactly so is treated as the seed one.
  const bool seed = ui.组合框1->itemText(index) == SeedAccountItem;
  if (seed) enablePermissionBoxes(false);
  ui.按钮2->setEnabled(!seed);

  const QString id = selectedId();
  RecordSet flags = ctx.db.query(QStringLiteral("SELECT 是否管理员,新增修改库存,查询库存,调拨出库,进货价,利润查看,查询销售,"
                                                "零售退货,商品折扣,新建会员,查看会员,会员积分充值,积分兑换,"
                                                "查看会员积分充值 FROM 登录数据 WHERE ID=?"),
                                 {SqlValue::number(id)});
  readStaffPermissions(flags);
  ctx.selectedStaffId = id;
  RecordSet created =
      ctx.db.query(QStringLiteral("SELECT 创建时间 FROM 登录数据 WHERE ID=?"), {SqlValue::number(id)});
  for (created.moveFirst(); !created.atEnd(); created.moveNext())
    ui.透明标签2->setText(created.text(QStringLiteral("创建时间")));
}

void 工号设置窗口::readStaffPermissions(RecordSet& rs) {
  // With no row the boxes keep what they showed.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    for (const PermissionBox& p : permissionBoxes_)
      p.box->setChecked(rs.text(QString::fromUtf8(p.column)) == QLatin1String("TRUE"));
}

void 工号设置窗口::togglePermission(QCheckBox* box) {
  const char* column = nullptr;
  for (const PermissionBox& p : permissionBoxes_)
    if (p.box == box) column = p.column;
  const QString id = selectedId();
  if (!column || id.isEmpty()) return;
  const QString name = QString::fromUtf8(column);
  if (ctx.db.execute(QStringLiteral("UPDATE 登录数据 SET \"%1\"=? WHERE ID=?").arg(name),
                     {SqlValue::yesNo(box->isChecked()), SqlValue::number(id)}) &&
      ctx.db.changes() > 0)
    return;
  // Not written (nothing is said): the box shows again what the account holds, or what it showed
  // before the click when the account cannot be read.
  RecordSet rs =
      ctx.db.query(QStringLiteral("SELECT \"%1\" FROM 登录数据 WHERE ID=?").arg(name), {SqlValue::number(id)});
  box->setChecked(rs.moveFirst() ? rs.text(name) == QLatin1String("TRUE") : !box->isChecked());
}

void 工号设置窗口::deleteStaffAccount() {
  const QString id = selectedId();
  if (id.isEmpty()) return;
  if (!askYesNo(QStringLiteral("是否删除该工号信息？"))) return;
  if (!ctx.db.execute(QStringLiteral("DELETE FROM 登录数据 WHERE ID=?"), {SqlValue::number(id)})) {
    showError(QStringLiteral("未知原因，删除失败，请稍后重试"));
    return;
  }
  showInfo(QStringLiteral("删除成功"));
  close();
}

void 工号设置窗口::openNewAccountWindow() {
  ctx.windows().open(QStringLiteral("新建工号窗口"), false);
  close();
}

void 工号设置窗口::openPasswordWindow() {
  if (selectedId().isEmpty()) return;
  ctx.windows().open(QStringLiteral("修改密码窗口"), false);
  close();
}
