#include "manage/new_staff_window.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "runtime/app_context.h"
#include "data/password_hash.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"

新建工号窗口::新建工号窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  // Accounts are typed as numbers: digits and minus signs, anywhere in the text.
  ui.编辑框1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), ui.编辑框1));
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { createStaffAccount(); });
}

void 新建工号窗口::keyPressEvent(QKeyEvent* event) {
  // Enter steps through the boxes here, as Tab does; the boxes and the button pass it on.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    focusNextChild();
    return;
  }
  FormWindow::keyPressEvent(event);
}

void 新建工号窗口::createStaffAccount() {
  const QString account = ui.编辑框1->text();
  const QString name = ui.编辑框2->text();
  const QString password = ui.编辑框3->text();
  const QString confirmed = ui.编辑框4->text();
  if (account.isEmpty() || name.isEmpty()) {
    showError(QStringLiteral("工号姓名不能为空"));
    return;
  }
  if (password != confirmed || password.isEmpty() || confirmed.isEmpty()) {
    showError(QStringLiteral("创建密码与确认密码必须一样且不能为空"));
    return;
  }
  if (TextLength(confirmed) < 6) {
    showError(QStringLiteral("用户密码不能少于6位数"));
    return;
  }
  const QDateTime created = ctx.clock().now();

  // An account exists when its last row carries a name; a nameless row does not count.
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 员工姓名 FROM 登录数据 WHERE 账号=?"), {SqlValue::text(account)});
  QString existingName;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) existingName = rs.text(QStringLiteral("员工姓名"));
  if (!existingName.isEmpty()) {
    showError(QStringLiteral("该工号信息已存在，添加失败"));
    ui.编辑框1->clear();
    ui.编辑框2->clear();
    ui.编辑框3->clear();
    ui.编辑框4->clear();
    return;
  }

  const QString failed = QStringLiteral("未知原因，添加失败，请稍后再试");
  const QString hash = HashChosenPassword(confirmed);
  if (hash.isEmpty() ||
      !ctx.db.execute(QStringLiteral("INSERT INTO 登录数据(账号,密码,员工姓名,创建时间) VALUES (?,?,?,?)"),
                      {SqlValue::text(account), SqlValue::text(hash), SqlValue::text(name),
                       SqlValue::dateTime(created)})) {
    showError(failed);
    return;
  }
  showInfo(QStringLiteral("添加成功"));
  close();
}
