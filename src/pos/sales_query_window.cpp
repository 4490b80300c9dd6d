#include "pos/sales_query_window.h"

#include <QKeyEvent>

#include "runtime/app_context.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/date_range.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search.h"

namespace {

const QString ListedColumns = QStringLiteral(
    "SELECT ID,销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,会员卡号,会员姓名,"
    "销售员,支付方式,操作时间,操作方式 FROM 销售数据 WHERE ");

// The text conditions of 组合框1 with the column each compares; 工号 looks for the seller's name as
// a sale stores it. The receipt number, the first item, is a number and ignores the dates.
struct Condition {
  const char* item;
  const char* column;
};
const Condition Conditions[] = {
    {"商品编码", "商品编码"}, {"商品名称", "商品名称"}, {"工号", "销售员"},
    {"支付方式", "支付方式"}, {"会员卡号", "会员卡号"}, {"会员姓名", "会员姓名"},
};
const QString ReceiptItem = QStringLiteral("销售小票号");
const QString GoodsCodeItem = QStringLiteral("商品编码");

const QString Masked = QStringLiteral("***");

// A running total of amounts: both read as 4-byte floats, the sum shown as a double.
QString addAmount(const QString& total, const QString& value) {
  const float sum = TextToFloat(total) + TextToFloat(value);
  return NumberToText(static_cast<double>(sum));
}

// A running total of whole numbers: each side's decimals cut toward zero.
QString addWhole(const QString& total, const QString& value) {
  return NumberToText(static_cast<qint64>(TextToInt(total)) + TextToInt(value));
}

}  // namespace

查询销售窗口::查询销售窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("销售小票号"), QStringLiteral("商品编码"),
                  QStringLiteral("商品名称"), QStringLiteral("进货价"), QStringLiteral("销售价"),
                  QStringLiteral("折扣金额"), QStringLiteral("折扣文本"), QStringLiteral("销售数量"),
                  QStringLiteral("利润"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                  QStringLiteral("销售员"), QStringLiteral("支付方式"), QStringLiteral("操作时间"),
                  QStringLiteral("操作方式"), QString()},
                 {100, 150, 100, 200, 100, 100, 100, 100, 100, 100, 200, 100, 100, 100, 200, 100, 50});
  // The last, empty column is left-aligned like the first.
  ui.超级列表框1->headerItem()->setTextAlignment(16, Qt::AlignLeft | Qt::AlignVCenter);

  // Both boxes keep the time of day the window was made at; picking a date changes only the date.
  const QDateTime created = ctx.clock().now();
  ui.日期框1->setDateTime(created);
  ui.日期框2->setDateTime(created);
  ui.组合框1->setCurrentIndex(0);
  ui.按钮2->setVisible(false);

  connect(ui.按钮1, &QPushButton::clicked, this, [this] { querySales(); });
  connect(ui.按钮2, &QPushButton::clicked, this, [this] { openSalesGoodsSearch(); });
  connect(ui.组合框1, &QComboBox::currentIndexChanged, this, [this] { selectSalesCondition(); });
  ui.编辑框1->installEventFilter(this);
}

bool 查询销售窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.编辑框1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      querySales();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void 查询销售窗口::selectSalesCondition() { ui.按钮2->setVisible(ui.组合框1->currentText() == GoodsCodeItem); }

void 查询销售窗口::openSalesGoodsSearch() { openGoodsSearch(ctx, GoodsSearchCaller::SalesQuery, ui.编辑框1); }

void 查询销售窗口::readSalesPermissions() {
  // Read afresh at every query, so a right changed meanwhile counts from the next query on.
  ctx.salesQueryShowsCost = 0;
  ctx.salesQueryShowsProfit = 0;
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 进货价,利润查看 FROM 登录数据 WHERE ID=?"),
                              {SqlValue::number(ctx.loggedIn.id)});
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    ctx.salesQueryShowsCost = rs.text(QStringLiteral("进货价")) == QLatin1String("TRUE") ? 1 : 0;
    ctx.salesQueryShowsProfit = rs.text(QStringLiteral("利润查看")) == QLatin1String("TRUE") ? 1 : 0;
  }
}

std::optional<查询销售窗口::Statement> 查询销售窗口::chooseStatement(const QDateTime& start,
                                                                     const QDateTime& end) const {
  const QString typed = ui.编辑框1->text();
  const SqlValues range = DateRangeBounds(start, end);
  const QString inRange = QStringLiteral("操作时间>? AND 操作时间<?");
  if (typed.isEmpty()) return Statement{ListedColumns + inRange, range};

  const QString item = ui.组合框1->currentText();
  if (item == ReceiptItem)
    // A receipt number that is no plain number makes the statement fail.
    return Statement{ListedColumns + QStringLiteral("销售小票号=?"), {SqlValue::number(typed)}};
  for (const Condition& c : Conditions) {
    if (item != QString::fromUtf8(c.item)) continue;
    // The typed text must equal the whole stored value.
    SqlValues values = range;
    values << SqlValue::text(typed);
    return Statement{ListedColumns + inRange + QStringLiteral(" AND %1=?").arg(QString::fromUtf8(c.column)), values};
  }
  return std::nullopt;
}

void 查询销售窗口::querySales() {
  readSalesPermissions();
  const QDateTime start = ui.日期框1->dateTime();
  const QDateTime end = ui.日期框2->dateTime();
  // Checked before the condition, so receipt-number queries are held to it too.
  if (!DateRangeAllowed(start, end)) {
    showError(DateRangeTooLongMessage);
    return;
  }
  const std::optional<Statement> statement = chooseStatement(start, end);
  RecordSet rs = statement ? ctx.db.query(statement->sql, statement->values) : RecordSet();
  if (!rs.ok()) {
    // The list and totals of the query before stay.
    showError(DateRangeQueryFailedMessage);
    return;
  }
  fillSalesList(rs);
  if (ListRowCount(ui.超级列表框1) == 0) showError(DateRangeNoRowsMessage);
}

void 查询销售窗口::fillSalesList(RecordSet& rs) {
  QTreeWidget* list = ui.超级列表框1;
  ListClear(list);
  // Texts built row by row, so a query without rows leaves them empty rather than "0".
  QString purchaseTotal, salesTotal, quantityTotal, profitTotal, discountTotal;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    const int row = ListInsertRow(list, {});
    ListSetCell(list, row, 0, rs.text(QStringLiteral("ID")));
    ListSetCell(list, row, 1, rs.text(QStringLiteral("销售小票号")));
    ListSetCell(list, row, 2, rs.text(QStringLiteral("商品编码")));
    ListSetCell(list, row, 3, rs.text(QStringLiteral("商品名称")));

    const QString quantity = rs.text(QStringLiteral("销售数量"));
    ListSetCell(list, row, 8, quantity);
    quantityTotal = addWhole(quantityTotal, quantity);

    if (ctx.salesQueryShowsCost == 1) {
      const QString purchase = rs.text(QStringLiteral("进货价"));
      ListSetCell(list, row, 4, purchase);
      purchaseTotal = addAmount(purchaseTotal, purchase);
    } else {
      ListSetCell(list, row, 4, Masked);
      purchaseTotal = Masked;
    }

    const QString sale = rs.text(QStringLiteral("销售价"));
    ListSetCell(list, row, 5, sale);
    salesTotal = addAmount(salesTotal, sale);

    const QString discount = rs.text(QStringLiteral("折扣金额"));
    ListSetCell(list, row, 6, discount);
    discountTotal = addWhole(discountTotal, discount);

    ListSetCell(list, row, 7, rs.text(QStringLiteral("折扣文本")));

    if (ctx.salesQueryShowsProfit == 1) {
      const QString profit = rs.text(QStringLiteral("利润"));
      ListSetCell(list, row, 9, profit);
      profitTotal = addWhole(profitTotal, profit);
    } else {
      ListSetCell(list, row, 9, Masked);
      profitTotal = Masked;
    }

    ListSetCell(list, row, 10, rs.text(QStringLiteral("会员卡号")));
    ListSetCell(list, row, 11, rs.text(QStringLiteral("会员姓名")));
    ListSetCell(list, row, 12, rs.text(QStringLiteral("销售员")));
    ListSetCell(list, row, 13, rs.text(QStringLiteral("支付方式")));
    ListSetCell(list, row, 14, rs.text(QStringLiteral("操作时间")));
    ListSetCell(list, row, 15, rs.text(QStringLiteral("操作方式")));
    list->topLevelItem(row)->setTextAlignment(16, Qt::AlignLeft | Qt::AlignVCenter);
  }
  ui.透明标签6->setText(purchaseTotal);
  ui.透明标签8->setText(salesTotal);
  ui.透明标签9->setText(quantityTotal);
  ui.透明标签11->setText(profitTotal);
  ui.透明标签14->setText(discountTotal);
  const QString received =
      NumberToText(static_cast<qint64>(TextToInt(salesTotal)) - static_cast<qint64>(TextToInt(discountTotal)));
  ui.透明标签15->setText(received == QLatin1String("0") ? QString() : received);
}
