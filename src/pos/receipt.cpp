/*
 * Builds the receipt text. Data texts are stripped of control characters, fields are padded with
 * blanks counted by TextLength, totals are kept as printed texts, and member cards are masked.
 * ComposeSalesReceipt joins a fixed head, the caller's item lines and a tail that prints the
 * totals. The caller adds each row to ReceiptTotals with add, and paid derives the amount paid
 * when the receipt is composed.
 */
#include "pos/receipt.h"

#include <QStringList>

#include "runtime/conversions.h"

namespace {

// One paper line of 32 asterisks.
const QString Rule = QString(32, QLatin1Char('*'));
const QString LineEnd = QStringLiteral("\r\n");

}  // namespace

QString ReceiptDataText(const QString& text) {
  // A printer takes these as commands: ESC p opens the cash drawer, GS V cuts the paper.
  QString clean;
  clean.reserve(text.size());
  for (const QChar ch : text)
    if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) clean += ch;
  return clean;
}

// A field wider than its column gives a negative count. A 20-byte code gives 18 - 20 = -2 and no
// blanks, so the quantity follows straight after the code.
QString ReceiptBlanks(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString ReceiptItemLine(const QString& goodsName, const QString& goodsCode, const QString& goodsQuantity,
                        const QString& goodsAmount) {
  const QString name = ReceiptDataText(goodsName);
  const QString code = ReceiptDataText(goodsCode);
  const QString quantity = ReceiptDataText(goodsQuantity);
  const QString listAmount = ReceiptDataText(goodsAmount);
  // A 4-byte code "6901" gets 14 blanks, so the quantity starts at byte 18. A quantity "2" then
  // gets 9 blanks, so the amount starts 10 bytes after the quantity.
  return name + LineEnd + code + ReceiptBlanks(18 - TextLength(code)) + quantity +
         ReceiptBlanks(10 - TextLength(quantity)) + listAmount + LineEnd;
}

void ReceiptTotals::add(const QString& listAmount, const QString& discount, const QString& quantity) {
  // Each total is parsed back from its text, added to and formatted again, so every row's sum is
  // rounded to the printed digits before the next row is added.
  discountTotal = NumberToText(TextToFloat(discountTotal) + TextToFloat(discount));
  listTotal = NumberToText(TextToFloat(listTotal) + TextToFloat(listAmount));
  quantityTotal = NumberToText(static_cast<double>(TextToInt(quantityTotal)) + static_cast<double>(TextToInt(quantity)));
}

QString ReceiptTotals::paid() const {
  return NumberToText(static_cast<double>(TextToFloat(listTotal)) - static_cast<double>(TextToFloat(discountTotal)));
}

QString MaskedCard(const QString& card) {
  // Whole characters only: a byte count that ends inside a Chinese character stops before it.
  const int keep = TextLength(card) - 3;
  QString shown;
  int used = 0;
  for (qsizetype i = 0; i < card.size();) {
    // A surrogate pair is taken as one character, so it is never split in two.
    const qsizetype width = (card.at(i).isHighSurrogate() && i + 1 < card.size()) ? 2 : 1;
    const QString ch = card.mid(i, width);
    used += TextLength(ch);
    if (used > keep) break;
    shown += ch;
    i += width;
  }
  return shown + QStringLiteral("***");
}

QString ComposeSalesReceipt(const SalesReceipt& receipt) {
  // Only the layout's own line ends reach the printer; the item lines are cleaned as they are made.
  SalesReceipt r = receipt;
  for (QString* text : {&r.shopName, &r.receiptNumber, &r.saleTime, &r.cardShown, &r.nameShown, &r.seller, &r.points,
                        &r.webAddress})
    *text = ReceiptDataText(*text);
  const ReceiptTotals& t = r.totals;
  // The shop name centred on 32 bytes, the halving cut toward zero.
  const QString shopPad = ReceiptBlanks((32 - TextLength(r.shopName)) / 2);
  QStringList head = {
      shopPad + r.shopName,
      QString(),
      QStringLiteral("销售小票：") + r.receiptNumber,
      QStringLiteral("销售时间：") + r.saleTime,
      Rule,
      QString(),
      QString(),
      QStringLiteral("商品名/货号") + ReceiptBlanks(5) + QStringLiteral("数量") + ReceiptBlanks(7) + QStringLiteral("金额"),
      QString(),
  };
  QStringList tail = {
      QString(),
      Rule,
      QStringLiteral("合计：") + ReceiptBlanks(13 - TextLength(t.quantityTotal)) + t.quantityTotal +
          ReceiptBlanks(12 - TextLength(t.listTotal)) + t.listTotal,
      QStringLiteral("折扣金额：") + t.discountTotal + ReceiptBlanks(6 - TextLength(t.discountTotal)) +
          QStringLiteral("实付金额：") + t.paid(),
      Rule,
      QStringLiteral("会员卡号：") + r.cardShown,
      QStringLiteral("会员卡姓名：") + r.nameShown,
      QStringLiteral("营业员：") + r.seller,
      QStringLiteral("本次消费积分：") + r.points,
      ReceiptBlanks(9) + QStringLiteral("欢迎您下次光临"),
      QString(),
      ReceiptBlanks(8) + QStringLiteral("更多惊喜请登录"),
      ReceiptBlanks(7) + r.webAddress,
      QStringLiteral("一款真正免费的零售终端销售软件"),
  };
  // The item lines end in CR LF, and the tail opens with an empty line, which leaves one blank
  // line after them. The last tail line has no line end.
  return head.join(LineEnd) + LineEnd + r.itemLines + tail.join(LineEnd);
}
