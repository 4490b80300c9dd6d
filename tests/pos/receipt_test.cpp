#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QStringList>

#include "platform/encoding.h"
#include "pos/receipt.h"

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
const QString Stars = QStringLiteral("********************************");

// The receipt as the paper shows it, line by line, written out from the layout rules.
QString joined(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

SalesReceipt exampleReceipt() {
  SalesReceipt r;
  r.shopName = QStringLiteral("柏川鸣零售终端销售软件");
  r.receiptNumber = "10001";
  r.saleTime = QStringLiteral("2024年3月5日9时7分12秒");
  r.itemLines = ReceiptItemLine(QStringLiteral("矿泉水"), "ABC123", "2", "3");
  r.totals.add("3", "0", "2");
  r.cardShown = "88888888";
  r.nameShown = QStringLiteral("匿名客户");
  r.seller = QStringLiteral("系统管理员");
  r.points = "0";
  r.webAddress = "www.example.com";
  return r;
}

TEST(ReceiptText, WorkedExampleIsLaidOutByteForByte) {
  // Shop name of 22 bytes: (32 - 22) / 2 = 5 blanks in front.
  const QString expected = joined({
      blanks(5) + QStringLiteral("柏川鸣零售终端销售软件"),
      "",
      QStringLiteral("销售小票：10001"),
      QStringLiteral("销售时间：2024年3月5日9时7分12秒"),
      Stars,
      "",
      "",
      QStringLiteral("商品名/货号     数量       金额"),
      "",
      QStringLiteral("矿泉水"),
      "ABC123" + blanks(12) + "2" + blanks(9) + "3",
      "",
      Stars,
      QStringLiteral("合计：") + blanks(12) + "2" + blanks(11) + "3",
      QStringLiteral("折扣金额：0") + blanks(5) + QStringLiteral("实付金额：3"),
      Stars,
      QStringLiteral("会员卡号：88888888"),
      QStringLiteral("会员卡姓名：匿名客户"),
      QStringLiteral("营业员：系统管理员"),
      QStringLiteral("本次消费积分：0"),
      blanks(9) + QStringLiteral("欢迎您下次光临"),
      "",
      blanks(8) + QStringLiteral("更多惊喜请登录"),
      blanks(7) + "www.example.com",
      QStringLiteral("一款真正免费的零售终端销售软件"),
  });
  const QString text = ComposeSalesReceipt(exampleReceipt());
  EXPECT_EQ(TextToGbk(text), TextToGbk(expected));
  EXPECT_FALSE(text.endsWith("\n"));

  // The columns the layout promises, measured in GBK bytes.
  const QList<QByteArray> lines = TextToGbk(text).split('\n');
  EXPECT_EQ(lines[7].size(), 32);   // header, 31 bytes + CR
  EXPECT_EQ(lines[10].size(), 30);  // item line, 29 bytes + CR
  EXPECT_EQ(lines[10].indexOf('2', 6), 18);  // after the code's own digits
  EXPECT_EQ(lines[13].indexOf('2'), 18);  // the quantity total ends after byte 19
  EXPECT_EQ(lines[13].indexOf('3'), 30);  // the list total ends after byte 31
  EXPECT_EQ(lines[14].indexOf(TextToGbk(QStringLiteral("实付金额："))), 16);
}

TEST(ReceiptText, ShopNameIsCentredOn32Bytes) {
  const struct {
    QString name;
    int pad;
  } cases[] = {
      {"", 16},
      {"A", 15},                                       // 31 / 2 cut toward zero
      {QStringLiteral("小店"), 14},
      {QString(32, QLatin1Char('S')), 0},
      {QStringLiteral("一二三四五六七八九十一二三四五六七"), 0},  // 34 bytes
  };
  for (const auto& c : cases) {
    SalesReceipt r = exampleReceipt();
    r.shopName = c.name;
    const QString first = ComposeSalesReceipt(r).split(QStringLiteral("\r\n")).first();
    EXPECT_EQ(first, blanks(c.pad) + c.name) << c.name.toStdString();
  }
}

TEST(ReceiptText, CardsShowAllButTheLastThreeBytes) {
  const struct {
    const char* card;
    const char* shown;
  } cases[] = {
      {"12345678", "12345***"}, {"1234", "1***"}, {"123", "***"}, {"12", "***"}, {"", "***"},
      {"会员88", "会***"},  // 6 bytes: 3 kept, which end inside 员, so 会 alone
  };
  for (const auto& c : cases) EXPECT_EQ(MaskedCard(QString::fromUtf8(c.card)), QString::fromUtf8(c.shown)) << c.card;
}

TEST(ReceiptText, ItemLinesPadCodeAndQuantityInBytes) {
  const struct {
    const char* name;
    const char* code;
    const char* quantity;
    const char* amount;
    QString second;
  } cases[] = {
      {"矿泉水", "ABC123", "2", "3", "ABC123" + blanks(12) + "2" + blanks(9) + "3"},
      {"饮料", "编码", "10", "25", QString::fromUtf8("编码") + blanks(14) + "10" + blanks(8) + "25"},
      // Codes and quantities that fill their columns get no blanks at all.
      {"长", "123456789012345678", "1234567890", "5", "123456789012345678" "1234567890" "5"},
      {"长", "1234567890123456789", "12345678901", "5", "1234567890123456789" "12345678901" "5"},
      {"", "", "1", "0", blanks(18) + "1" + blanks(9) + "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReceiptItemLine(QString::fromUtf8(c.name), c.code, c.quantity, c.amount),
              QString::fromUtf8(c.name) + "\r\n" + c.second + "\r\n")
        << c.code;
}

TEST(ReceiptText, TotalsKeepTheirPrintedForms) {
  // 12.6 × 1 as a double of a float: the list amount keeps the binary error, the float total
  // does not, and the paid amount (a double difference of two floats) shows it again.
  ReceiptTotals t;
  t.add("12.60000038147", "0", "1");
  EXPECT_EQ(t.listTotal, "12.6");
  EXPECT_EQ(t.discountTotal, "0");
  EXPECT_EQ(t.quantityTotal, "1");
  EXPECT_EQ(t.paid(), "12.60000038147");

  ReceiptTotals two;
  two.add("20", "1.5", "2");
  two.add("7", "0", "3");
  EXPECT_EQ(two.listTotal, "27");
  EXPECT_EQ(two.discountTotal, "1.5");
  EXPECT_EQ(two.quantityTotal, "5");
  EXPECT_EQ(two.paid(), "25.5");

  SalesReceipt r = exampleReceipt();
  r.totals = two;
  const QStringList lines = ComposeSalesReceipt(r).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(lines.contains(QStringLiteral("合计：") + blanks(12) + "5" + blanks(10) + "27"));
  EXPECT_TRUE(lines.contains(QStringLiteral("折扣金额：1.5") + blanks(3) + QStringLiteral("实付金额：25.5")));
}

TEST(ReceiptText, LongTotalsGetNoPadding) {
  ReceiptTotals t;
  t.add("1234567", "123456.7", "5");
  SalesReceipt r = exampleReceipt();
  r.totals = t;
  const QStringList lines = ComposeSalesReceipt(r).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(lines.contains(QStringLiteral("折扣金额：123457实付金额：") + t.paid())) << lines.join('|').toStdString();
  EXPECT_EQ(t.listTotal, "1.23457e+06");
}

}  // namespace
