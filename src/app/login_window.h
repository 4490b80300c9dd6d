#pragma once
// 登录窗口: the start window. Places and opens the data file, refuses a second running copy,
// takes the backup and logs a staff member in.

#include "data/database.h"
#include "runtime/form_window.h"
#include "ui_login_window.h"

// The executable name the single-instance guard looks for.
inline const QString ProgramExecutableName = QStringLiteral("lanhe");

class 登录窗口 : public FormWindow {
 public:
  登录窗口(AppContext& ctx, QWidget* parent);

  void loginStaff();

  Ui::登录窗口 ui;

 protected:
  void onCreated() override { onLoginWindowCreated(); }

 private:
  void onLoginWindowCreated();
  bool guardSingleInstance();
  void startBackup();

  // The login window's own connection, closed once the main window has its own.
  Database db_;
};
