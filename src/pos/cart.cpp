#include "pos/cart.h"

#include <QMenu>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "runtime/message_box.h"

namespace {

// How close the remainder must come to 0 or 1 to count as that value.
constexpr double Epsilon = 0.0000001;

bool near(double value, double target) { return target - Epsilon <= value && value <= target + Epsilon; }

// A computed number read as a 4-byte float, as amounts are read throughout the sale.
float asFloat(double value) { return static_cast<float>(value); }

// A computed number's whole part, cut toward zero; out-of-range values saturate.
double wholePart(double value) {
  if (std::isnan(value)) return 0;
  const double cut = std::trunc(value);
  if (cut > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (cut < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return cut;
}

// The pay factor: the rate in 折 as a fraction, held as a 4-byte float (9 gives 0.89999998).
double payFactor(const QString& rate) { return asFloat(static_cast<double>(TextToFloat(rate)) * 0.1); }

}  // namespace

std::optional<qint64> ParseCartQuantity(const QString& typed) {
  if (typed.trimmed().isEmpty()) return 1;
  return WholeNumberTyped(typed);
}

CartLineKind cartLineKind(const QString& unitPrice, const QString& quantity, const QString& rate) {
  const double pi = TextToInt(unitPrice);
  const double q = TextToInt(quantity);
  const double d = TextToFloat(rate);
  // The remainder is measured on the discount of one unit of the whole-number price.
  const double t = pi - pi * d * 0.1;
  const double du = asFloat(t);
  const double di = wholePart(t);
  const double r = asFloat(du * q - di * q);
  if (rate.isEmpty() && near(r, 0)) return CartLineKind::Plain;
  if (near(r, 1)) return CartLineKind::OneDecimal;
  if (!rate.isEmpty() && near(r, 0)) return CartLineKind::WholeNumber;
  return CartLineKind::Ask;
}

CartLineAmounts cartLineAmounts(CartLineKind kind, const QString& unitPrice, const QString& quantity,
                                const QString& rate) {
  const double pf = TextToFloat(unitPrice);
  const double q = TextToInt(quantity);
  const double listAmount = pf * q;
  if (kind == CartLineKind::Plain) return {QString(), NumberToText(listAmount)};

  const int places = kind == CartLineKind::OneDecimal ? 1 : 0;
  const QString amount = NumberToText(RoundNumber(listAmount * payFactor(rate), places));
  double discount = static_cast<double>(asFloat(listAmount)) - static_cast<double>(TextToFloat(amount));
  if (kind == CartLineKind::OneDecimal) discount = RoundNumber(discount, 1);
  return {NumberToText(discount), amount};
}

QString stockLeftAfterCart(const QTreeWidget* cart, const QString& code, const QString& stock) {
  // Rewritten row by row, so a box no row matches keeps its text (an empty box stays empty).
  QString left = stock;
  const int rows = ListRowCount(cart);
  for (int row = 0; row < rows; ++row)
    if (ListGetCell(cart, row, CartCode) == code)
      left = NumberToText(static_cast<qint64>(TextToInt(left)) - TextToInt(ListGetCell(cart, row, CartQuantity)));
  return left;
}

void connectCartMenu(AppContext& ctx, 主窗口& window) {
  window.删除项目.setTitle(QStringLiteral("删除项目"));
  window.删除项目.setObjectName(QStringLiteral("删除项目"));
  QAction* remove = window.删除项目.addAction(QStringLiteral("删除"));
  QObject::connect(remove, &QAction::triggered, &window, [&ctx, &window] { deleteCartLine(ctx, window); });
  QTreeWidget* cart = window.ui.超级列表框1;
  QObject::connect(cart, &QWidget::customContextMenuRequested, &window, [&window, cart](const QPoint& at) {
    if (ListRowCount(cart) == 0) return;
    // popup, not exec: the menu must not hold the program in a loop of its own.
    window.删除项目.popup(cart->viewport()->mapToGlobal(at));
  });
}

void deleteCartLine(AppContext& ctx, 主窗口& window) {
  const int answer = ctx.messages().show(&window, QStringLiteral("是否删除该信息？"), MessageIcon::Question,
                                         MessageButtons::YesNo, DefaultMessageTitle);
  if (answer != AnswerYes) return;
  QTreeWidget* cart = window.ui.超级列表框1;
  const int row = ListSelectedRow(cart);
  if (row >= 0) ListDeleteRow(cart, row);
}
