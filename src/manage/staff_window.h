#pragma once
// 工号设置窗口: lists the staff accounts, writes each permission flag as its box is pressed,
// deletes an account and hands over to the windows that create one or change a password.

#include <QList>

#include "data/database.h"

#include "runtime/form_window.h"
#include "ui_staff_window.h"

class QCheckBox;

class 工号设置窗口 : public FormWindow {
 public:
  工号设置窗口(AppContext& ctx, QWidget* parent);

  void loadStaffAccounts();
  void selectStaffAccount();
  // Writes the state `box` shows after the user's click for the selected account.
  void togglePermission(QCheckBox* box);
  void deleteStaffAccount();
  void openNewAccountWindow();
  void openPasswordWindow();

  Ui::工号设置窗口 ui;

 protected:
  void onCreated() override { loadStaffAccounts(); }

 private:
  struct PermissionBox {
    QCheckBox* box;
    const char* column;
  };
  // The ID of the item selected in 组合框1 as decimal text; "" with nothing selected.
  QString selectedId() const;
  void readStaffPermissions(RecordSet& rs);
  void enablePermissionBoxes(bool enabled);

  // The fourteen boxes and their columns; statements take column names from here only.
  QList<PermissionBox> permissionBoxes_;
};
