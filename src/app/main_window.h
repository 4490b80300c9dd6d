#pragma once
// 主窗口: the till screen and the frame of the program. Its connection serves every window
// after login; closing it ends the program.

#include <QMenu>
#include <QTimer>
#include <memory>

#include "runtime/background_task.h"
#include "runtime/form_window.h"
#include "ui_main_window.h"

class 主窗口 : public FormWindow {
 public:
  主窗口(AppContext& ctx, QWidget* parent);

  // Written by the login once this window stands.
  void showLoggedInStaff(const QString& name, const QString& account);

  void tickClock();
  void switchOperator();
  void dispatchHotkey(int id);
  // The counter and notice requests while they run or wait to be shown; nullptr when none was made.
  BackgroundTask* webRequests() const { return webRequests_.get(); }

  Ui::主窗口 ui;
  // The four pop-up menus of the header buttons.
  QMenu 库存管理{this};
  QMenu 销售管理{this};
  QMenu 会员管理{this};
  QMenu 系统设置{this};
  // The cart's right-click menu, with its one item 删除.
  QMenu 删除项目{this};

 protected:
  void onCreated() override { onMainWindowCreated(); }
  void onClosed() override { onMainWindowClosed(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onMainWindowCreated();
  void onMainWindowClosed();
  void showNextReceiptNumber();
  void startWebRequests();
  void showNotice(const QByteArray& reply);
  void clearOperatorBox();
  void restoreOperatorBox();
  void printLastReceiptAgain();
  void emptyCart();

  // Menus and permission gates (main_window_menus.cpp).
  void connectMenus();
  void popupMainMenu(QMenu& menu);
  void popupSettingsMenu();
  void checkPermission(const QString& column, const QString& window);
  void openGoodsEditing();
  void openRedemption();
  void openFeedbackLink();
  void showBackupHelp();
  void openDataFolder();

  QTimer 时钟1;
  std::unique_ptr<BackgroundTask> webRequests_;
};
