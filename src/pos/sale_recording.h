#pragma once
// Recording a paid sale: one 销售数据 row per cart line, the receipt counter, the member's
// points and the stock, all in one transaction; then the receipt, printed when the settings
// ask for it, and the till emptied for the next customer.

#include <QString>

class AppContext;
class Database;
class QWidget;

// What the payment window hands over.
struct SalePayment {
  QString payable;  // the amount payable as its label shows it
  QString method;   // the payment method's text
};

// The receipt counter plus one ("10001" when the counter reads empty): the number of the next sale.
QString NextReceiptNumber(Database& db);

// 销售数据 keeps 50 characters of a goods name (库存管理 keeps 255): the name as a sale stores it.
constexpr int RecordedNameLength = 50;
QString SaleLineName(const QString& goodsName);

// Records the main window's cart as one sale, under the number that follows the receipt counter
// at that moment. True when the sale was kept (the cart and member are then emptied and the box
// shows the next number); false after "未知原因，数据库记录失败", with nothing stored and the cart,
// member and `ctx.salePoints` as they were. `parent` owns the message box and the print dialog.
bool recordSale(AppContext& ctx, const SalePayment& payment, QWidget* parent);
