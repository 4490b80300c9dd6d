#pragma once
// 查询会员窗口: lists one member by card number, or all members, with their count and points
// total, and deletes the member picked in the list.

#include "runtime/form_window.h"
#include "ui_member_query_window.h"

class QMenu;
class QAction;
class RecordSet;

class 查询会员窗口 : public FormWindow {
 public:
  查询会员窗口(AppContext& ctx, QWidget* parent);

  void queryMembers();
  void fillMemberList(RecordSet& rs);
  void deleteMember();

  Ui::查询会员窗口 ui;
  // The list's pop-up menu and its one item.
  QMenu* 删除项目 = nullptr;
  QAction* 删除 = nullptr;

 private:
  void showListMenu(const QPoint& at);
};
