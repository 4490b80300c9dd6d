#pragma once
// 新建会员窗口: registers a member under a card number that no member has yet.

#include "runtime/form_window.h"
#include "ui_new_member_window.h"

class 新建会员窗口 : public FormWindow {
 public:
  新建会员窗口(AppContext& ctx, QWidget* parent);

  void registerMember();

  Ui::新建会员窗口 ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
