#pragma once
// 修改密码窗口: a new password for the account last picked in 工号设置窗口.

#include "runtime/form_window.h"
#include "ui_password_window.h"

class 修改密码窗口 : public FormWindow {
 public:
  修改密码窗口(AppContext& ctx, QWidget* parent);

  void changeStaffPassword();

  Ui::修改密码窗口 ui;
};
