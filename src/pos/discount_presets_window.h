#pragma once
// 商品优惠折扣窗口: the list of discount presets, with adding one, deleting one and deleting all.

#include "runtime/form_window.h"
#include "ui_discount_presets_window.h"

class RecordSet;

class 商品优惠折扣窗口 : public FormWindow {
 public:
  商品优惠折扣窗口(AppContext& ctx, QWidget* parent);

  // Fills the list from a query of 优惠折扣 that the caller has just run.
  void refreshDiscountList(RecordSet& rs);
  // Runs the query of every preset and fills the list from it.
  void reloadDiscountList();
  void openAddDiscount();
  void deleteDiscountPreset();
  void clearDiscountPresets();

  bool belongsTo(const AppContext& c) const { return &ctx == &c; }

  Ui::商品优惠折扣窗口 ui;

 protected:
  void onCreated() override { reloadDiscountList(); }
};

// The open presets window of this context, nullptr when there is none.
商品优惠折扣窗口* OpenDiscountPresets(AppContext& ctx);
