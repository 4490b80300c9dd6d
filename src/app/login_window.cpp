#include "app/login_window.h"

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "data/data_file.h"
#include "data/password_hash.h"
#include "platform/process_list.h"
#include "runtime/window_service.h"

登录窗口::登录窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { ui.编辑框2->setFocus(); });
  connect(ui.编辑框2, &QLineEdit::returnPressed, this, [this] { loginStaff(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { loginStaff(); });
}

void 登录窗口::onLoginWindowCreated() {
  placeDataFile(ctx.settings);
  if (!guardSingleInstance()) return;
  if (!db_.open(DataFilePath(ctx.settings), ctx.settings.databasePassword)) {
    showError(QStringLiteral("数据库丢失，请用户找到备份的数据库"));
    ctx.endProgram(0);
    close();
    return;
  }
  ui.编辑框1->setFocus();
  backupDataFile(db_, ctx.settings);
}

bool 登录窗口::guardSingleInstance() {
  // This process counts itself, so two names mean another copy is running.
  if (CountProcessesNamed(ctx.processes().names(), ProgramExecutableName) < 2) return true;
  showError(QStringLiteral("程序已运行，请勿重复运行"));
  ctx.endProgram(0);
  close();
  return false;
}

void 登录窗口::loginStaff() {
  const QString account = ui.编辑框1->text();
  const QString password = ui.编辑框2->text();
  // The last row whose stored hash matches the typed password decides, as the last matching
  // row did when passwords were compared in the query.
  LoggedInStaff found;
  bool matched = false;
  if (!account.isEmpty() && !password.isEmpty() && password.size() <= MaxPasswordLength) {
    RecordSet rs = db_.query(QStringLiteral("SELECT ID,账号,密码,员工姓名,是否管理员 FROM 登录数据 WHERE 账号=?"),
                             {SqlValue::text(account)});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      if (!VerifyPassword(password, rs.text(QStringLiteral("密码")))) continue;
      matched = true;
      found.id = rs.text(QStringLiteral("ID"));
      found.account = rs.text(QStringLiteral("账号"));
      found.name = rs.text(QStringLiteral("员工姓名"));
      found.isAdmin = rs.text(QStringLiteral("是否管理员")) == QLatin1String("TRUE") ? 1 : 0;
    }
  }
  if (!matched || found.account.isEmpty() || found.name.isEmpty()) {
    showError(QStringLiteral("账号或密码错误，登录失败"));
    return;
  }
  ctx.loggedIn = found;
  ctx.currentOperatorAccount = found.account;

  ctx.windows().open(QStringLiteral("主窗口"), false);
  if (ctx.programEnded()) return;
  db_.close();
  close();
  if (ctx.mainWindow) ctx.mainWindow->showLoggedInStaff(found.name, found.account);
  ctx.currentOperatorAccount = found.account;
}
