#include "app/login_window.h"

#include <QCoreApplication>
#include <cstdio>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "data/backup.h"
#include "data/data_file.h"
#include "data/password_hash.h"
#include "platform/process_list.h"
#include "runtime/background_task.h"
#include "runtime/window_service.h"

namespace {

const QString DataFileLostMessage = QStringLiteral("数据库丢失，请用户找到备份的数据库");

// What the backup came to. A damaged data file ends the program as one that does not open
// does, whichever window is in front by then.
void reportBackup(AppContext& ctx, QWidget* loginWindow, const BackupResult& result) {
  if (result.outcome == BackupOutcome::Done || result.outcome == BackupOutcome::Stopped) return;
  std::fprintf(stderr, "lanhe: %s: %s\n",
               result.outcome == BackupOutcome::Damaged ? "the data file is damaged" : "no backup taken",
               result.detail.toLocal8Bit().constData());
  if (result.outcome != BackupOutcome::Damaged) return;
  QWidget* parent = ctx.mainWidget ? ctx.mainWidget.data() : loginWindow;
  ctx.messages().show(parent, DataFileLostMessage, MessageIcon::Error, MessageButtons::Ok, DefaultMessageTitle);
  ctx.endProgram(0);
  // As when the till is closed: its requests give up and its connection to the file closes.
  if (ctx.mainWidget) ctx.mainWidget->close();
}

}  // namespace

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
    showError(DataFileLostMessage);
    ctx.endProgram(0);
    close();
    return;
  }
  ui.编辑框1->setFocus();
  startBackup();
}

// The copy and its check read the whole data file, so they run beside the login rather than
// before it, on connections of their own.
void 登录窗口::startBackup() {
  const AppSettings settings = ctx.settings;
  AppContext& c = ctx;
  QPointer<QWidget> self = this;
  ctx.startupBackup = std::make_unique<BackgroundTask>(
      QCoreApplication::instance(), [&c, self, settings](const std::atomic_bool& stop) -> BackgroundTask::Finish {
        const BackupResult result = backupDataFile(settings, stop);
        return [&c, self, result] { reportBackup(c, self, result); };
      });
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
