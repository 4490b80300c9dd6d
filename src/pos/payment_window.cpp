#include "pos/payment_window.h"

#include <QAbstractItemModel>

#include "runtime/app_context.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "data/database.h"
#include "pos/cart.h"
#include "pos/sale_recording.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"

namespace {

const QString CartEmptyMessage = QStringLiteral("对不起，购物车没有购物商品，请添加购物商品再尝试");

}  // namespace

购物车付款窗口::购物车付款窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.编辑框EX1, &QLineEdit::textChanged, this, [this] { updatePaymentBalance(); });
  connect(ui.编辑框EX1, &QLineEdit::returnPressed, this, [this] { confirmPayment(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { confirmPayment(); });
  connect(ui.按钮EX2, &QPushButton::clicked, this, [this] { close(); });
}

void 购物车付款窗口::onCreated() {
  releaseMainHotkey(ctx, MainHotkey::F4, this);
  if (cartIsEmpty()) {
    showError(CartEmptyMessage);
    close();
  } else {
    fillPaymentMethods();
    showPayable();
    followCart();
  }
  // Read also when the window is closing for an empty cart.
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT * FROM 综合设置"));
  rs.moveFirst();
  ctx.salePoints = rs.text(QStringLiteral("会员积分设置"));
  ui.编辑框EX1->setFocus();
}

void 购物车付款窗口::onClosed() { takeBackMainHotkey(ctx, MainHotkey::F4, this); }

void 购物车付款窗口::fillPaymentMethods() {
  for (const char* method : {"现金支付", "微信支付", "支付宝支付", "其他支付"})
    ui.组合框EX1->addItem(QString::fromUtf8(method));
  ui.组合框EX1->setCurrentIndex(0);
}

bool 购物车付款窗口::cartIsEmpty() const { return !ctx.mainWindow || ListRowCount(ctx.mainWindow->ui.超级列表框1) == 0; }

void 购物车付款窗口::showPayable() {
  if (!ctx.mainWindow) return;
  const QTreeWidget* cart = ctx.mainWindow->ui.超级列表框1;
  const int rows = ListRowCount(cart);
  float sum = 0.0f;
  for (int row = 0; row < rows; ++row) sum = sum + TextToFloat(ListGetCell(cart, row, CartAmount));
  ui.标签EX2->setText(NumberToText(sum));
}

void 购物车付款窗口::followCart() {
  // F3 and F1 still reach the cart while this window is open: what is asked for must stay
  // what the confirmation records. Queued, so the cart is never read while the main window
  // is being taken down; the confirmation reads it afresh in any case.
  const QAbstractItemModel* model = ctx.mainWindow->ui.超级列表框1->model();
  const auto again = [this] { showBalanceOfCart(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, again, Qt::QueuedConnection);
  connect(model, &QAbstractItemModel::rowsRemoved, this, again, Qt::QueuedConnection);
  connect(model, &QAbstractItemModel::modelReset, this, again, Qt::QueuedConnection);
  connect(model, &QAbstractItemModel::dataChanged, this, again, Qt::QueuedConnection);
}

void 购物车付款窗口::showBalanceOfCart() {
  showPayable();
  // Change and still due stay empty until an amount has been typed.
  if (!ui.标签EX7->text().isEmpty()) updatePaymentBalance();
}

void 购物车付款窗口::updatePaymentBalance() {
  ui.标签EX4->setText(ui.编辑框EX1->text());
  // The payable is read back from its label, as shown (six significant digits).
  const float tendered = TextToFloat(ui.标签EX4->text());
  const float payable = TextToFloat(ui.标签EX2->text());
  if (tendered > payable) {
    ui.标签EX7->setText(QStringLiteral("0"));
    ui.标签EX6->setText(NumberToText(RoundNumber(static_cast<double>(tendered) - static_cast<double>(payable), 1)));
  } else {
    ui.标签EX6->setText(QString());
    ui.标签EX7->setText(NumberToText(RoundNumber(static_cast<double>(payable) - static_cast<double>(tendered), 1)));
  }
}

void 购物车付款窗口::confirmPayment() {
  if (payEnterGuard_ == 0) {
    // F1 may have emptied the cart since the window opened: there is nothing to record.
    if (cartIsEmpty()) {
      showError(CartEmptyMessage);
      close();
      return;
    }
    // What is checked below is the payable of the cart as the recording will read it.
    showBalanceOfCart();
  }
  if (ui.标签EX7->text() != QLatin1String("0")) {
    showError(QStringLiteral("对不起，应付金额少于实际金额"));
    return;
  }
  ++payEnterGuard_;
  if (payEnterGuard_ == 1) {
    // The recording lets window events run; a close among them waits for this handler.
    const HandlerScope recording(*this);
    const bool recorded = recordSale(ctx, {ui.标签EX2->text(), ui.组合框EX1->currentText()}, this);
    payEnterGuard_ = 0;
    if (recorded) close();
  }
}
