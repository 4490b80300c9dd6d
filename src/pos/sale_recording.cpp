#include "pos/sale_recording.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "data/database.h"
#include "platform/encoding.h"
#include "platform/printer.h"
#include "pos/cart.h"
#include "pos/receipt.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "runtime/message_box.h"

namespace {

const QString RecordingFailed = QStringLiteral("未知原因，数据库记录失败");

struct CartLine {
  QString code;
  QString unitPrice;
  QString discount;
  QString quantity;
};

// What the sale is about, read once when the payment is confirmed: what is recorded and what
// the receipt shows are the same, whatever other windows do while the receipt is made.
struct SaleInput {
  std::vector<CartLine> cart;
  QString seller;
  QString card;
  QString memberName;
};

// What the sale worked out, kept until the transaction has committed.
struct SaleOutcome {
  QString receiptNumber;
  ReceiptTotals totals;
  QString itemLines;
  QString shopName;
  QString points;
  bool printReceipt = false;
};

// An amount computed as text for a whole-number column: a fraction (a decimal unit price) is
// rounded to the nearest whole number, halves to even, as the column's engine stored it.
SqlValue wholeAmount(const QString& text) {
  if (!IsPlainNumber(text)) return SqlValue::refused();
  return SqlValue::integer(static_cast<qint64>(std::nearbyint(text.toDouble())));
}

// An amount computed as text for a Single column; a text that is no finite number fails.
SqlValue singleAmount(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return SqlValue::refused();
  return SqlValue::single(static_cast<float>(value));
}

SaleInput readSale(const 主窗口& main) {
  SaleInput sale;
  const QTreeWidget* cart = main.ui.超级列表框1;
  const int rows = ListRowCount(cart);
  for (int row = 0; row < rows; ++row)
    sale.cart.push_back({ListGetCell(cart, row, CartCode), ListGetCell(cart, row, CartUnitPrice),
                         ListGetCell(cart, row, CartDiscount), ListGetCell(cart, row, CartQuantity)});
  sale.seller = main.ui.标签EX16->text();
  sale.card = main.ui.标签EX12->text();
  sale.memberName = main.ui.标签EX10->text();
  return sale;
}

// The goods rows of one cart code: the first row's code, name and purchase price as read, and
// the IDs of all its rows.
struct CartGoods {
  QString code;
  QString name;
  QString purchasePrice;
  std::vector<qint64> ids;
};

// Codes compare as the engine compares the column: letter case ignored in ASCII only.
QString codeKey(const QString& code) {
  QString key = code;
  for (QChar& c : key)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return key;
}

struct CartGoodsByCode {
  std::map<QString, CartGoods> rows;
  CartGoods none;
  // The goods of the line's code; empty texts and no rows when no goods has it.
  const CartGoods& of(const CartLine& line) const {
    const auto it = rows.find(codeKey(line.code));
    return it == rows.end() ? none : it->second;
  }
};

// The goods rows of every code in the cart, from one reading of 库存管理 instead of two per
// line (the table has no index on its codes). Rows come in table order, so each code's first
// row is the one a look-up of that code alone would read first. A failed reading finds nothing.
CartGoodsByCode lookupCartGoods(Database& db, const std::vector<CartLine>& cart) {
  QStringList codes;
  for (const CartLine& line : cart)
    if (!codes.contains(line.code)) codes << line.code;
  CartGoodsByCode found;
  // The engine takes at most 999 values in one statement.
  constexpr qsizetype Batch = 500;
  for (qsizetype first = 0; first < codes.size(); first += Batch) {
    const QStringList batch = codes.mid(first, Batch);
    SqlValues values;
    for (const QString& code : batch) values << SqlValue::text(code);
    RecordSet rs = db.query(QStringLiteral("SELECT ID,商品编码,商品名称,进货价 FROM 库存管理 WHERE 商品编码 IN (%1) ORDER BY ID")
                                .arg(QStringList(batch.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                            values);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      CartGoods& goods = found.rows[codeKey(rs.text(1))];
      if (goods.ids.empty()) goods = {rs.text(1), rs.text(2), rs.text(3), {}};
      goods.ids.push_back(rs.text(0).toLongLong());
    }
  }
  return found;
}

// One cart line: its 销售数据 row written, its receipt lines collected.
bool recordSaleLine(AppContext& ctx, const SalePayment& payment, const SaleInput& sale, const CartLine& line,
                    const CartGoods& goods, const SqlValue& now, SaleOutcome& out) {
  const QString& code = goods.code;
  const QString& name = goods.name;
  const QString& purchasePrice = goods.purchasePrice;

  // The amounts and the stored quantity come from one number.
  const int units = TextToInt(line.quantity);
  const QString quantity = NumberToText(units);
  const QString listAmount = NumberToText(static_cast<double>(TextToFloat(line.unitPrice)) * units);
  const QString cost = NumberToText(static_cast<double>(TextToFloat(purchasePrice)) * units);
  const QString discount = NumberToText(TextToFloat(line.discount));
  const QString profit = NumberToText(static_cast<float>(static_cast<double>(TextToFloat(listAmount)) -
                                                         static_cast<double>(TextToFloat(cost)) -
                                                         static_cast<double>(TextToFloat(discount))));

  QString columns = QStringLiteral("销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,");
  SqlValues values = {SqlValue::number(out.receiptNumber), SqlValue::text(code), SqlValue::text(SaleLineName(name)),
                      wholeAmount(cost), wholeAmount(listAmount), singleAmount(discount),
                      SqlValue::text(ctx.pendingDiscountRate), SqlValue::integer(units), singleAmount(profit)};
  // A sale without a member leaves both member columns out.
  if (!sale.card.isEmpty()) {
    columns += QStringLiteral("会员卡号,会员姓名,");
    values << SqlValue::text(sale.card) << SqlValue::text(sale.memberName);
  }
  columns += QStringLiteral("销售员,支付方式,操作时间,操作方式,零售退货");
  values << SqlValue::text(sale.seller) << SqlValue::text(payment.method) << now
         << SqlValue::text(QStringLiteral("销售")) << SqlValue::yesNo(false);
  const QString marks = QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','));
  if (!ctx.db.execute(QStringLiteral("INSERT INTO 销售数据(%1) VALUES (%2)").arg(columns, marks), values))
    return false;

  out.totals.add(listAmount, discount, quantity);
  out.itemLines += ReceiptItemLine(name, code, quantity, listAmount);
  return true;
}

// Takes every sold quantity off the stock of every goods row of its code, by the row's key.
bool lowerStock(Database& db, const std::vector<CartLine>& cart, const CartGoodsByCode& goods) {
  for (const CartLine& line : cart)
    for (const qint64 id : goods.of(line).ids)
      if (!db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-? WHERE ID=?"),
                      {SqlValue::integer(TextToInt(line.quantity)), SqlValue::integer(id)}))
        return false;
  return true;
}

// Every change of the sale; false at the first statement that fails (the caller rolls back).
bool writeSale(AppContext& ctx, const SalePayment& payment, const SaleInput& sale, const QDateTime& now,
               SaleOutcome& out) {
  // Read inside the sale's transaction: two tills on one data file never share a number.
  out.receiptNumber = NextReceiptNumber(ctx.db);
  const SqlValue time = SqlValue::dateTime(now);
  const CartGoodsByCode goods = lookupCartGoods(ctx.db, sale.cart);
  for (const CartLine& line : sale.cart)
    if (!recordSaleLine(ctx, payment, sale, line, goods.of(line), time, out)) return false;

  if (!ctx.db.execute(QStringLiteral("UPDATE 销售小票号 SET 销售小票号=销售小票号+1 WHERE ID=1"))) return false;
  // A data file that lost its counter row gets it back, so the next sale takes the next number.
  if (ctx.db.changes() == 0 &&
      !ctx.db.execute(QStringLiteral("INSERT INTO 销售小票号(ID,销售小票号) VALUES (1,?)"),
                      {SqlValue::number(out.receiptNumber)}))
    return false;

  RecordSet settings = ctx.db.query(QStringLiteral("SELECT 店铺名字,开启消费积分,打印销售小票 FROM 综合设置"));
  settings.moveFirst();
  out.shopName = settings.text(QStringLiteral("店铺名字"));
  out.printReceipt = settings.text(QStringLiteral("打印销售小票")) == QLatin1String("TRUE");

  if (settings.text(QStringLiteral("开启消费积分")) == QLatin1String("TRUE")) {
    if (sale.memberName.isEmpty()) {
      out.points.clear();
    } else {
      const double quotient =
          static_cast<double>(TextToFloat(payment.payable)) / static_cast<double>(TextToFloat(ctx.salePoints));
      if (!std::isfinite(quotient)) {
        // No usable amount per point (0 or no number): the sale earns nothing.
        out.points = QStringLiteral("0");
      } else {
        const double points = RoundNumber(quotient, 2);
        out.points = NumberToText(points);
        if (!ctx.db.execute(QStringLiteral("UPDATE 会员信息 SET 会员积分=single(会员积分+?) WHERE 会员卡号=?"),
                            {SqlValue::single(static_cast<float>(points)), SqlValue::text(sale.card)}))
          return false;
      }
    }
  } else {
    out.points = QStringLiteral("0");
  }

  return lowerStock(ctx.db, sale.cart, goods);
}

// The till made ready for the next customer: cart and member emptied, the next number shown.
void clearTill(AppContext& ctx, 主窗口& main) {
  ListClear(main.ui.超级列表框1);
  main.ui.标签EX10->setText(QString());
  main.ui.标签EX12->setText(QString());
  main.ui.标签EX14->setText(QString());
  ctx.salePoints.clear();
  main.ui.编辑框EX5->setText(NextReceiptNumber(ctx.db));
}

// With no default printer the print dialog asks where the receipt goes; Cancel prints nothing.
// Printing failures are not the customer's concern: the sale stands.
void printReceipt(Printer& printer, const QByteArray& bytes, QWidget* parent) {
  if (printer.hasDefaultDestination()) {
    printer.printRaw(bytes);
    return;
  }
  const std::optional<QString> chosen = printer.choosePrinter(parent);
  if (chosen && !chosen->isEmpty()) printer.printRaw(bytes, *chosen);
}

}  // namespace

QString NextReceiptNumber(Database& db) {
  RecordSet counter = db.query(QStringLiteral("SELECT * FROM 销售小票号"));
  counter.moveFirst();
  QString last = counter.text(QStringLiteral("销售小票号"));
  if (last.isEmpty()) last = QStringLiteral("10000");
  return NumberToText(static_cast<double>(TextToInt(last)) + 1);
}

QString SaleLineName(const QString& goodsName) { return TextLeftChars(goodsName, RecordedNameLength); }

bool recordSale(AppContext& ctx, const SalePayment& payment, QWidget* parent) {
  const QDateTime now = ctx.clock().now();
  if (!ctx.mainWindow) return false;
  const SaleInput input = readSale(*ctx.mainWindow);

  SaleOutcome sale;
  {
    Transaction tx(ctx.db);
    if (!tx.active() || !writeSale(ctx, payment, input, now, sale) || !tx.commit()) {
      ctx.messages().show(parent, RecordingFailed, MessageIcon::Error, MessageButtons::Ok, DefaultMessageTitle);
      return false;
    }
  }
  // The sale is kept. Emptied before window events run: whatever they add belongs to the next sale.
  clearTill(ctx, *ctx.mainWindow);

  // The clock may tick before the receipt reads its time.
  QCoreApplication::processEvents();

  SalesReceipt receipt;
  receipt.shopName = sale.shopName;
  receipt.receiptNumber = sale.receiptNumber;
  receipt.saleTime = ctx.mainWindow ? ctx.mainWindow->ui.编辑框EX4->text() : DateToText(now);
  receipt.itemLines = sale.itemLines;
  receipt.totals = sale.totals;
  receipt.seller = input.seller;
  receipt.points = sale.points;
  receipt.webAddress = ctx.settings.receiptWebAddress;
  if (input.card.isEmpty()) {
    receipt.cardShown = QStringLiteral("88888888");
    receipt.nameShown = QStringLiteral("匿名客户");
    receipt.points = QStringLiteral("0");
  } else {
    receipt.cardShown = MaskedCard(input.card);
    receipt.nameShown = input.memberName;
  }
  const QString text = ComposeSalesReceipt(receipt);
  ctx.lastReceiptText = text;

  QCoreApplication::processEvents();
  if (sale.printReceipt) printReceipt(ctx.printer(), TextToGbk(text), parent);
  return true;
}
