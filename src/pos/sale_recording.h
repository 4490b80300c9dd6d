#pragma once
// Recording a paid sale: one 销售数据 row per cart line, the receipt counter, the member's
// points and the stock, all in one transaction; then the receipt, printed when the settings
// ask for it, and the till emptied for the next customer.

#include <QString>

class AppContext;
class QWidget;

// What the payment window hands over.
struct SalePayment {
  QString payable;  // the amount payable as its label shows it
  QString method;   // the payment method's text
};

// Records the main window's cart as one sale. True when the sale was kept (the cart and member
// are then emptied); false after "未知原因，数据库记录失败", with nothing stored and the cart,
// member and `ctx.salePoints` as they were. `parent` owns the message box.
bool recordSale(AppContext& ctx, const SalePayment& payment, QWidget* parent);
