#pragma once
// 会员信息窗口: looks a member up by card number and, on confirmation, makes it the member of
// the sale on the main window. Opening it drops the member set before.

#include "runtime/form_window.h"
#include "ui_member_info_window.h"

class 会员信息窗口 : public FormWindow {
 public:
  会员信息窗口(AppContext& ctx, QWidget* parent);

  void lookupMember();
  void clearMemberInfo();
  void confirmMember();

  Ui::会员信息窗口 ui;

 protected:
  void onCreated() override { onMemberWindowCreated(); }
  void onClosed() override { onMemberWindowClosed(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onMemberWindowCreated();
  void onMemberWindowClosed();
};
