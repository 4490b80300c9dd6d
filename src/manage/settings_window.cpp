#include "manage/settings_window.h"

#include <QCheckBox>

#include "runtime/app_context.h"
#include "runtime/conversions.h"

namespace {

const QString UpdateFailed = QStringLiteral("未知原因，更新失败请稍后再试");

// The column each switch box stands for; the statement takes its column name from here only.
const char* switchColumn(const Ui::综合设置窗口& ui, const QObject* box) {
  if (box == ui.选择框EX1) return "开启消费积分";
  if (box == ui.选择框EX2) return "打印销售小票";
  if (box == ui.选择框EX3) return "开启商品折扣";
  return nullptr;
}

}  // namespace

综合设置窗口::综合设置窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { saveShopName(); });
  connect(ui.按钮EX3, &QPushButton::clicked, this, [this] { savePointsRate(); });
  // Only a click that changed the box stores, and it stores what the box now shows: a press
  // beside the square and caption, or one dragged off before release, changes nothing.
  for (QCheckBox* box : {ui.选择框EX1, ui.选择框EX2, ui.选择框EX3})
    connect(box, &QCheckBox::clicked, this, [this, box] { saveSettingSwitch(box); });
}

void 综合设置窗口::loadSettings() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT * FROM 综合设置"));
  rs.moveFirst();
  // Without a row every read gives "", so the boxes stay empty and unticked.
  ui.编辑框EX1->setText(rs.text(QStringLiteral("店铺名字")));
  ui.选择框EX1->setChecked(rs.text(QStringLiteral("开启消费积分")) == QLatin1String("TRUE"));
  ui.选择框EX2->setChecked(rs.text(QStringLiteral("打印销售小票")) == QLatin1String("TRUE"));
  ui.选择框EX3->setChecked(rs.text(QStringLiteral("开启商品折扣")) == QLatin1String("TRUE"));
  ui.编辑框EX3->setText(rs.text(QStringLiteral("会员积分设置")));
}

void 综合设置窗口::saveShopName() {
  const QString name = ui.编辑框EX1->text();
  // The receipt centres the name on a 32-byte line.
  if (TextLength(name) > 30) {
    showError(QStringLiteral("店铺名字不能超过30个字节，一个汉字为2字节"));
    return;
  }
  if (ctx.db.execute(QStringLiteral("UPDATE 综合设置 SET 店铺名字=? WHERE 编号=1"), {SqlValue::text(name)}))
    showInfo(QStringLiteral("店铺名字信息更新成功"));
  else
    showError(UpdateFailed);
}

void 综合设置窗口::savePointsRate() {
  // Not checked here: text that is no number, or no whole number, fails in the database.
  if (ctx.db.execute(QStringLiteral("UPDATE 综合设置 SET 会员积分设置=? WHERE 编号=1"),
                     {SqlValue::number(ui.编辑框EX3->text())}))
    showInfo(QStringLiteral("会员消费积分设置信息更新成功"));
  else
    showError(UpdateFailed);
}

void 综合设置窗口::saveSettingSwitch(QCheckBox* box) {
  const char* column = switchColumn(ui, box);
  if (!column) return;
  const QString name = QString::fromUtf8(column);
  if (ctx.db.execute(QStringLiteral("UPDATE 综合设置 SET \"%1\"=? WHERE 编号=1").arg(name),
                     {SqlValue::yesNo(box->isChecked())}) &&
      ctx.db.changes() > 0)
    return;
  // Not stored (nothing is said): the box shows again what the row holds, unticked without a row,
  // or what it showed before the click when even that cannot be read.
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT \"%1\" FROM 综合设置 WHERE 编号=1").arg(name));
  rs.moveFirst();
  box->setChecked(rs.ok() ? rs.text(name) == QLatin1String("TRUE") : !box->isChecked());
}
