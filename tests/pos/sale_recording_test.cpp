/*
 * Drives recordSale, which turns the main window's cart into stored sale rows, lower stock, member
 * points, a new receipt number and a receipt, and checks each effect through the tables, the main
 * window's widgets, the context fields and the printer and message objects. Each test fills 库存管理,
 * the cart list and, when wanted, the member labels through the fixture, then calls record. Every
 * stored row and receipt carries the time 2024-03-05 09:07:12. On success the cart, member labels
 * and salePoints are emptied and the number box moves on; on failure every table, widget and
 * context field stays as it was. A second till on the same file shows that numbers come from the
 * stored counter, not from the box.
 */
#include "app/window_registry.h"
#include "data/data_file.h"
#include "platform/encoding.h"
#include "pos/sale_recording.h"
#include "pos/sale_fixture.h"

namespace {

// The single message a failed recording shows, with an error icon.
const QString Failed = QStringLiteral("未知原因，数据库记录失败");
// The star rule that separates the receipt's sections.
const QString Stars = QStringLiteral("********************************");

class SaleRecording : public SaleTest {
 protected:
  // Records whatever the cart holds, with the payable text and payment method (cash by default),
  // and returns recordSale's success flag.
  bool record(const QString& payable, const QString& method = QStringLiteral("现金支付")) {
    return recordSale(*ctx, {payable, method}, main);
  }
};

// With no member chosen the sale is stored and printed under card 88888888 and 匿名客户, and prints 0
// points even though salePoints is set.
TEST_F(SaleRecording, AnonymousSaleStoresRowsLowersStockAndPrintsTheReceipt) {
  addGoods("6901", QStringLiteral("矿泉水"), 1, 2, 10);
  addToCart("6901", QStringLiteral("矿泉水"), "2", "", "3", "6");
  ctx->salePoints = "110";

  ASSERT_TRUE(record("6"));
  EXPECT_TRUE(messages->shown.isEmpty());
  // 进货价 is the unit purchase price times the quantity, 1 × 3 = 3; 销售价 is the amount 6; profit 6 −
  // 3 = 3; 折扣文本 is empty because no rate is pending; 零售退货 is FALSE.
  EXPECT_EQ(saleRows(), QStringList{QStringLiteral("10001|6901|矿泉水|3|6|0.0000||3|3.0000|||系统管理员|现金支付|"
                                                    "2024-03-05 09:07:12|销售|FALSE")});
  // The counter held 10000, so this sale takes 10001 and the number box then offers 10002.
  EXPECT_EQ(counter(), "10001");
  EXPECT_EQ(main->ui.编辑框EX5->text(), "10002");
  // Stock falls by the quantity: 10 − 3 = 7.
  EXPECT_EQ(stockOf("6901"), "7");
  EXPECT_TRUE(cart().isEmpty());
  EXPECT_EQ(ctx->salePoints, "");

  // Each goods takes two lines, its name and then code, quantity and amount; all lines are joined
  // by CR LF.
  const QString expected = QStringList{
      blanks(5) + QStringLiteral("柏川鸣零售终端销售软件"),
      "",
      QStringLiteral("销售小票：10001"),
      QStringLiteral("销售时间：2024年3月5日9时7分12秒"),
      Stars,
      "",
      "",
      QStringLiteral("商品名/货号") + blanks(5) + QStringLiteral("数量") + blanks(7) + QStringLiteral("金额"),
      "",
      QStringLiteral("矿泉水"),
      "6901" + blanks(14) + "3" + blanks(9) + "6",
      "",
      Stars,
      QStringLiteral("合计：") + blanks(12) + "3" + blanks(11) + "6",
      QStringLiteral("折扣金额：0") + blanks(5) + QStringLiteral("实付金额：6"),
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
  }.join("\r\n");
  EXPECT_EQ(ctx->lastReceiptText, expected);
  ASSERT_EQ(printer->jobs.size(), 1);
  // The printer receives the same text as GBK bytes; the empty destination is the one used when a
  // default printer exists, as the dialog test shows.
  EXPECT_EQ(printer->jobs[0].first, TextToGbk(expected));
  EXPECT_EQ(printer->jobs[0].second, "");
}

TEST_F(SaleRecording, MemberPointsFollowTheSettings) {
  // cardShown is the card as printed: its last three characters become stars, so 12345678 prints
  // 12345*** and 123 prints ***.
  const struct {
    const char* label;
    bool pointsOn;
    QString amountPerPoint;
    QString card;
    QString name;
    QString stored;
    QString printed;
    QString cardShown;
  } cases[] = {
      {"100 at 110 a point", true, "110", "12345678", QStringLiteral("张三"), "5.9100", "0.91", "12345***"},
      {"points switched off", false, "110", "12345678", QStringLiteral("张三"), "5.0000", "0", "12345***"},
      {"amount per point 0", true, "0", "12345678", QStringLiteral("张三"), "5.0000", "0", "12345***"},
      {"amount per point no number", true, "abc", "123", QStringLiteral("李四"), "5.0000", "0", "***"},
      {"no settings read", true, "", "123", QStringLiteral("李四"), "5.0000", "0", "***"},
      // A card without a name earns nothing and prints no points.
      {"member without name", true, "110", "123", "", "5.0000", "", "***"},
  };
  addGoods("6901", QStringLiteral("大米"), 60, 100, 100);
  addMember("12345678", QStringLiteral("张三"), 5);
  addMember("123", QStringLiteral("李四"), 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Points go back to 5 each round so every case starts alike.
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=5"));
    setSetting("开启消费积分", SqlValue::yesNo(c.pointsOn));
    addToCart("6901", QStringLiteral("大米"), "100", "", "1", "100");
    chooseMember(c.card, c.name, "5");
    ctx->salePoints = c.amountPerPoint;

    // Points earned are the sale amount over salePoints: 100 / 110 ≈ 0.909 prints as 0.91 and
    // stores 5 + 0.91 = 5.91; off, zero, non-numeric or empty settings earn nothing.
    ASSERT_TRUE(record("100"));
    EXPECT_EQ(pointsOf(c.card), c.stored);
    // The member not chosen in this case keeps its 5 points.
    EXPECT_EQ(pointsOf(c.card == "123" ? "12345678" : "123"), "5.0000");
    // Profit 100 − 60 = 40, followed by the card and name from the labels.
    EXPECT_TRUE(saleRows().last().contains("|40.0000|" + c.card + "|" + c.name + "|系统管理员|"))
        << saleRows().last().toStdString();
    const QStringList lines = receiptLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("本次消费积分：") + c.printed));
    EXPECT_TRUE(lines.contains(QStringLiteral("会员卡号：") + c.cardShown));
    EXPECT_TRUE(lines.contains(QStringLiteral("会员卡姓名：") + c.name));
    // A recorded sale empties the three member labels.
    for (QLabel* label : {main->ui.标签EX10, main->ui.标签EX12, main->ui.标签EX14}) EXPECT_EQ(label->text(), "");
    EXPECT_EQ(ctx->salePoints, "");
  }
}

// Each cart line becomes its own row, even when a code repeats, and every row carries the pending
// discount rate as 折扣文本.
TEST_F(SaleRecording, EveryCartLineIsItsOwnRowWithThePendingRate) {
  addGoods("6901", QStringLiteral("可乐"), 2, 3, 20);
  addGoods("6902", QStringLiteral("面包"), 4, 6, 20);
  addToCart("6901", QStringLiteral("可乐"), "3", "1.5", "2", "4.5");
  addToCart("6902", QStringLiteral("面包"), "6", "", "1", "6");
  addToCart("6901", QStringLiteral("可乐"), "3", "", "3", "9");
  ctx->pendingDiscountRate = "8.5";

  ASSERT_TRUE(record("19.5", QStringLiteral("微信支付")));
  const QString tail = QStringLiteral("|||系统管理员|微信支付|2024-03-05 09:07:12|销售|FALSE");
  // For the first 可乐: 进货价 2 × 2 = 4, 销售价 3 × 2 = 6 rather than the amount 4.5, discount 1.5,
  // profit 6 − 4 − 1.5 = 0.5.
  EXPECT_EQ(saleRows(), (QStringList{
                            QStringLiteral("10001|6901|可乐|4|6|1.5000|8.5|2|0.5000") + tail,
                            QStringLiteral("10001|6902|面包|4|6|0.0000|8.5|1|2.0000") + tail,
                            QStringLiteral("10001|6901|可乐|6|9|0.0000|8.5|3|3.0000") + tail,
                        }));
  // 6901 loses both of its lines, 20 − 2 − 3 = 15.
  EXPECT_EQ(stockOf("6901"), "15");
  EXPECT_EQ(stockOf("6902"), "19");
  // The pending rate outlives the sale, unlike salePoints.
  EXPECT_EQ(ctx->pendingDiscountRate, "8.5");

  const QStringList lines = receiptLines();
  const QStringList items = lines.mid(9, 6);
  EXPECT_EQ(items, (QStringList{QStringLiteral("可乐"), "6901" + blanks(14) + "2" + blanks(9) + "6",
                                QStringLiteral("面包"), "6902" + blanks(14) + "1" + blanks(9) + "6",
                                QStringLiteral("可乐"), "6901" + blanks(14) + "3" + blanks(9) + "9"}));
  // 合计 adds the quantities 2 + 1 + 3 = 6 and the amounts 6 + 6 + 9 = 21.
  EXPECT_EQ(lines[17], QStringLiteral("合计：") + blanks(12) + "6" + blanks(10) + "21");
  EXPECT_EQ(lines[18], QStringLiteral("折扣金额：1.5") + blanks(3) + QStringLiteral("实付金额：19.5"));
}

TEST_F(SaleRecording, DecimalPriceKeepsItsPrintedFormsAndStoresAWholeAmount) {
  addGoods("6901", QStringLiteral("苹果"), 10, 13, 5);
  addGoods("6902", QStringLiteral("梨"), 1, 3, 5);
  addToCart("6901", QStringLiteral("苹果"), "12.6", "", "1", "12.60000038147");
  ASSERT_TRUE(record("12.6"));
  const QStringList lines = receiptLines();
  // The item line prints the cart's amount text unchanged, while 合计 prints price × quantity, 12.6.
  EXPECT_EQ(lines[10], "6901" + blanks(14) + "1" + blanks(9) + "12.60000038147");
  EXPECT_EQ(lines[13], QStringLiteral("合计：") + blanks(12) + "1" + blanks(8) + "12.6");
  // 实付金额 follows the cart amount, not the payable 12.6 passed to record; the stored 销售价 is 13 and
  // the profit 12.6 − 10 = 2.6.
  EXPECT_EQ(lines[14], QStringLiteral("折扣金额：0") + blanks(5) + QStringLiteral("实付金额：12.60000038147"));
  // The whole-number column holds the nearest whole amount; the profit keeps the fraction.
  EXPECT_TRUE(saleRows().last().startsWith(QStringLiteral("10001|6901|苹果|10|13|0.0000||1|2.6000|")))
      << saleRows().last().toStdString();

  // Halves go to the even neighbour.
  addToCart("6902", QStringLiteral("梨"), "2.5", "", "1", "2.5");
  // 2.5 stores 销售价 2, yet the profit is 2.5 − 1 = 1.5.
  ASSERT_TRUE(record("2.5"));
  EXPECT_TRUE(saleRows().last().startsWith(QStringLiteral("10002|6902|梨|1|2|0.0000||1|1.5000|")))
      << saleRows().last().toStdString();
}

TEST_F(SaleRecording, SettingsShapeTheReceipt) {
  addGoods("6901", QStringLiteral("矿泉水"), 1, 2, 10);
  setSetting("打印销售小票", SqlValue::yesNo(false));
  setSetting("店铺名字", SqlValue::text(""));
  ctx->lastReceiptText = "an older sale";
  addToCart("6901", QStringLiteral("矿泉水"), "2", "", "1", "2");
  ASSERT_TRUE(record("2"));
  // With printing switched off no job is sent.
  EXPECT_TRUE(printer->jobs.isEmpty());
  // Not printed, yet kept for the reprint.
  EXPECT_EQ(receiptLines().value(0), blanks(16));
  // An empty shop name leaves 16 blanks: the name is padded on the left by 16 minus its length, as
  // 5 blanks before the 11-character default name.
  EXPECT_EQ(receiptLines().value(2), QStringLiteral("销售小票：10001"));
  // 25 lines, the length of any one-item receipt here.
  EXPECT_EQ(receiptLines().size(), 25);
}

// With no counter row the first sale takes 10001 and stores it as the counter, so the second takes
// 10002.
TEST_F(SaleRecording, EmptyCounterGivesTheNextNumber10001AndCountsOnFromThere) {
  addGoods("6901", QStringLiteral("矿泉水"), 1, 2, 10);
  ASSERT_TRUE(db.execute("DELETE FROM 销售小票号"));
  for (const char* number : {"10001", "10002"}) {
    addToCart("6901", QStringLiteral("矿泉水"), "2", "", "1", "2");
    ASSERT_TRUE(record("2"));
    EXPECT_TRUE(saleRows().last().startsWith(QString(number) + "|")) << number;
    EXPECT_EQ(counter(), number);
  }
  EXPECT_EQ(main->ui.编辑框EX5->text(), "10003");
}

TEST_F(SaleRecording, OddGoodsAreStoredAsTheyStand) {
  const QString longName = QString(60, QChar(0x996D));  // 60 × 饭
  addGoods("A'1", QStringLiteral("O'Brien"), 1, 2, 10);
  addGoods("6903", longName, 1, 2, 10);
  // Quotes in the code, name and rate must reach the rows as typed.
  ctx->pendingDiscountRate = "9'";
  addToCart("A'1", QStringLiteral("O'Brien"), "2", "", "1", "2");
  // Code 999 has no 库存管理 row.
  addToCart("999", QStringLiteral("已删除"), "5", "", "2", "10");
  addToCart("6903", longName, "2", "", "1", "2");
  ASSERT_TRUE(record("14"));
  const QString tail = QStringLiteral("|||系统管理员|现金支付|2024-03-05 09:07:12|销售|FALSE");
  EXPECT_EQ(saleRows(), (QStringList{
                            QStringLiteral("10001|A'1|O'Brien|1|2|0.0000|9'|1|1.0000") + tail,
                            // Goods no longer in stock: empty code and name, no cost.
                            QStringLiteral("10001|||0|10|0.0000|9'|2|10.0000") + tail,
                            // The stored name is cut to the column's 50 characters.
                            "10001|6903|" + longName.left(50) + "|1|2|0.0000|9'|1|1.0000" + tail,
                        }));
  // The quoted code still finds its stock row: 10 − 1 = 9.
  EXPECT_EQ(stockOf("A'1"), "9");
  const QStringList lines = receiptLines();
  // The receipt prints the full 60-character name; the missing goods prints an empty name line and
  // a code column of 18 blanks.
  EXPECT_EQ(lines.mid(11, 4), (QStringList{"", blanks(18) + "2" + blanks(9) + "10", longName,
                                           "6903" + blanks(14) + "1" + blanks(9) + "2"}));
}

// A code names every goods row that carries it, in any letter case: each line reads the first
// of them and lowers the stock of all of them.
TEST_F(SaleRecording, GoodsSharingACodeAllLoseTheStockAndTheFirstIsRecorded) {
  addGoods("AB1", QStringLiteral("甲"), 2, 3, 10);
  addGoods("6901", QStringLiteral("可乐"), 2, 3, 20);
  addGoods("ab1", QStringLiteral("乙"), 5, 6, 10);
  addToCart("ab1", QStringLiteral("甲"), "3", "", "2", "6");
  addToCart("6901", QStringLiteral("可乐"), "3", "", "1", "3");
  addToCart("AB1", QStringLiteral("甲"), "3", "", "1", "3");
  // Cart code ab1 matches AB1, the first by ID, so line one records 甲 with 进货价 2 × 2 = 4, not 乙's
  // price 5.
  ASSERT_TRUE(record("12"));
  const QString tail = QStringLiteral("|||系统管理员|现金支付|2024-03-05 09:07:12|销售|FALSE");
  EXPECT_EQ(saleRows(), (QStringList{
                            QStringLiteral("10001|AB1|甲|4|6|0.0000||2|2.0000") + tail,
                            QStringLiteral("10001|6901|可乐|2|3|0.0000||1|1.0000") + tail,
                            QStringLiteral("10001|AB1|甲|2|3|0.0000||1|1.0000") + tail,
                        }));
  RecordSet stock = db.query("SELECT 库存数量 FROM 库存管理 ORDER BY ID");
  // AB1 and ab1 both lose 2 + 1 = 3, leaving 7 each; 6901 loses 1.
  EXPECT_EQ((QStringList{stock.cell(0, 0), stock.cell(1, 0), stock.cell(2, 0)}), (QStringList{"7", "19", "7"}));
}

TEST_F(SaleRecording, ACartOfMoreCodesThanOneStatementTakesIsRecordedWhole) {
  {
    // All 1200 goods rows are inserted in one transaction, committed before the sale.
    Transaction tx(db);
    for (int i = 0; i < 1200; ++i) addGoods(QStringLiteral("69%1").arg(i, 5, 10, QLatin1Char('0')), "x", 1, 2, 100);
    ASSERT_TRUE(tx.commit());
  }
  // The cart lists the codes in reverse, so the first stored row being 6901199 shows rows follow
  // cart order.
  for (int i = 0; i < 1200; ++i) addToCart(QStringLiteral("69%1").arg(1199 - i, 5, 10, QLatin1Char('0')), "x", "2", "", "3", "6");
  ASSERT_TRUE(record("7200"));
  // Each line stores 进货价 1 × 3 = 3 and leaves stock 100 − 3 = 97.
  EXPECT_EQ(scalar("SELECT count(*) FROM 销售数据 WHERE 进货价=3"), "1200");
  EXPECT_EQ(scalar("SELECT count(*) FROM 库存管理 WHERE 库存数量=97"), "1200");
  EXPECT_EQ(saleRows().first().section('|', 1, 1), "6901199");
}

TEST_F(SaleRecording, AFailurePartWayKeepsNothingAndAllowsAnotherTry) {
  // Each trigger aborts one step: the second sale row, the counter update, the points update, or
  // the stock update for 6902.
  const struct {
    const char* where;
    QString trigger;
  } cases[] = {
      {"second row", "BEFORE INSERT ON 销售数据 WHEN (SELECT COUNT(*) FROM 销售数据) >= 1"},
      {"counter", "BEFORE UPDATE ON 销售小票号"},
      {"points", "BEFORE UPDATE ON 会员信息"},
      {"second stock update", "BEFORE UPDATE ON 库存管理 WHEN OLD.商品编码 = '6902'"},
  };
  addGoods("6901", QStringLiteral("可乐"), 2, 3, 20);
  addGoods("6902", QStringLiteral("面包"), 4, 6, 20);
  addMember("12345678", QStringLiteral("张三"), 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // Messages, print jobs and the cart are emptied so each case starts from the same state.
    messages->shown.clear();
    printer->jobs.clear();
    ListClear(main->ui.超级列表框1);
    addToCart("6901", QStringLiteral("可乐"), "3", "", "2", "6");
    addToCart("6902", QStringLiteral("面包"), "6", "", "1", "6");
    chooseMember("12345678", QStringLiteral("张三"), "5");
    ctx->salePoints = "110";
    ctx->lastReceiptText = "an older sale";
    const QStringList cartBefore = cart();
    refuse(c.trigger);

    // Whichever step fails, one error message shows and every table, label, box and context field
    // keeps its earlier value, with no print job.
    EXPECT_FALSE(record("12"));
    ASSERT_EQ(messages->texts(), QStringList{Failed});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(saleRows().isEmpty());
    EXPECT_EQ(counter(), "10000");
    EXPECT_EQ(stockOf("6901"), "20");
    EXPECT_EQ(stockOf("6902"), "20");
    EXPECT_EQ(pointsOf("12345678"), "5.0000");
    EXPECT_EQ(cart(), cartBefore);
    EXPECT_EQ(main->ui.标签EX12->text(), "12345678");
    EXPECT_EQ(main->ui.标签EX10->text(), QStringLiteral("张三"));
    EXPECT_EQ(main->ui.编辑框EX5->text(), "10001");
    EXPECT_EQ(ctx->salePoints, "110");
    EXPECT_EQ(ctx->lastReceiptText, "an older sale");
    EXPECT_TRUE(printer->jobs.isEmpty());

    // The cause gone, the same cart goes through, with a receipt of this try alone.
    ASSERT_TRUE(db.execute("DROP TRIGGER refuse"));
    // Without the trigger the same cart succeeds; points become 5 + 12 / 110 ≈ 5.11.
    ASSERT_TRUE(record("12"));
    EXPECT_EQ(saleRows().size(), 2);
    EXPECT_EQ(counter(), "10001");
    EXPECT_EQ(stockOf("6901"), "18");
    EXPECT_EQ(stockOf("6902"), "19");
    EXPECT_EQ(pointsOf("12345678"), "5.1100");
    EXPECT_EQ(receiptLines().mid(9, 5),
              (QStringList{QStringLiteral("可乐"), "6901" + blanks(14) + "2" + blanks(9) + "6", QStringLiteral("面包"),
                           "6902" + blanks(14) + "1" + blanks(9) + "6", ""}));
    ASSERT_EQ(printer->jobs.size(), 1);

    // Back to the state before this case.
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10000"));
    ASSERT_TRUE(db.execute("UPDATE 库存管理 SET 库存数量=20"));
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=5"));
    main->ui.编辑框EX5->setText("10001");
  }
}

TEST_F(SaleRecording, TextsFromTheDataReachThePrinterWithoutControlCharacters) {
  // ESC p 0 25 25 opens the cash drawer; GS V cuts the paper; ESC @ resets the printer.
  const QString drawer = QString::fromUtf8("\x1bp") + QChar(0) + QString::fromUtf8("\x19\x19");
  addGoods("6901", drawer + QStringLiteral("可乐"), 1, 3, 10);
  addGoods("69\x1d""V02", QStringLiteral("面包\r\n"), 1, 6, 10);
  addMember("12345678", QStringLiteral("张\x7f三"), 5);
  setSetting("店铺名字", SqlValue::text(QStringLiteral("\x1b@岚禾小店")));
  ctx->settings.receiptWebAddress = QStringLiteral("www.example.com\n\x1bp");
  main->ui.标签EX16->setText(QStringLiteral("系统\t管理员"));
  addToCart("6901", drawer + QStringLiteral("可乐"), "3", "", "1", "3");
  addToCart("69\x1d""V02", QStringLiteral("面包"), "6", "", "2", "12");
  chooseMember("12345678", QStringLiteral("张\x7f三"), "5.0000");
  ctx->salePoints = "110";

  ASSERT_TRUE(record("15"));
  ASSERT_EQ(printer->jobs.size(), 1);
  const QByteArray bytes = printer->jobs[0].first;
  // Only the layout's own line ends: every control byte is a CR followed by LF.
  int lineEnds = 0;
  // Every byte below 0x20, and 0x7F, must be part of a CR LF pair; GBK's multibyte characters use
  // bytes above 0x7F.
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++lineEnds;
      ++i;
      continue;
    }
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte) << " at " << i;
  }
  // 26 line ends give 27 lines: 25 for one goods plus 2 for the second.
  EXPECT_EQ(lineEnds, 26);
  const QStringList lines = GbkToText(bytes).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 27);
  // The escape is removed before padding, so the 5-character name gets 16 − 5 = 11 blanks.
  EXPECT_EQ(lines[0], blanks(11) + QStringLiteral("@岚禾小店"));
  // The drawer sequence leaves only its printable p, and the GS character drops out of the code.
  EXPECT_EQ(lines.mid(9, 4), (QStringList{QStringLiteral("p可乐"), "6901" + blanks(14) + "1" + blanks(9) + "3",
                                          QStringLiteral("面包"), "69V02" + blanks(13) + "2" + blanks(9) + "12"}));
  EXPECT_TRUE(lines.contains(QStringLiteral("会员卡姓名：张三")));
  EXPECT_TRUE(lines.contains(QStringLiteral("营业员：系统管理员")));
  EXPECT_TRUE(lines.contains(blanks(7) + "www.example.comp"));
  // The reprint keeps the same clean text; the data keep what was typed.
  EXPECT_EQ(TextToGbk(ctx->lastReceiptText), bytes);
  EXPECT_EQ(saleRows()[0].section('|', 2, 2), drawer + QStringLiteral("可乐"));
}

TEST_F(SaleRecording, WithoutADefaultPrinterTheReceiptGoesWhereThePrintDialogSays) {
  addGoods("6901", QStringLiteral("矿泉水"), 1, 2, 10);
  // Without a default destination each recording shows the print dialog and prints where it
  // points.
  printer->defaultDestination = false;
  addToCart("6901", QStringLiteral("矿泉水"), "2", "", "1", "2");
  ASSERT_TRUE(record("2"));
  EXPECT_EQ(printer->dialogs, 1);
  ASSERT_EQ(printer->jobs.size(), 1);
  EXPECT_EQ(printer->jobs[0].second, "receipt-printer");
  EXPECT_EQ(printer->jobs[0].first, TextToGbk(ctx->lastReceiptText));

  // Cancel in the dialog prints nothing; the sale stands all the same.
  printer->chosen.reset();
  addToCart("6901", QStringLiteral("矿泉水"), "2", "", "1", "2");
  ASSERT_TRUE(record("2"));
  EXPECT_EQ(printer->dialogs, 2);
  EXPECT_EQ(printer->jobs.size(), 1);
  EXPECT_EQ(saleRows().size(), 2);
  EXPECT_TRUE(messages->shown.isEmpty());

  // With a default printer no dialog is shown.
  printer->defaultDestination = true;
  addToCart("6901", QStringLiteral("矿泉水"), "2", "", "1", "2");
  ASSERT_TRUE(record("2"));
  EXPECT_EQ(printer->dialogs, 2);
  ASSERT_EQ(printer->jobs.size(), 2);
  EXPECT_EQ(printer->jobs[1].second, "");
}

// A second copy of the program on the same data file: its own context, connection and main window.
class SecondTill {
 public:
  // Gives the copy its own message box, window service, clock, printer, HTTP, shell and
  // process-list objects, logs in the same staff and opens the fixture's data file.
  SecondTill(const AppSettings& settings, const LoggedInStaff& staff) : ctx(settings) {
    ctx.setMessages(std::make_unique<FakeMessageBox>());
    ctx.setWindows(std::make_unique<FakeWindowService>(ctx));
    ctx.setClock(std::make_unique<FakeClock>());
    ctx.setPrinter(std::make_unique<FakePrinter>());
    ctx.setHttp(std::make_unique<FakeHttp>());
    ctx.setShell(std::make_unique<FakeShell>());
    ctx.setProcesses(std::make_unique<FakeProcessList>());
    registerWindows(ctx);
    ctx.loggedIn = staff;
    ctx.currentOperatorAccount = staff.account;
    // If the file does not open, main stays null, which the test asserts against.
    if (!ctx.db.open(DataFilePath(settings), settings.databasePassword)) return;
    ctx.windows().open(QStringLiteral("主窗口"), false);
    main = ctx.mainWindow;
    if (main) main->showLoggedInStaff(staff.name, staff.account);
  }
  // QPointer reads null once the window is gone, and deleting null does nothing.
  ~SecondTill() { delete main.data(); }

  AppContext ctx;
  QPointer<主窗口> main;
};

TEST_F(SaleRecording, TwoTillsOnOneDataFileNeverShareAReceiptNumber) {
  addGoods("6901", QStringLiteral("矿泉水"), 1, 2, 100);
  SecondTill other(settings, ctx->loggedIn);
  ASSERT_NE(other.main, nullptr);
  // Both show the same next number before either sells.
  ASSERT_EQ(main->ui.编辑框EX5->text(), "10001");
  ASSERT_EQ(other.main->ui.编辑框EX5->text(), "10001");

  // Sells one item of 6901 on the given till, with the payable 2.
  const auto sellOn = [](AppContext& till, 主窗口* window) {
    ListInsertRow(window->ui.超级列表框1, {"6901", QStringLiteral("矿泉水"), "2", "", "1", "100", "2"});
    return recordSale(till, {QStringLiteral("2"), QStringLiteral("现金支付")}, window);
  };
  ASSERT_TRUE(sellOn(*ctx, main));
  EXPECT_EQ(main->ui.编辑框EX5->text(), "10002");
  // The other till's box is out of date; its sale still takes the next free number.
  ASSERT_TRUE(sellOn(other.ctx, other.main));
  // The other box still read 10001, yet its sale took 10002 from the stored counter and now offers
  // 10003.
  EXPECT_EQ(other.main->ui.编辑框EX5->text(), "10003");
  ASSERT_TRUE(sellOn(*ctx, main));
  EXPECT_EQ(main->ui.编辑框EX5->text(), "10004");

  EXPECT_EQ(scalar("SELECT group_concat(销售小票号) FROM 销售数据"), "10001,10002,10003");
  EXPECT_EQ(counter(), "10003");
  // Three sales of one each: 100 − 3 = 97.
  EXPECT_EQ(stockOf("6901"), "97");
  // Each receipt names the number its sale was stored under.
  EXPECT_EQ(receiptLines().value(2), QStringLiteral("销售小票：10003"));
  EXPECT_EQ(other.ctx.lastReceiptText.split("\r\n").value(2), QStringLiteral("销售小票：10002"));
}

}  // namespace
