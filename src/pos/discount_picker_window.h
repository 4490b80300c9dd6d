#pragma once
// 选择折扣窗口: the cashier double-clicks one of the discount presets, and its rate waits in
// ctx.pendingDiscountRate for the next cart line. Also the list filling that the presets window
// shares, and the checks made before the picker opens.

#include "runtime/form_window.h"
#include "ui_discount_picker_window.h"

class QLineEdit;
class QTreeWidget;
class RecordSet;

class 选择折扣窗口 : public FormWindow {
 public:
  选择折扣窗口(AppContext& ctx, QWidget* parent);

  void loadDiscountPicker();
  // Hands the selected row's rate on (empty with no row selected) and closes the picker.
  void pickDiscount();

  bool belongsTo(const AppContext& c) const { return &ctx == &c; }

  Ui::选择折扣窗口 ui;

 protected:
  void onCreated() override { loadDiscountPicker(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The rate as every preset list shows it: read as a 4-byte float, six significant digits, "折".
QString ShownDiscountRate(const QString& stored);

// The columns of a preset list, as the picker and the presets window show them.
void SetDiscountListColumns(QTreeWidget* list);
// Fills a preset list from a query of 优惠折扣, in the order the rows came.
void FillDiscountList(QTreeWidget* list, RecordSet& rs);

// The checks made when the cashier asks for a discount in the choose-goods window (its goods
// code, name and quantity boxes), then opens the picker, or brings the open one to the front
// without reloading it.
void openDiscountPicker(AppContext& ctx, QLineEdit* codeBox, QLineEdit* nameBox, QLineEdit* quantityBox);

// The open picker of this context, nullptr when there is none.
选择折扣窗口* OpenDiscountPicker(AppContext& ctx);
