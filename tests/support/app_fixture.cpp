/*
 * Implements the AppTest fixture. SetUp builds an AppContext over the fixture's settings, installs
 * each fake service while keeping a raw pointer for the tests, and then registers the windows;
 * TearDown deletes open form windows before the context is reset. logInAs and addStaff work on the
 * staff table directly, while openMainWindow and pressKey drive windows. The finish methods wait
 * for background work and deliver its posted results, and the list helpers flatten a tree widget
 * into strings for comparison.
 */
#include "support/app_fixture.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTreeWidget>

#include "app/main_window.h"
#include "app/window_registry.h"
#include "data/data_file.h"
#include "data/password_hash.h"
#include "runtime/background_task.h"
#include "runtime/list_helpers.h"

void AppTest::SetUp() {
  DataFileTest::SetUp();
  ctx = std::make_unique<AppContext>(settings);
  // The raw pointer is taken before ownership moves into the context, and it stays valid until
  // ctx.reset() in TearDown.
  auto m = std::make_unique<FakeMessageBox>();
  messages = m.get();
  ctx->setMessages(std::move(m));
  auto w = std::make_unique<FakeWindowService>(*ctx);
  windows = w.get();
  ctx->setWindows(std::move(w));
  auto c = std::make_unique<FakeClock>();
  clock = c.get();
  ctx->setClock(std::move(c));
  auto p = std::make_unique<FakePrinter>();
  printer = p.get();
  ctx->setPrinter(std::move(p));
  auto h = std::make_unique<FakeHttp>();
  http = h.get();
  ctx->setHttp(std::move(h));
  auto s = std::make_unique<FakeShell>();
  shell = s.get();
  ctx->setShell(std::move(s));
  auto pl = std::make_unique<FakeProcessList>();
  processes = pl.get();
  ctx->setProcesses(std::move(pl));
  registerWindows(*ctx);
}

void AppTest::TearDown() {
  // Close every window while the context they use still exists.
  QList<QPointer<FormWindow>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<FormWindow*>(w)) open << form;
  for (const QPointer<FormWindow>& w : open) delete w.data();
  ctx.reset();
  DataFileTest::TearDown();
}

void AppTest::logInAs(const QString& account) {
  RecordSet rs = db.query(QStringLiteral("SELECT ID,账号,员工姓名,是否管理员 FROM 登录数据 WHERE 账号=?"),
                          {SqlValue::text(account)});
  ASSERT_FALSE(rs.atEnd()) << account.toStdString();
  ctx->loggedIn.id = rs.text("ID");
  ctx->loggedIn.account = rs.text("账号");
  ctx->loggedIn.name = rs.text("员工姓名");
  // Only the exact text TRUE makes an administrator; any other value, empty included, gives 0.
  ctx->loggedIn.isAdmin = rs.text("是否管理员") == "TRUE" ? 1 : 0;
  ctx->currentOperatorAccount = ctx->loggedIn.account;
}

主窗口* AppTest::openMainWindow() {
  ctx->windows().open(QStringLiteral("主窗口"), false);
  主窗口* main = ctx->mainWindow;
  // The main window may close itself while opening; only one still open is shown the staff member
  // and returned.
  if (main && !main->isClosing()) main->showLoggedInStaff(ctx->loggedIn.name, ctx->loggedIn.account);
  return main && !main->isClosing() ? main : nullptr;
}

void AppTest::finishStartupBackup() {
  ASSERT_TRUE(ctx->startupBackup);
  ctx->startupBackup->wait();
  // The backup's results arrive as posted events; sending them here delivers them without running
  // an event loop.
  QCoreApplication::sendPostedEvents();
}

void AppTest::finishWebRequests(主窗口* main) {
  ASSERT_NE(main, nullptr);
  // Returns without waiting when the main window has no request task.
  if (BackgroundTask* requests = main->webRequests()) requests->wait();
  QCoreApplication::sendPostedEvents();
}

QString AppTest::addStaff(const QString& account, const QString& name, const QString& password,
                          const QStringList& permissions) {
  EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO 登录数据 (账号, 密码, 员工姓名) VALUES (?, ?, ?)"),
                         {SqlValue::text(account), SqlValue::text(HashPassword(password)), SqlValue::text(name)}));
  // The new row's ID is turned into text, the same form logInAs reads back with rs.text("ID").
  const QString id = QString::number(db.lastInsertId());
  for (const QString& column : permissions)
    EXPECT_TRUE(db.execute(QStringLiteral("UPDATE 登录数据 SET \"%1\"=1 WHERE ID=?").arg(column),
                           {SqlValue::number(id)}));
  return id;
}

void AppTest::pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  // Return carries the text "\r" as a real key press would; every other key is sent without text.
  const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

QStringList AppTest::listRows(const QTreeWidget* list) {
  QStringList out;
  for (int r = 0; r < ListRowCount(list); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << ListGetCell(list, r, c);
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

QStringList AppTest::listColumn(const QTreeWidget* list, int column) {
  QStringList out;
  for (int r = 0; r < ListRowCount(list); ++r) out << ListGetCell(list, r, column);
  return out;
}

void AppTest::expectResultColumns(const QTreeWidget* list, const QList<QPair<const char*, int>>& columns) {
  ASSERT_EQ(list->columnCount(), columns.size());
  for (int c = 0; c < columns.size(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), QString::fromUtf8(columns[c].first));
    EXPECT_EQ(list->columnWidth(c), columns[c].second) << columns[c].first;
    // Column 0 is expected left and vertically aligned, and every later column centred.
    EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(c)),
              c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter))
        << columns[c].first;
  }
}

QString AppTest::savePicture(QWidget* widget, const QString& name) {
  // Pictures go to a fixed folder under the system temp directory, created when needed. A failed
  // save is not reported, and the file path is returned either way.
  const QString dir = QDir::temp().filePath(QStringLiteral("lanhe-pictures"));
  QDir().mkpath(dir);
  const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
  widget->grab().save(file);
  return file;
}
