/*
 * Drives the retail returns window through its fixture: each test seeds the goods, member,
 * settings and sales tables with SQL, opens the window, types a receipt number, presses the query
 * button, then presses the return button and checks the messages, the list and the tables
 * afterwards. The helpers write sale rows in the shape a recorded sale leaves them, and read
 * return rows back as pipe-joined text, so expected rows are compared as whole strings. The tests
 * fix an order: stock and already-returned checks come before the confirmation question, the
 * points check comes after it, and the writes of one return are kept or undone together.
 */
#include <QHeaderView>
#include <QTreeWidget>

#include "pos/returns_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("零售退换货窗口");

// A message the window is expected to show: its UTF-8 text and its icon. expectShown derives the
// title and buttons it must have from the icon.
struct Shown {
  const char* text;
  MessageIcon icon;
};

// The confirmation asked before a return is written; clickReturn queues the answer to it.
const Shown Question = {"是否操作零售退货？", MessageIcon::Question};
const Shown Done = {"零售退货，操作成功", MessageIcon::None};
const Shown RecordFailed = {"未知原因，数据库记录失败", MessageIcon::Error};
const Shown AlreadyReturned = {"本商品已进行退货处理，不能重复退货", MessageIcon::Error};
const Shown TooFewPoints = {"对不起，账户积分较少，不能用于退货抵扣，请联系管理员", MessageIcon::Error};

// One 销售数据 row as a recorded sale leaves it (进货价 and 销售价 are line totals).
struct SaleRow {
  int receipt;
  const char* code;
  const char* name;
  int cost;
  int price;
  // Written through SqlValue::single, so a value such as 1.60000038147 is stored as its nearest
  // float, like profit.
  double discount;
  int quantity;
  double profit;
  // When left empty, card and member are written as NULL rather than as empty text.
  const char* card = "";
  const char* member = "";
};

// Fixture for the returns window. It seeds the tables the window reads, drives its query and
// return buttons, and reads back the rows, stock and points that a return changes.
class ReturnsWindow : public WindowTest {
 protected:
  零售退换货窗口* open() { return openWindow<零售退换货窗口>(WindowName); }

  // Every goods row gets cost 5, price 8 and a fixed update time. Only code, name and stock vary,
  // because the return compares code and name and puts quantities back into stock.
  void addGoods(const QString& code, const QString& name, int stock) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, "
                                          "最新更新时间) VALUES (?, ?, 5, 8, ?, '正常', '2024-03-01 08:00:00')"),
                           {SqlValue::text(code), SqlValue::text(name), SqlValue::integer(stock)}))
        << db.lastError().toStdString();
  }
  // Points go in as a single-precision float, the same as the sale's discount and profit.
  void addMember(const QString& card, const QString& name, double points) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分) VALUES (?, ?, ?)"),
                           {SqlValue::text(card), SqlValue::text(name), SqlValue::single(static_cast<float>(points))}))
        << db.lastError().toStdString();
  }
  // Every row gets 折扣文本 '9', seller admin, cash payment and a fixed time. The way and returned
  // arguments let a test plant a return row that the window must recognise.
  void addSale(const SaleRow& r, const QString& way = QStringLiteral("销售"), bool returned = false) {
    const QString card = QString::fromUtf8(r.card);
    ASSERT_TRUE(db.execute(
        QStringLiteral("INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 折扣金额, 折扣文本, 销售数量, "
                       "利润, 会员卡号, 会员姓名, 销售员, 支付方式, 操作时间, 操作方式, 零售退货) "
                       "VALUES (?, ?, ?, ?, ?, ?, '9', ?, ?, ?, ?, 'admin', '现金', '2024-03-01 10:20:30', ?, ?)"),
        {SqlValue::integer(r.receipt), SqlValue::text(QString::fromUtf8(r.code)), SqlValue::text(QString::fromUtf8(r.name)),
         SqlValue::integer(r.cost), SqlValue::integer(r.price), SqlValue::single(static_cast<float>(r.discount)),
         SqlValue::integer(r.quantity), SqlValue::single(static_cast<float>(r.profit)),
         card.isEmpty() ? SqlValue::null() : SqlValue::text(card),
         card.isEmpty() ? SqlValue::null() : SqlValue::text(QString::fromUtf8(r.member)), SqlValue::text(way),
         SqlValue::yesNo(returned)}))
        << db.lastError().toStdString();
  }
  // Updates every row of 综合设置: the points switch and the rate by which the points base is divided.
  void setPoints(bool enabled, const QString& rate) {
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 综合设置 SET 开启消费积分=?, 会员积分设置=?"),
                           {SqlValue::yesNo(enabled), SqlValue::number(rate)}));
  }

  QString stockOf(const QString& code) {
    return scalar(QStringLiteral("SELECT 库存数量 FROM 库存管理 WHERE 商品编码=?"), {SqlValue::text(code)});
  }
  // Both values are read back as text through scalar, so points compare in their printed form,
  // e.g. 10.0000.
  QString pointsOf(const QString& card) {
    return scalar(QStringLiteral("SELECT 会员积分 FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
  }
  // The return rows written, "receipt|code|name|cost|price|discount|rate text|quantity|profit|card|member|
  // seller|payment|time|way|returned".
  QStringList returnRows() {
    QStringList out;
    // Sorting by ID gives the list comparisons a fixed order.
    RecordSet rs = db.query(QStringLiteral("SELECT * FROM 销售数据 WHERE 操作方式='退货' ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      QStringList cells;
      // A NULL cell reads as empty text, which is why a missing card and the unset 折扣文本 both
      // appear as empty fields.
      for (const char* c : {"销售小票号", "商品编码", "商品名称", "进货价", "销售价", "折扣金额", "折扣文本", "销售数量",
                            "利润", "会员卡号", "会员姓名", "销售员", "支付方式", "操作时间", "操作方式", "零售退货"})
        cells << rs.text(QString::fromUtf8(c));
      out << cells.join('|');
    }
    return out;
  }
  // The box is cleared first so the typed number never appends to an earlier one. Typing an empty
  // string leaves the box empty, which the empty-input case relies on.
  void query(零售退换货窗口* w, const QString& receipt) {
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, receipt);
    w->ui.按钮1->click();
  }
  // With answerYes false no answer is queued; the no-answer test expects the question to count as
  // No then.
  void clickReturn(零售退换货窗口* w, bool answerYes = true) {
    if (answerYes) messages->answer(AnswerYes);
    w->ui.按钮2->click();
  }

  // The texts are asserted as one list first, so a missing or extra message stops the test before
  // shown[i] is indexed.
  void expectShown(const QList<Shown>& expected) {
    QStringList texts;
    for (const Shown& s : expected) texts << QString::fromUtf8(s.text);
    ASSERT_EQ(messages->texts(), texts);
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const ShownMessage& m = messages->shown[i];
      EXPECT_EQ(m.icon, expected[i].icon) << expected[i].text;
      EXPECT_EQ(m.title, QString::fromUtf8("信息：")) << expected[i].text;
      // Only the question offers Yes/No; every other message must offer OK alone.
      EXPECT_EQ(m.buttons, m.icon == MessageIcon::Question ? MessageButtons::YesNo : MessageButtons::Ok);
    }
  }
  // The state the window is left in after a return, after a No, after a points refusal and after
  // an already-returned refusal.
  void expectCleared(零售退换货窗口* w) {
    EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
    EXPECT_EQ(w->ui.编辑框1->text(), "");
  }

  // A receipt of two goods, one of them with a discount, sold to member C001.
  void addMemberReceipt() {
    // Stocks of 10 and 4, so a full return leaves 12 and 5. The member starts with 10 points.
    addGoods("1001", QString::fromUtf8("矿泉水"), 10);
    addGoods("1002", QString::fromUtf8("面包"), 4);
    addMember("C001", QString::fromUtf8("张三"), 10);
    // Price 30 less discount 1.5 and price 80 less 0 give the points base of 109 used by the
    // points tests.
    addSale({10001, "1001", "矿泉水", 10, 30, 1.5, 2, 18.5, "C001", "张三"});
    addSale({10001, "1002", "面包", 50, 80, 0, 1, 30, "C001", "张三"});
  }
};

TEST_F(ReturnsWindow, OpensEmptyWithItsControls) {
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(964, 713));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签2, "查询条件："}, {w->ui.透明标签1, "输入查询的数据："}, {w->ui.按钮1, "查询"},
      {w->ui.按钮2, "零售退货"},       {w->ui.编辑框1, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  // The condition box offers only the receipt number and cannot be typed into.
  EXPECT_EQ(w->ui.组合框1->count(), 1);
  EXPECT_EQ(w->ui.组合框1->currentText(), QString::fromUtf8("销售小票号"));
  EXPECT_FALSE(w->ui.组合框1->isEditable());

  QTreeWidget* list = w->ui.超级列表框1;
  // Sixteen columns, ID first and an unnamed one last. The listRows strings later carry all
  // sixteen cells joined with '|'.
  const QStringList headers = {"ID",   "销售小票号", "商品编码", "商品名称", "进货价",   "销售价",   "折扣金额", "销售数量",
                               "利润", "会员卡号",   "会员姓名", "销售员",   "支付方式", "操作时间", "操作方式", ""};
  const QList<int> widths = {100, 150, 100, 200, 100, 100, 100, 100, 100, 200, 100, 100, 100, 200, 100, 50};
  ASSERT_EQ(list->columnCount(), headers.size());
  for (int c = 0; c < headers.size(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), headers[c]) << c;
    EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "returns_window");
}

TEST_F(ReturnsWindow, QueryRefusalsAndFailures) {
  addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  addSale({10001, "1001", "矿泉水", 10, 30, 1.5, 2, 18.5});
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  // A first successful query fills the list, so each case can show whether a failed query keeps
  // the list or drops it.
  query(w, "10001");
  ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 1);
  const QStringList shown = listRows(w->ui.超级列表框1);

  const struct {
    const char* typed;
    Shown message;
    bool listKept;
  } cases[] = {
      {"", {"请输入销售小票号码", MessageIcon::Error}, true},
      // A receipt number that is no plain number never reaches the statement as text.
      {"5-3", {"未知原因查询失败，请稍后再试", MessageIcon::Error}, true},
      {"10001 OR 1=1", {"未知原因查询失败，请稍后再试", MessageIcon::Error}, true},
      {"99999", {"没有查找到相关信息", MessageIcon::Error}, false},
  };
  // Only an unknown number clears the list; empty or non-numeric input leaves the earlier result
  // on screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->shown.clear();
    query(w, QString::fromUtf8(c.typed));
    expectShown({c.message});
    EXPECT_EQ(listRows(w->ui.超级列表框1), c.listKept ? shown : QStringList());
  }
}

TEST_F(ReturnsWindow, ListsTheReceiptAsStoredAndMasksWhatTheStaffMayNotSee) {
  addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  addSale({10001, "1001", "矿泉水", 10, 30, 1.5, 2, 18.5, "C001", "张三"});
  addSale({10002, "1001", "矿泉水", 5, 8, 0, 1, 3});
  const struct {
    const char* account;
    QStringList rights;
    const char* cost;
    const char* profit;
  } cases[] = {
      {"admin", {}, "10", "18.5000"},
      {"clerk", {}, "***", "***"},
      {"buyer", {"进货价"}, "10", "***"},
      {"boss", {"利润查看"}, "***", "18.5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    if (QString::fromUtf8(c.account) != "admin") addStaff(c.account, c.account, "pw", c.rights);
    logInAs(c.account);
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    EXPECT_TRUE(messages->shown.isEmpty());
    // The ID comes from the database, so the expected row uses the actual value.
    const QString id = scalar("SELECT ID FROM 销售数据 WHERE 销售小票号=10001");
    // Only receipt 10001 is listed. Discount and profit show four decimals, while integer amounts
    // show plainly.
    EXPECT_EQ(listRows(w->ui.超级列表框1),
              QStringList{QString::fromUtf8("%1|10001|1001|矿泉水|%2|30|1.5000|2|%3|C001|张三|admin|现金|"
                                            "2024-03-01 10:20:30|销售|")
                              .arg(id, QString::fromUtf8(c.cost), QString::fromUtf8(c.profit))});
    if (QString::fromUtf8(c.account) == "clerk") savePicture(w, "returns_window_masked");
    w->close();
  }
}

TEST_F(ReturnsWindow, AReturnCancelsTheStoredSaleExactlyWhateverTheClerkMaySee) {
  // 1.60000038147 is the discount of 12.6 at 9折 rounded to 11: the list shows it as 1.6000.
  const SaleRow sold[] = {
      {10001, "1001", "矿泉水", 10, 30, 1.5, 2, 18.5},
      {10001, "1002", "苹果", 10, 13, 1.60000038147, 1, 1.39999961853},
  };
  // Runs once as a clerk holding the 零售退货 right and once as admin. The stored return must be the
  // same even though the clerk's list masks cost and profit.
  const struct {
    const char* account;
    QStringList rights;
  } clerks[] = {{"clerk", {"零售退货"}}, {"admin", {}}};
  for (const auto& clerk : clerks) {
    SCOPED_TRACE(clerk.account);
    // Both tables are emptied on each pass, so the second pass starts from the same stock and sale
    // rows.
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    messages->shown.clear();
    if (QString::fromUtf8(clerk.account) != "admin") addStaff(clerk.account, QString::fromUtf8("店员"), "pw", clerk.rights);
    logInAs(clerk.account);
    addGoods("1001", QString::fromUtf8("矿泉水"), 10);
    addGoods("1002", QString::fromUtf8("苹果"), 10);
    for (const SaleRow& row : sold) addSale(row);
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    clickReturn(w);
    expectShown({Question, Done});
    // Each return row negates cost, price, discount, quantity and profit, and leaves 折扣文本 unset.
    // It keeps seller and payment from the sale row, so it shows admin even when the clerk
    // returns. Its time differs from the sale's, so the time is not copied.
    EXPECT_EQ(returnRows(),
              (QStringList{QString::fromUtf8("10001|1001|矿泉水|-10|-30|-1.5000||-2|-18.5000|||admin|现金|"
                                             "2024-03-05 09:07:12|退货|TRUE"),
                           QString::fromUtf8("10001|1002|苹果|-10|-13|-1.6000||-1|-1.4000|||admin|现金|"
                                             "2024-03-05 09:07:12|退货|TRUE")}));
    // Every amount of the sale and its return adds up to nothing, to the last bit.
    for (const char* column : {"进货价", "销售价", "折扣金额", "销售数量", "利润"})
      EXPECT_EQ(scalar(QStringLiteral("SELECT sum(\"%1\")=0 AND count(*)=4 FROM 销售数据 WHERE 销售小票号=10001")
                           .arg(QString::fromUtf8(column))),
                "1")
          << column;
    // Quantities go back into stock: 10 + 2 and 10 + 1.
    EXPECT_EQ(stockOf("1001"), "12");
    EXPECT_EQ(stockOf("1002"), "11");
    w->close();
  }
}

TEST_F(ReturnsWindow, GoodsWithNamesLongerThanTheSaleKeepsCanBeReturned) {
  const QString longName = QString(60, QChar(0x996D));  // 60 × 饭; the sale kept 50
  addGoods("1001", longName, 10);
  ASSERT_TRUE(db.execute(
      QStringLiteral("INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 折扣金额, 销售数量, 利润, 销售员, "
                     "支付方式, 操作时间, 操作方式, 零售退货) VALUES (10001, '1001', ?, 5, 8, 0, 1, 3, 'admin', '现金', "
                     "'2024-03-01 10:20:30', '销售', 0)"),
      {SqlValue::text(longName.left(50))}));
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  clickReturn(w);
  expectShown({Question, Done});
  ASSERT_EQ(returnRows().size(), 1);
  // The return keeps the 50 characters stored with the sale, not the goods' current 60.
  EXPECT_TRUE(returnRows()[0].startsWith("10001|1001|" + longName.left(50) + "|-5|-8|")) << returnRows()[0].toStdString();
  EXPECT_EQ(stockOf("1001"), "11");

  // A name changed within its first 50 characters still blocks the return.
  ASSERT_TRUE(db.execute("DELETE FROM 销售数据 WHERE 操作方式='退货'"));
  // Changing only the first character keeps the length but breaks the match on the stored prefix.
  ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 库存管理 SET 商品名称=?"),
                         {SqlValue::text(QStringLiteral("米") + longName.mid(1))}));
  messages->shown.clear();
  query(w, "10001");
  // No answer is queued: the mismatch is reported before the question is asked.
  w->ui.按钮2->click();
  expectShown({{"库存信息与购买信息不相符，不能操作退货", MessageIcon::Error}});
  EXPECT_TRUE(returnRows().isEmpty());
}

TEST_F(ReturnsWindow, ReceiptWithoutCardIsReturnedWithoutTouchingPoints) {
  // Points are on, yet with no card on the receipt, no member's points change.
  setPoints(true, "100");
  addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  addGoods("2002", QString::fromUtf8("赠品"), 0);
  addMember("C001", QString::fromUtf8("张三"), 10);
  addSale({10001, "1001", "矿泉水", 10, 30, 1.5, 2, 18.5});
  // A free line: every amount is 0, returned as minus zero and stored as 0.
  addSale({10001, "2002", "赠品", 0, 0, 0, 3, 0});
  addSale({10002, "1001", "矿泉水", 5, 8, 0, 1, 3});
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 2);
  clickReturn(w);
  expectShown({Question, Done});
  expectCleared(w);
  EXPECT_EQ(returnRows(),
            (QStringList{QString::fromUtf8("10001|1001|矿泉水|-10|-30|-1.5000||-2|-18.5000|||admin|现金|"
                                           "2024-03-05 09:07:12|退货|TRUE"),
                         QString::fromUtf8("10001|2002|赠品|0|0|0.0000||-3|0.0000|||admin|现金|"
                                           "2024-03-05 09:07:12|退货|TRUE")}));
  // Card, member and 折扣文本 are NULL on both return rows, not empty text.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 销售数据 WHERE 操作方式='退货' AND 会员卡号 IS NULL "
                                  "AND 会员姓名 IS NULL AND 折扣文本 IS NULL")),
            "2");
  // Negating 0 must not store a real minus zero; the free line's cost stays the integer 0.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 销售数据 WHERE 操作方式='退货' AND 进货价=0 AND "
                                  "typeof(进货价)='integer' AND 商品编码='2002'")),
            "1");
  EXPECT_EQ(stockOf("1001"), "12");
  // The free line's 3 go back onto a stock of 0.
  EXPECT_EQ(stockOf("2002"), "3");
  EXPECT_EQ(pointsOf("C001"), "10.0000");
  // The other receipt is untouched.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 销售数据 WHERE 销售小票号=10002")), "1");
}

TEST_F(ReturnsWindow, MemberReturnTakesBackThePointsOfItsAmountsWhenPointsAreOn) {
  // Points base: (30 - 1) + (80 - 0) = 109, the discount's decimals cut.
  const struct {
    bool enabled;
    const char* rate;
    const char* pointsAfter;
  } cases[] = {
      {true, "100", "8.9100"},   // 109 / 100 = 1.09
      {true, "110", "9.0100"},   // 109 / 110 = 0.990909… rounded to 0.99
      {false, "100", "10.0000"},  // points off: nothing taken back
      {true, "0", "10.0000"},     // a rate of 0 earned nothing: nothing to take back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.rate);
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    ASSERT_TRUE(db.execute("DELETE FROM 会员信息"));
    messages->shown.clear();
    setPoints(c.enabled, c.rate);
    addMemberReceipt();
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    clickReturn(w);
    expectShown({Question, Done});
    expectCleared(w);
    EXPECT_EQ(pointsOf("C001"), QString::fromUtf8(c.pointsAfter));
    EXPECT_EQ(returnRows(),
              (QStringList{QString::fromUtf8("10001|1001|矿泉水|-10|-30|-1.5000||-2|-18.5000|C001|张三|admin|现金|"
                                             "2024-03-05 09:07:12|退货|TRUE"),
                           QString::fromUtf8("10001|1002|面包|-50|-80|0.0000||-1|-30.0000|C001|张三|admin|现金|"
                                             "2024-03-05 09:07:12|退货|TRUE")}));
    // Stock goes back whether or not points were taken.
    EXPECT_EQ(stockOf("1001"), "12");
    EXPECT_EQ(stockOf("1002"), "5");
    w->close();
  }
}

TEST_F(ReturnsWindow, TooFewPointsRefusesBeforeAnythingIsWritten) {
  setPoints(true, "100");
  addMemberReceipt();
  const struct {
    const char* name;
    const char* setup;
  } cases[] = {
      {"points below the deduction", "UPDATE 会员信息 SET 会员积分=1.08"},
      {"member gone", "DELETE FROM 会员信息"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db.execute(QString::fromUtf8(c.setup)));
    // The check compares with the value before the click, not a constant, because the second case
    // has no member row.
    const QString pointsBefore = pointsOf("C001");
    messages->shown.clear();
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    clickReturn(w);
    // The points refusal follows the question, and it empties the window, unlike a stock refusal.
    expectShown({Question, TooFewPoints});
    expectCleared(w);
    EXPECT_TRUE(returnRows().isEmpty());
    EXPECT_EQ(pointsOf("C001"), pointsBefore);
    EXPECT_EQ(stockOf("1001"), "10");
    EXPECT_EQ(stockOf("1002"), "4");
    w->close();
  }
}

TEST_F(ReturnsWindow, NothingToTakeBackNeedsNoMember) {
  const struct {
    const char* name;
    const char* rate;
    SaleRow sale;
  } cases[] = {
      {"rate of 0", "0", {10001, "1001", "矿泉水", 10, 30, 0, 1, 20, "C404", "李四"}},
      {"free goods", "100", {10001, "1001", "矿泉水", 0, 0, 0, 1, 0, "C404", "李四"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    messages->shown.clear();
    setPoints(true, c.rate);
    addGoods("1001", QString::fromUtf8("矿泉水"), 10);
    // The card's member has been deleted since the sale.
    addSale(c.sale);
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    clickReturn(w);
    expectShown({Question, Done});
    EXPECT_EQ(returnRows().size(), 1);
    EXPECT_EQ(stockOf("1001"), "11");
    w->close();
  }
}

TEST_F(ReturnsWindow, ExactlyEnoughPointsIsAccepted) {
  setPoints(true, "100");
  addMemberReceipt();
  // Points equal to the 1.09 deduction are enough, and the balance ends at exactly 0.
  ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=1.09"));
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  clickReturn(w);
  expectShown({Question, Done});
  EXPECT_EQ(pointsOf("C001"), "0.0000");
}

TEST_F(ReturnsWindow, AReturnedReceiptCannotBeReturnedAgain) {
  setPoints(true, "100");
  addMemberReceipt();
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  clickReturn(w);
  expectShown({Question, Done});
  ASSERT_EQ(pointsOf("C001"), "8.9100");

  // The receipt now lists its sale rows and its return rows.
  messages->shown.clear();
  query(w, "10001");
  // Column 14 is 操作方式: the two sale rows followed by the two return rows just written.
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 14),
            (QStringList{QString::fromUtf8("销售"), QString::fromUtf8("销售"), QString::fromUtf8("退货"),
                         QString::fromUtf8("退货")}));
  clickReturn(w);
  // Refused before the question is asked, and the window is emptied.
  expectShown({AlreadyReturned});
  expectCleared(w);
  // The refusal used up the mark: the empty list now asks for a receipt.
  messages->shown.clear();
  clickReturn(w);
  expectShown({{"请输入销售小票号，获取信息后，再操作零售退货", MessageIcon::Error}});
  // Neither refused click wrote anything more: the stock stays at 10 + 2 and the points at 8.91.
  EXPECT_EQ(returnRows().size(), 2);
  EXPECT_EQ(pointsOf("C001"), "8.9100");
  EXPECT_EQ(stockOf("1001"), "12");
}

TEST_F(ReturnsWindow, AnUnreturnedReceiptQueriedAfterAReturnedOneCanBeReturned) {
  addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  // Receipt 10001 already has a planted return row with the returned flag set. 10002 and 10003 are
  // plain sales.
  addSale({10001, "1001", "矿泉水", 10, 30, 0, 2, 20});
  addSale({10001, "1001", "矿泉水", -10, -30, 0, -2, -20}, QString::fromUtf8("退货"), true);
  addSale({10002, "1001", "矿泉水", 5, 8, 0, 1, 3});
  addSale({10003, "1001", "矿泉水", 5, 8, 0, 3, 3});

  // In the same window, without pressing the button in between.
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  // Querying 10002 after the returned receipt must not carry the refusal over, or this return
  // would be turned down.
  query(w, "10002");
  clickReturn(w);
  expectShown({Question, Done});
  EXPECT_EQ(stockOf("1001"), "11");

  // And after closing and reopening the window.
  query(w, "10001");
  w->close();
  messages->shown.clear();
  w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10003");
  clickReturn(w);
  expectShown({Question, Done});
  // 11 + 3 after the second return.
  EXPECT_EQ(stockOf("1001"), "14");
  // ID>2 skips the planted return row, leaving only the two returns made here.
  EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(销售小票号) FROM 销售数据 WHERE 操作方式='退货' AND ID>2")),
            "10002,10003");
}

TEST_F(ReturnsWindow, ChangedStockBlocksTheReturnAndKeepsTheList) {
  setPoints(true, "100");
  const struct {
    const char* name;
    const char* change;
    Shown message;
  } cases[] = {
      {"goods deleted", "DELETE FROM 库存管理 WHERE 商品编码='1002'",
       {"库存没有该数据库信息，不能退货", MessageIcon::Error}},
      {"goods renamed", "UPDATE 库存管理 SET 商品名称='全麦面包' WHERE 商品编码='1002'",
       {"库存信息与购买信息不相符，不能操作退货", MessageIcon::Error}},
      // Of two goods rows with one code the last one counts.
      {"last of two renamed", "INSERT INTO 库存管理 (商品编码, 商品名称) VALUES ('1002', '旧面包')",
       {"库存信息与购买信息不相符，不能操作退货", MessageIcon::Error}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    ASSERT_TRUE(db.execute("DELETE FROM 会员信息"));
    addMemberReceipt();
    // The change comes after the sale rows are written, so the receipt still names the old goods.
    ASSERT_TRUE(db.execute(QString::fromUtf8(c.change)));
    messages->shown.clear();
    零售退换货窗口* w = open();
    ASSERT_NE(w, nullptr);
    query(w, "10001");
    const QStringList listed = listRows(w->ui.超级列表框1);
    // No answer is queued, because each stock refusal comes before the question.
    w->ui.按钮2->click();
    expectShown({c.message});
    // A stock refusal keeps both the list and the typed number.
    EXPECT_EQ(listRows(w->ui.超级列表框1), listed);
    EXPECT_EQ(w->ui.编辑框1->text(), "10001");
    EXPECT_TRUE(returnRows().isEmpty());
    EXPECT_EQ(pointsOf("C001"), "10.0000");
    // Nothing was put back even for 1001, whose goods are unchanged, so every row is checked
    // before any write.
    EXPECT_EQ(stockOf("1001"), "10");
    w->close();
  }
}

TEST_F(ReturnsWindow, AnsweringNoEmptiesTheWindowAndWritesNothing) {
  setPoints(true, "100");
  addMemberReceipt();
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  // With no answer queued, the question counts as No. The window empties as it does after a
  // return, and nothing is written.
  clickReturn(w, false);
  expectShown({Question});
  expectCleared(w);
  EXPECT_TRUE(returnRows().isEmpty());
  EXPECT_EQ(pointsOf("C001"), "10.0000");
  EXPECT_EQ(stockOf("1001"), "10");
  EXPECT_EQ(stockOf("1002"), "4");
}

TEST_F(ReturnsWindow, AFailurePartWayKeepsNothingAndCanBeTriedAgain) {
  setPoints(true, "100");
  addMemberReceipt();
  // Each trigger aborts one statement the return needs; anything the same return wrote before it
  // must be undone.
  const char* const refusals[] = {
      // The second row's stock cannot be put back.
      "CREATE TRIGGER refuse BEFORE UPDATE ON 库存管理 WHEN NEW.商品编码='1002' BEGIN SELECT RAISE(ABORT, 'x'); END",
      // The second return row cannot be written.
      "CREATE TRIGGER refuse BEFORE INSERT ON 销售数据 WHEN NEW.商品编码='1002' BEGIN SELECT RAISE(ABORT, 'x'); END",
      // The points cannot be taken back.
      "CREATE TRIGGER refuse BEFORE UPDATE ON 会员信息 BEGIN SELECT RAISE(ABORT, 'x'); END",
  };
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  const QStringList listed = listRows(w->ui.超级列表框1);
  // The list is kept after each failure, so every pass returns the same listed rows.
  for (const char* refusal : refusals) {
    SCOPED_TRACE(refusal);
    ASSERT_TRUE(db.execute(QString::fromUtf8(refusal)));
    messages->shown.clear();
    clickReturn(w);
    expectShown({Question, RecordFailed});
    EXPECT_EQ(listRows(w->ui.超级列表框1), listed);
    EXPECT_TRUE(returnRows().isEmpty());
    EXPECT_EQ(pointsOf("C001"), "10.0000");
    EXPECT_EQ(stockOf("1001"), "10");
    EXPECT_EQ(stockOf("1002"), "4");
    // The trigger is dropped on each pass so the next CREATE can reuse the name.
    ASSERT_TRUE(db.execute("DROP TRIGGER refuse"));
  }

  // Another click on the same list now returns it once.
  messages->shown.clear();
  // The list, never queried again, still returns in full: the failures left the window ready to
  // try again.
  clickReturn(w);
  expectShown({Question, Done});
  EXPECT_EQ(returnRows().size(), 2);
  EXPECT_EQ(pointsOf("C001"), "8.9100");
  EXPECT_EQ(stockOf("1001"), "12");
  // 12 and 5: the failed attempts put nothing back, and this one put each quantity back once.
  EXPECT_EQ(stockOf("1002"), "5");
}

TEST_F(ReturnsWindow, QuotesInStoredTextsAreReturnedAsTheyStand) {
  addGoods("O'1", QString::fromUtf8("Jack's 饼干"), 1);
  addMember("C'9", "O'Neil", 10);
  setPoints(true, "100");
  addSale({10001, "O'1", "Jack's 饼干", 10, 100, 0, 1, 90, "C'9", "O'Neil"});
  零售退换货窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w, "10001");
  clickReturn(w);
  expectShown({Question, Done});
  // Apostrophes in code, name, card and member come back unchanged in the return row.
  EXPECT_EQ(returnRows(), QStringList{QString::fromUtf8("10001|O'1|Jack's 饼干|-10|-100|0.0000||-1|-90.0000|C'9|"
                                                        "O'Neil|admin|现金|2024-03-05 09:07:12|退货|TRUE")});
  EXPECT_EQ(stockOf("O'1"), "2");
  // Base 100 − 0 = 100; at rate 100, one point is taken from 10.
  EXPECT_EQ(pointsOf("C'9"), "9.0000");
}

}  // namespace
