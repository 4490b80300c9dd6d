#pragma once
// 添加折扣窗口: entry of a new discount preset, a rate in 折 and a remark naming it.

#include "runtime/form_window.h"
#include "ui_add_discount_window.h"

class 添加折扣窗口 : public FormWindow {
 public:
  添加折扣窗口(AppContext& ctx, QWidget* parent);

  // Stores the preset as typed, reloads the presets list when it is still open, and closes.
  void addDiscountPreset();

  Ui::添加折扣窗口 ui;
};
