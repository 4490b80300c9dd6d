#pragma once
// 综合设置窗口: the shop name on receipts, the points rate and the three switches of the single
// 综合设置 row. Every control stores its own value at once; closing stores nothing.

#include "runtime/form_window.h"
#include "ui_settings_window.h"

class QCheckBox;

class 综合设置窗口 : public FormWindow {
 public:
  综合设置窗口(AppContext& ctx, QWidget* parent);

  void loadSettings();
  void saveShopName();
  void savePointsRate();
  // Stores the state `box` shows after the user's click.
  void saveSettingSwitch(QCheckBox* box);

  Ui::综合设置窗口 ui;

 protected:
  void onCreated() override { loadSettings(); }
};
