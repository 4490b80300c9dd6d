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

// The running totals, each shown as text after every row and read back at the next; the
// ...OfNumber conversions keep what the texts would keep without making them.
struct SalesTotals {
  // Amounts: both sides read as 4-byte floats, the sum shown as a double.
  struct Amount {
    float shown = 0;
    float readBack = 0;
    void add(QStringView value) {
      shown = readBack + TextToFloat(value);
      readBack = TextToFloatOfNumber(shown);
    }
    QString text() const { return NumberToText(static_cast<double>(shown)); }
  };
  // Whole numbers: each side's decimals cut toward zero.
  struct Whole {
    qint64 sum = 0;
    void add(QStringView value) { sum = static_cast<qint64>(TextToIntOfNumber(static_cast<double>(sum))) + TextToInt(value); }
    QString text() const { return NumberToText(sum); }
  };
  Amount purchase, sales;
  Whole quantity, profit, discount;
};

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
  int columns[16];
  const QStringList names = {QStringLiteral("ID"),     QStringLiteral("销售小票号"), QStringLiteral("商品编码"),
                             QStringLiteral("商品名称"), QStringLiteral("进货价"),   QStringLiteral("销售价"),
                             QStringLiteral("折扣金额"), QStringLiteral("折扣文本"), QStringLiteral("销售数量"),
                             QStringLiteral("利润"),   QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                             QStringLiteral("销售员"), QStringLiteral("支付方式"), QStringLiteral("操作时间"),
                             QStringLiteral("操作方式")};
  for (int c = 0; c < 16; ++c) columns[c] = rs.columnIndex(names[c]);
  const bool showCost = ctx.salesQueryShowsCost == 1;
  const bool showProfit = ctx.salesQueryShowsProfit == 1;
  SalesTotals totals;
  int rows = 0;
  {
    ListAppender appender(list);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++rows) {
      const QStringView quantity = rs.textView(columns[8]);
      totals.quantity.add(quantity);
      const QStringView purchase = rs.textView(columns[4]);
      if (showCost) totals.purchase.add(purchase);
      const QStringView sale = rs.textView(columns[5]);
      totals.sales.add(sale);
      const QStringView discount = rs.textView(columns[6]);
      totals.discount.add(discount);
      const QStringView profit = rs.textView(columns[9]);
      if (showProfit) totals.profit.add(profit);
      // The last, unnamed column stays empty.
      appender.add({rs.textView(columns[0]), rs.textView(columns[1]), rs.textView(columns[2]), rs.textView(columns[3]),
                    showCost ? purchase : Masked, sale, discount, rs.textView(columns[7]), quantity,
                    showProfit ? profit : Masked, rs.textView(columns[10]), rs.textView(columns[11]),
                    rs.textView(columns[12]), rs.textView(columns[13]), rs.textView(columns[14]),
                    rs.textView(columns[15])});
    }
  }
  // A query without rows leaves the totals empty rather than "0".
  const auto shown = [rows](const QString& text) { return rows == 0 ? QString() : text; };
  const QString salesTotal = shown(totals.sales.text());
  const QString discountTotal = shown(totals.discount.text());
  ui.透明标签6->setText(shown(showCost ? totals.purchase.text() : Masked));
  ui.透明标签8->setText(salesTotal);
  ui.透明标签9->setText(shown(totals.quantity.text()));
  ui.透明标签11->setText(shown(showProfit ? totals.profit.text() : Masked));
  ui.透明标签14->setText(discountTotal);
  const QString received =
      NumberToText(static_cast<qint64>(TextToInt(salesTotal)) - static_cast<qint64>(TextToInt(discountTotal)));
  ui.透明标签15->setText(received == QLatin1String("0") ? QString() : received);
}
