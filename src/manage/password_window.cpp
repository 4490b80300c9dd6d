#include "manage/password_window.h"

#include "runtime/app_context.h"
#include "data/password_hash.h"
#include "runtime/conversions.h"

修改密码窗口::修改密码窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { changeStaffPassword(); });
}

void 修改密码窗口::changeStaffPassword() {
  const QString confirmed = ui.编辑框4->text();
  if (TextLength(confirmed) < 6) {
    showError(QStringLiteral("用户密码不能少于6位数"));
    return;
  }
  if (ui.编辑框3->text() != confirmed) {
    showError(QStringLiteral("密码不一致"));
    return;
  }
  const QString failed = QStringLiteral("修改失败，请稍后再试");
  const QString hash = HashChosenPassword(confirmed);
  // The account may have been deleted since it was picked: no changed row is no success.
  // The ID is read now, so a newer pick in a reopened 工号设置窗口 is the one changed.
  if (hash.isEmpty() ||
      !ctx.db.execute(QStringLiteral("UPDATE 登录数据 SET 密码=? WHERE ID=?"),
                      {SqlValue::text(hash), SqlValue::number(ctx.selectedStaffId)}) ||
      ctx.db.changes() == 0) {
    showError(failed);
    return;
  }
  showInfo(QStringLiteral("修改成功"));
  close();
}
