#include "pos/sale_recording.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cmath>
#include <map>
#include <vector>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "data/database.h"
#include "platform/encoding.h"
#include "platform/printer.h"
#include "pos/receipt.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "runtime/message_box.h"

namespace {

const QString RecordingFailed = QStringLiteral("未知原因，数据库记录失败");
// 销售数据.商品名称 holds 50 characters while goods names may hold 255.
constexpr int RecordedNameLength = 50;

struct CartLine {
  QString code;
  QString unitPrice;
  QString discount;
  QString quantity;
};

// What the sale worked out, kept until the transaction has committed.
struct SaleOutcome {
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

std::vector<CartLine> readCart(const QTreeWidget* cart) {
  std::vector<CartLine> lines;
  const int rows = ListRowCount(cart);
  for (int row = 0; row < rows; ++row)
    lines.push_back({ListGetCell(cart, row, 0), ListGetCell(cart, row, 2), ListGetCell(cart, row, 3),
                     ListGetCell(cart, row, 4)});
  return lines;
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

// The goods rows of every code in the cart, from one reading of 库存管理 instead of two per
// line (the table has no index on its codes). Rows come in table order, so each code's first
// row is the one a look-up of that code alone would read first. A failed reading finds nothing.
std::map<QString, CartGoods> lookupCartGoods(Database& db, const std::vector<CartLine>& cart) {
  QStringList codes;
  for (const CartLine& line : cart)
    if (!codes.contains(line.code)) codes << line.code;
  std::map<QString, CartGoods> found;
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
      CartGoods& goods = found[codeKey(rs.text(1))];
      if (goods.ids.empty()) goods = {rs.text(1), rs.text(2), rs.text(3), {}};
      goods.ids.push_back(rs.text(0).toLongLong());
    }
  }
  return found;
}

// Every change of the sale; false at the first statement that fails (the caller rolls back).
bool writeSale(AppContext& ctx, const SalePayment& payment, const std::vector<CartLine>& cart,
               const QDateTime& now, SaleOutcome& out) {
  主窗口& main = *ctx.mainWindow;
  const QString receiptNumber = main.ui.编辑框EX5->text();
  const QString seller = main.ui.标签EX16->text();
  const QString card = main.ui.标签EX12->text();
  const QString memberName = main.ui.标签EX10->text();

  const std::map<QString, CartGoods> goods = lookupCartGoods(ctx.db, cart);
  const CartGoods none;
  auto goodsOf = [&](const CartLine& line) -> const CartGoods& {
    const auto it = goods.find(codeKey(line.code));
    return it == goods.end() ? none : it->second;
  };

  for (const CartLine& line : cart) {
    const QString code = goodsOf(line).code;
    const QString name = goodsOf(line).name;
    const QString purchasePrice = goodsOf(line).purchasePrice;

    const QString& quantity = line.quantity;
    const double units = static_cast<double>(TextToInt(quantity));
    const QString listAmount = NumberToText(static_cast<double>(TextToFloat(line.unitPrice)) * units);
    const QString cost = NumberToText(static_cast<double>(TextToFloat(purchasePrice)) * units);
    const QString discount = NumberToText(TextToFloat(line.discount));
    const QString profit = NumberToText(static_cast<float>(static_cast<double>(TextToFloat(listAmount)) -
                                                           static_cast<double>(TextToFloat(cost)) -
                                                           static_cast<double>(TextToFloat(discount))));

    QString columns = QStringLiteral("销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,");
    SqlValues values = {SqlValue::number(receiptNumber), SqlValue::text(code),
                        SqlValue::text(TextLeftChars(name, RecordedNameLength)),
                        wholeAmount(cost), wholeAmount(listAmount), singleAmount(discount),
                        SqlValue::text(ctx.pendingDiscountRate), SqlValue::number(quantity), singleAmount(profit)};
    // A sale without a member leaves both member columns out.
    if (!card.isEmpty()) {
      columns += QStringLiteral("会员卡号,会员姓名,");
      values << SqlValue::text(card) << SqlValue::text(memberName);
    }
    columns += QStringLiteral("销售员,支付方式,操作时间,操作方式,零售退货");
    values << SqlValue::text(seller) << SqlValue::text(payment.method) << SqlValue::dateTime(now)
           << SqlValue::text(QStringLiteral("销售")) << SqlValue::yesNo(false);
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','));
    if (!ctx.db.execute(QStringLiteral("INSERT INTO 销售数据(%1) VALUES (%2)").arg(columns, marks), values))
      return false;

    out.totals.add(listAmount, discount, quantity);
    out.itemLines += ReceiptItemLine(name, code, quantity, listAmount);
  }

  // The counter advances in the statement, so two tills never hand out one number twice.
  if (!ctx.db.execute(QStringLiteral("UPDATE 销售小票号 SET 销售小票号=销售小票号+1 WHERE ID=1"))) return false;

  RecordSet settings = ctx.db.query(QStringLiteral("SELECT 店铺名字,开启消费积分,打印销售小票 FROM 综合设置"));
  settings.moveFirst();
  out.shopName = settings.text(QStringLiteral("店铺名字"));
  out.printReceipt = settings.text(QStringLiteral("打印销售小票")) == QLatin1String("TRUE");

  if (settings.text(QStringLiteral("开启消费积分")) == QLatin1String("TRUE")) {
    if (memberName.isEmpty()) {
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
                            {SqlValue::single(static_cast<float>(points)), SqlValue::text(card)}))
          return false;
      }
    }
  } else {
    out.points = QStringLiteral("0");
  }

  // Every goods row of the line's code, by its key.
  for (const CartLine& line : cart)
    for (const qint64 id : goodsOf(line).ids)
      if (!ctx.db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-? WHERE ID=?"),
                          {SqlValue::number(line.quantity), SqlValue::integer(id)}))
        return false;
  return true;
}

}  // namespace

bool recordSale(AppContext& ctx, const SalePayment& payment, QWidget* parent) {
  const QDateTime now = ctx.clock().now();
  if (!ctx.mainWindow) return false;
  const std::vector<CartLine> cart = readCart(ctx.mainWindow->ui.超级列表框1);

  SaleOutcome sale;
  {
    Transaction tx(ctx.db);
    if (!tx.active() || !writeSale(ctx, payment, cart, now, sale) || !tx.commit()) {
      ctx.messages().show(parent, RecordingFailed, MessageIcon::Error, MessageButtons::Ok, DefaultMessageTitle);
      return false;
    }
  }

  // The sale is kept; the clock may tick before the receipt reads its time.
  QCoreApplication::processEvents();
  if (!ctx.mainWindow) return true;
  主窗口& main = *ctx.mainWindow;

  SalesReceipt receipt;
  receipt.shopName = sale.shopName;
  receipt.receiptNumber = main.ui.编辑框EX5->text();
  receipt.saleTime = main.ui.编辑框EX4->text();
  receipt.itemLines = sale.itemLines;
  receipt.totals = sale.totals;
  receipt.seller = main.ui.标签EX16->text();
  receipt.points = sale.points;
  receipt.webAddress = ctx.settings.receiptWebAddress;
  const QString card = main.ui.标签EX12->text();
  if (card.isEmpty()) {
    receipt.cardShown = QStringLiteral("88888888");
    receipt.nameShown = QStringLiteral("匿名客户");
    receipt.points = QStringLiteral("0");
  } else {
    receipt.cardShown = MaskedCard(card);
    receipt.nameShown = main.ui.标签EX10->text();
  }
  const QString text = ComposeSalesReceipt(receipt);
  ctx.lastReceiptText = text;

  QCoreApplication::processEvents();
  // Printing failures are not the customer's concern: the sale stands.
  if (sale.printReceipt) ctx.printer().printRaw(TextToGbk(text));
  if (!ctx.mainWindow) return true;

  ListClear(main.ui.超级列表框1);
  main.ui.标签EX10->setText(QString());
  main.ui.标签EX12->setText(QString());
  main.ui.标签EX14->setText(QString());
  ctx.salePoints.clear();

  RecordSet counter = ctx.db.query(QStringLiteral("SELECT * FROM 销售小票号"));
  counter.moveFirst();
  QString last = counter.text(QStringLiteral("销售小票号"));
  if (last.isEmpty()) last = QStringLiteral("10000");
  main.ui.编辑框EX5->setText(NumberToText(static_cast<double>(TextToInt(last)) + 1));
  return true;
}
