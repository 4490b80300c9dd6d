#pragma once
// 新建工号窗口: adds a staff account with no permissions; an administrator grants them in
// 工号设置窗口 afterwards.

#include "runtime/form_window.h"
#include "ui_new_staff_window.h"

class 新建工号窗口 : public FormWindow {
 public:
  新建工号窗口(AppContext& ctx, QWidget* parent);

  void createStaffAccount();

  Ui::新建工号窗口 ui;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
