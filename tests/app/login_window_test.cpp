/*
 * Drives the login window through the fixture's window and message fakes. It checks the controls,
 * admin and staff logins, wrong credentials and Enter in the account box. It also covers the start
 * checks that run as the window opens: the single-copy guard and a data file that is damaged,
 * unreadable or missing beside a backup. Finally it covers the backup taken at start, including
 * damage found only by that backup while a modal window's own loop runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "app/login_window.h"
#include "app/main_window.h"
#include "data/data_file.h"
#include "runtime/window_service.h"
#include "support/app_fixture.h"

namespace {

class LoginWindow : public AppTest {
 protected:
  // Opens the login window non-modally and returns it as registered under its name; null when the
  // start checks ended the program instead of leaving the window open.
  登录窗口* openLogin() {
    ctx->windows().open(QStringLiteral("登录窗口"), false);
    return static_cast<登录窗口*>(windows->window(QStringLiteral("登录窗口")));
  }
  // Sets the boxes' text directly, so no key handler runs until the test presses Enter or clicks.
  void type(登录窗口* w, const QString& account, const QString& password) {
    w->ui.编辑框1->setText(account);
    w->ui.编辑框2->setText(password);
  }
};

TEST_F(LoginWindow, ShowsItsControlsAndPictures) {
  登录窗口* w = openLogin();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(428, 314));
  EXPECT_EQ(w->ui.标签EX1->text(), QString::fromUtf8("工号："));
  EXPECT_EQ(w->ui.标签EX2->text(), QString::fromUtf8("密码："));
  EXPECT_EQ(w->ui.按钮EX1->text(), QString::fromUtf8("登录"));
  EXPECT_EQ(w->ui.编辑框2->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->ui.编辑框2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w->ui.编辑框2), '*');
  EXPECT_EQ(w->ui.图片框1->pixmap().size(), QSize(408, 88));
  EXPECT_EQ(w->ui.图片框2->pixmap().size(), QSize(157, 110));
  savePicture(w, "login_window");
}

TEST_F(LoginWindow, AdminLogsInAndTheMainWindowTakesOver) {
  登录窗口* w = openLogin();
  ASSERT_NE(w, nullptr);
  // The admin account logs in with this password in the fixture's data file.
  type(w, "admin", "tovuk");
  pressKey(w->ui.编辑框2, Qt::Key_Return);
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
  EXPECT_EQ(ctx->loggedIn.id, "1");
  EXPECT_EQ(ctx->loggedIn.account, "admin");
  EXPECT_EQ(ctx->loggedIn.name, QString::fromUtf8("系统管理员"));
  EXPECT_EQ(ctx->loggedIn.isAdmin, 1);
  EXPECT_EQ(ctx->currentOperatorAccount, "admin");
  ASSERT_TRUE(ctx->mainWindow);
  EXPECT_EQ(ctx->mainWindow->ui.标签EX16->text(), QString::fromUtf8("系统管理员"));
  EXPECT_EQ(ctx->mainWindow->ui.编辑框1->text(), "admin");
  EXPECT_EQ(windows->window(QStringLiteral("登录窗口")), nullptr);
}

TEST_F(LoginWindow, RefusesWhatIsNotAnAccountWithItsPassword) {
  addStaff("1002", "", "secret6");   // a row without a name cannot log in
  addStaff("1003", "王五", "secret6");
  // Each attempt must give the same single error and leave both boxes as typed. They cover a wrong
  // or empty field, quote characters in either box, the nameless row 1002, a password in the wrong
  // case, and an over-long password that starts with the right one.
  const std::pair<const char*, const char*> attempts[] = {
      {"admin", "wrong"}, {"", "tovuk"},          {"admin", ""},        {"admin'--", "x"},
      {"admin", "' OR '1'='1"}, {"1002", "secret6"}, {"1003", "SECRET6"}, {"管理员", "密码"},
      {"admin", "tovuk tovuk tovuk tovuk tovuk tovuk tovuk tovuk tovuk"},
  };
  登录窗口* w = openLogin();
  ASSERT_NE(w, nullptr);
  for (const auto& [account, password] : attempts) {
    // Cleared per attempt so texts() holds only this attempt's message.
    messages->shown.clear();
    type(w, QString::fromUtf8(account), QString::fromUtf8(password));
    w->ui.按钮EX1->click();
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("账号或密码错误，登录失败")}) << account;
    EXPECT_EQ(messages->shown.last().icon, MessageIcon::Error);
    EXPECT_EQ(messages->shown.last().title, QString::fromUtf8("信息："));
    EXPECT_EQ(w->ui.编辑框1->text(), QString::fromUtf8(account));
    EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8(password));
  }
  // After every refusal no one is logged in and the same login window is still open.
  EXPECT_FALSE(ctx->mainWindow);
  EXPECT_EQ(windows->window(QStringLiteral("登录窗口")), w);
  EXPECT_TRUE(ctx->loggedIn.id.isEmpty());
}

TEST_F(LoginWindow, AccountComparesWithoutCaseAndANewAccountLogsIn) {
  // Stored as "Shop-1" but typed as "shop-1"; loggedIn.account keeps the stored spelling.
  addStaff("Shop-1", "李四", "secret6");
  登录窗口* w = openLogin();
  type(w, "shop-1", "secret6");
  w->ui.按钮EX1->click();
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(ctx->loggedIn.account, "Shop-1");
  EXPECT_EQ(ctx->loggedIn.isAdmin, 0);
}

TEST_F(LoginWindow, EnterInTheAccountBoxOnlyMovesTheFocus) {
  登录窗口* w = openLogin();
  w->activateWindow();
  w->ui.编辑框1->setFocus();
  type(w, "admin", "tovuk");
  // Enter here must not log in even with a correct pair; it only moves the focus to the password
  // box.
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  EXPECT_FALSE(ctx->mainWindow);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框2);
}

TEST_F(LoginWindow, SecondRunningCopyIsRefused) {
  // Removed first, so the test also shows that the data file is placed before the guard refuses.
  QFile::remove(DataFilePath(settings));
  // Two exact "lanhe" entries mean this copy plus another, so the guard refuses; the next test's
  // single exact entry with variants passes.
  processes->running = {"bash", "lanhe", "lanhe"};
  EXPECT_EQ(openLogin(), nullptr);
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("程序已运行，请勿重复运行")});
  EXPECT_TRUE(ctx->programEnded());
  EXPECT_EQ(ctx->exitCode(), 0);
  // The data file was placed before the guard ran.
  EXPECT_TRUE(QFileInfo(DataFilePath(settings)).isFile());
}

TEST_F(LoginWindow, GuardCountsOnlyTheExactName) {
  processes->running = {"lanhe", "Lanhe", "LANHE", "lanhe.exe", "lanhe-old"};
  ASSERT_NE(openLogin(), nullptr);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(ctx->programEnded());
}

TEST_F(LoginWindow, DataFileThatDoesNotOpenEndsTheProgram) {
  // The fixture's connection is closed so the file can be overwritten with bytes that are no
  // database.
  db.close();
  QFile f(DataFilePath(settings));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("damaged");
  f.close();
  EXPECT_EQ(openLogin(), nullptr);
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("数据库丢失，请用户找到备份的数据库")});
  EXPECT_EQ(messages->shown.last().icon, MessageIcon::Error);
  EXPECT_TRUE(ctx->programEnded());
  EXPECT_EQ(ctx->exitCode(), 0);
}

TEST_F(LoginWindow, TheBackupIsTakenBesideTheLogin) {
  // A ticket number a fresh file would not have, so the backup can be told apart from one.
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10042"));
  登录窗口* w = openLogin();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // The backup runs beside the visible login window; this waits for it to end before the checks.
  finishStartupBackup();
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
  EXPECT_FALSE(ctx->programEnded());
  EXPECT_EQ(QuickCheck(DataFileBackupPath(settings), settings.databasePassword, true), "ok");
  Database copy;
  ASSERT_TRUE(copy.open(DataFileBackupPath(settings), settings.databasePassword));
  EXPECT_EQ(copy.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10042");
}

// With neither file present a new data file is built, the backup is made from it, and admin logs
// in to the first ticket number, 10001.
TEST_F(LoginWindow, FirstStartWithNeitherFileBuildsTheDataFile) {
  db.close();
  QFile::remove(DataFilePath(settings));
  ASSERT_FALSE(QFileInfo::exists(DataFileBackupPath(settings)));
  登录窗口* w = openLogin();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
  EXPECT_TRUE(QFileInfo(DataFilePath(settings)).isFile());
  finishStartupBackup();
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
  EXPECT_EQ(QuickCheck(DataFileBackupPath(settings), settings.databasePassword, true), "ok");
  type(w, "admin", "tovuk");
  w->ui.按钮EX1->click();
  ASSERT_TRUE(ctx->mainWindow);
  EXPECT_EQ(ctx->mainWindow->ui.编辑框EX5->text(), "10001");
}

// The data file is gone (deleted, a mistyped folder, a drive not mounted) while yesterday's
// backup is there: a new empty data file would be copied over that backup at this start.
TEST_F(LoginWindow, MissingDataFileBesideABackupIsToldAndNothingIsCreated) {
  // The moves below leave the data holding 10500 as the backup and no data file at all.
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10500"));
  db.close();
  copyFreshDataFile(DataFileBackupPath(settings));
  ASSERT_TRUE(QFile::rename(DataFilePath(settings), DataFileBackupPath(settings) + ".yesterday"));
  ASSERT_TRUE(QFile::remove(DataFileBackupPath(settings)));
  ASSERT_TRUE(QFile::rename(DataFileBackupPath(settings) + ".yesterday", DataFileBackupPath(settings)));
  // Snapshots to show afterwards that nothing was written, created or replaced.
  const QByteArray backup = ReadFileBytes(DataFileBackupPath(settings));
  const QStringList before = QDir(settings.dataDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  EXPECT_EQ(openLogin(), nullptr);
  ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("数据库丢失，请用户找到备份的数据库")});
  EXPECT_EQ(messages->shown.last().icon, MessageIcon::Error);
  EXPECT_TRUE(ctx->programEnded());
  EXPECT_EQ(ctx->exitCode(), 0);
  // No backup was started, so the empty state could not be copied over the backup.
  EXPECT_FALSE(ctx->startupBackup);
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(settings)));
  EXPECT_EQ(QDir(settings.dataDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_EQ(ReadFileBytes(DataFileBackupPath(settings)), backup);
  // lanhe.key is the backup folder's only entry: no new backup file was written beside it.
  EXPECT_EQ(QDir(settings.backupDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"lanhe.key"});
  Database yesterday;
  ASSERT_TRUE(yesterday.open(DataFileBackupPath(settings), settings.databasePassword));
  EXPECT_EQ(yesterday.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10500");
}

class DamagedDataFile : public LoginWindow {
 protected:
  // The backup is a fresh copy. 3000 sale lines grow the data file before its last page is
  // damaged, so, as the tests below rely on, the first pages still read.
  void SetUp() override {
    LoginWindow::SetUp();
    copyFreshDataFile(DataFileBackupPath(settings));
    previousBackup = ReadFileBytes(DataFileBackupPath(settings));
    addSaleLines(3000);
    db.close();
    DamageLastPage(DataFilePath(settings));
  }
  // Besides the message and the end, the damaged file must not have replaced the earlier backup.
  void expectToldAndEnded() {
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("数据库丢失，请用户找到备份的数据库")});
    EXPECT_EQ(messages->shown.last().icon, MessageIcon::Error);
    EXPECT_TRUE(ctx->programEnded());
    EXPECT_EQ(ctx->exitCode(), 0);
    EXPECT_EQ(ReadFileBytes(DataFileBackupPath(settings)), previousBackup);
    EXPECT_EQ(QDir(settings.backupDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"lanhe.key"});
  }
  QByteArray previousBackup;
};

TEST_F(DamagedDataFile, IsToldWhileTheLoginWindowIsUpAndTheProgramEnds) {
  // The first pages read, so the window comes up; the check of the whole file finds the damage.
  ASSERT_NE(openLogin(), nullptr);
  EXPECT_TRUE(messages->shown.isEmpty());
  finishStartupBackup();
  expectToldAndEnded();
}

// Found only once the cashier is at work, inside a modal window's own event loop: the message
// is shown there and every loop ends, so the program does.
TEST_F(DamagedDataFile, FoundWhileAModalWindowIsOpenEndsEveryLoop) {
  // A program ended by an earlier test in this process leaves new event loops ending at once;
  // one round of the application's own loop clears that.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  // The real window service, so a modal open runs its own event loop.
  ctx->setWindows(std::make_unique<QtWindowService>(*ctx));
  ctx->windows().open(QStringLiteral("登录窗口"), false);
  登录窗口* login = nullptr;
  // Found among the top-level widgets, as the real service holds it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* l = dynamic_cast<登录窗口*>(w); l && l->isVisible()) login = l;
  ASSERT_NE(login, nullptr);
  login->ui.编辑框1->setText("admin");
  login->ui.编辑框2->setText("tovuk");
  login->ui.按钮EX1->click();
  ASSERT_TRUE(ctx->mainWindow);
  ASSERT_FALSE(ctx->programEnded());
  // Should the loop not end, the window is closed after a while and the test fails.
  QTimer guard;
  guard.setSingleShot(true);
  // Closes any open modal window after 30 seconds, so a loop that never ends still returns and
  // fails the check below.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isModal() && w->isVisible()) w->close();
  });
  guard.start(30000);
  // Returns only when the modal window's loop ends; the damage found by the startup backup inside
  // that loop must end it.
  ctx->windows().open(QStringLiteral("选购商品窗口"), true);
  EXPECT_TRUE(guard.isActive()) << "the modal loop ran until the guard closed its window";
  expectToldAndEnded();
  // Nothing more is written into the damaged file.
  EXPECT_FALSE(ctx->db.isOpen());
}

}  // namespace
