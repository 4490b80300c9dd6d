#pragma once
// A program context over a fresh data file, with every service faked and every window known.

#include <memory>

#include "runtime/app_context.h"
#include "support/data_fixture.h"
#include "support/fakes.h"

class 主窗口;
class QTreeWidget;

class AppTest : public DataFileTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fixes the logged-in staff member as a login would, without the login window.
  void logInAs(const QString& account);
  // Opens the main window as the login does after `logInAs`; nullptr when it did not stay open.
  主窗口* openMainWindow();
  // Lets the start-up backup, and the main window's notice and counter requests, run to their end
  // and hands their results to the windows, as the event loop would.
  void finishStartupBackup();
  static void finishWebRequests(主窗口* main);
  // Adds a staff account with the given permission columns switched on; returns its ID.
  QString addStaff(const QString& account, const QString& name, const QString& password,
                   const QStringList& permissions = {});

  // Sends a key press to a widget as the keyboard would.
  static void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Every row of a result list as its cells joined by "|", and one column of every row.
  static QStringList listRows(const QTreeWidget* list);
  static QStringList listColumn(const QTreeWidget* list, int column);
  // A result list's headers and widths, its first column left-aligned and the others centred.
  static void expectResultColumns(const QTreeWidget* list, const QList<QPair<const char*, int>>& columns);
  // Renders a window to a PNG under the test output folder, for looking at it.
  static QString savePicture(QWidget* widget, const QString& name);

  std::unique_ptr<AppContext> ctx;
  FakeMessageBox* messages = nullptr;
  FakeWindowService* windows = nullptr;
  FakeClock* clock = nullptr;
  FakePrinter* printer = nullptr;
  FakeHttp* http = nullptr;
  FakeShell* shell = nullptr;
  FakeProcessList* processes = nullptr;
};
