#pragma once
// The cart: the rows of the main window's list 超级列表框1, one sale line per row, every cell a
// text. Only the choose-goods window appends lines; the cart's own menu deletes them.

#include <QString>
#include <optional>

class AppContext;
class QTreeWidget;
class 主窗口;

enum CartColumn {
  CartCode = 0,
  CartName = 1,
  CartUnitPrice = 2,
  CartDiscount = 3,
  CartQuantity = 4,
  CartStockLeft = 5,
  CartAmount = 6,
};

// How a line's discount is written. Ask: the remainder question decides between the last two.
enum class CartLineKind { Plain, OneDecimal, WholeNumber, Ask };

// The kind of line for a unit price, a quantity and the pending rate (in 折, "" for none).
CartLineKind cartLineKind(const QString& unitPrice, const QString& quantity, const QString& rate);

struct CartLineAmounts {
  QString discount;  // 折扣金额, "" on a plain line
  QString amount;    // 金额
};
// The discount and amount cells of a line of a decided kind (not Ask).
CartLineAmounts cartLineAmounts(CartLineKind kind, const QString& unitPrice, const QString& quantity,
                                const QString& rate);

// The quantity typed for a new line: a whole number in ASCII digits, with an optional minus,
// blanks around it dropped; an empty box means 1. Nothing for any other text. Numbers too large
// for 64 bits come back saturated, so the stock check refuses them.
std::optional<qint64> ParseCartQuantity(const QString& typed);

// The stock figure less every quantity the cart holds of this code (codes compared exactly);
// the figure as it stands when the cart holds none.
QString stockLeftAfterCart(const QTreeWidget* cart, const QString& code, const QString& stock);

// The right-click menu 删除项目 of the cart and its one item 删除.
void connectCartMenu(AppContext& ctx, 主窗口& window);
// Asks, then removes the first selected row; with none selected nothing is removed.
void deleteCartLine(AppContext& ctx, 主窗口& window);
