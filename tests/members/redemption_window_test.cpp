/*
 * Tests the member redemption window, which the main window opens for a sale that already has a
 * member. It looks up a points goods by code, asks for confirmation, then takes points from the
 * member and units from stock and writes a 会员兑换 record. SetUp opens the main window, fixes the
 * clock, adds a member with 150 points, a points goods J001 at 50 points with 10 in stock and an
 * ordinary goods P001, and shows the member on the main window's labels. The tests drive the code
 * box and quantity box with Return, answer the question through the fake message box, and check
 * the messages, points, stock, records, member labels, whether the window stays open and the F5
 * hotkey. Any refusal or failure must leave the stored data as it was.
 */
#include <QLabel>
#include <QTreeWidget>

#include "app/main_window.h"
#include "members/redemption_query_window.h"
#include "members/redemption_window.h"
#include "platform/hotkeys.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search_window.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("会员兑换窗口");
const char* const Question = "是否使用积分兑换该礼品";
const char* const Done = "兑换成功，已成功出数";
const char* const DataError = "未知原因数据出错，请稍后再试，如有问题可联系管理员";
const char* const NotPointsGoods = "不是积分商品不能使用该项目";
const char* const TooMany = "兑换数量大于库存数量，兑换失败";
const char* const NotWhole = "兑换数量必须是大于0的整数，兑换失败";
const char* const TooFewPoints = "对不起，该用户积分不够用于兑换，兑换失败";

// One expected message. expectShown works out its buttons from the icon, so the icon alone decides
// them.
struct Shown {
  const char* text;
  MessageIcon icon;
};

class RedemptionWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    clock->time = QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5));
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
    // Cleared so that windows->opened.last() in a test refers to a window the test itself opened.
    windows->opened.clear();
    addMember("13800000001", "张三", 150);
    addGoods("J001", "保温杯", 50, 10, "积分");
    // P001 has an empty attribute, so looking it up is refused as not being a points goods.
    addGoods("P001", "矿泉水", 2, 10, "");
    // The redemption window reads the member from these labels, and the points shown here are what
    // the cost is checked against.
    setSaleMember("13800000001", "张三", "150.0000");
  }

  void addMember(const char* card, const char* name, float points) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分) VALUES (?, ?, ?)"),
                           {SqlValue::text(QString::fromUtf8(card)), SqlValue::text(QString::fromUtf8(name)),
                            SqlValue::single(points)}))
        << db.lastError().toStdString();
  }
  // price is stored as 销售价, which the window shows as the points for one unit (50 for J001). 进货价
  // is fixed at 1.
  void addGoods(const QString& code, const char* name, int price, int stock, const char* attribute) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, "
                                          "最新更新时间) VALUES (?, ?, 1, ?, ?, ?, '2024-03-01 08:00:00')"),
                           {SqlValue::text(code), SqlValue::text(QString::fromUtf8(name)), SqlValue::integer(price),
                            SqlValue::integer(stock), SqlValue::text(QString::fromUtf8(attribute))}))
        << db.lastError().toStdString();
  }
  // An empty card here makes the window refuse to open.
  void setSaleMember(const char* card, const char* name, const char* points) {
    main->ui.标签EX12->setText(QString::fromUtf8(card));
    main->ui.标签EX10->setText(QString::fromUtf8(name));
    main->ui.标签EX14->setText(QString::fromUtf8(points));
  }
  QStringList saleMember() const { return {main->ui.标签EX12->text(), main->ui.标签EX10->text(), main->ui.标签EX14->text()}; }

  QString pointsOf(const char* card) {
    return scalar(QStringLiteral("SELECT 会员积分 FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
  }
  QString stockOf(const char* code) {
    return scalar(QStringLiteral("SELECT 库存数量 FROM 库存管理 WHERE 商品编码=?"), {SqlValue::text(code)});
  }
  // Every redemption record as "code|name|points|quantity|card|member|operator|time".
  QStringList records() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT 商品编码,商品名称,兑换积分,兑换数量,会员卡号,会员姓名,操作人,操作时间 "
                                           "FROM 会员兑换 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      QStringList cells;
      // Column names are taken from the record set, so the joined order follows the SELECT list.
      for (int c = 0; c < rs.columns().size(); ++c) cells << rs.text(rs.columns()[c]);
      out << cells.join('|');
    }
    return out;
  }

  会员兑换窗口* open() { return openWindow<会员兑换窗口>(WindowName); }
  // Unlike a pointer check, this is true for any window registered under the name, including one
  // reopened by F5.
  bool isOpen() const { return windows->window(WindowName) != nullptr; }

  void lookUp(会员兑换窗口* w, const QString& code) {
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, code);
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
  // Return in the quantity box starts the redemption: the question comes first, then the checks
  // and the writes.
  void redeem(会员兑换窗口* w, const QString& quantity) {
    w->ui.编辑框3->clear();
    typeInto(w->ui.编辑框3, quantity);
    pressKey(w->ui.编辑框3, Qt::Key_Return);
  }
  // Code, name, quantity, stock, points per unit and attribute as the window shows them.
  static QStringList fields(会员兑换窗口* w) {
    // The last two items are labels: points per unit and the goods attribute.
    return {w->ui.编辑框1->text(), w->ui.编辑框2->text(), w->ui.编辑框3->text(),
            w->ui.编辑框4->text(), w->ui.标签EX7->text(), w->ui.标签EX12->text()};
  }

  void expectShown(const QList<Shown>& expected) {
    QStringList texts;
    for (const Shown& s : expected) texts << QString::fromUtf8(s.text);
    ASSERT_EQ(messages->texts(), texts);
    for (qsizetype i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(messages->shown[i].icon, expected[i].icon) << expected[i].text;
      EXPECT_EQ(messages->shown[i].title, QString::fromUtf8("信息："));
      // Every message uses the same title. Only the question offers Yes and No.
      EXPECT_EQ(messages->shown[i].buttons,
                expected[i].icon == MessageIcon::Question ? MessageButtons::YesNo : MessageButtons::Ok);
    }
  }

  // Nothing of the data changed: points, stock and records as set up.
  void expectNothingWritten() {
    EXPECT_EQ(pointsOf("13800000001"), "150.0000");
    EXPECT_EQ(stockOf("J001"), "10");
    EXPECT_TRUE(records().isEmpty());
  }

  主窗口* main = nullptr;
};

TEST_F(RedemptionWindow, HoldsF5WhileOpenAndOpensEmpty) {
  // F5 is registered while the window is closed and released while it is open (id 0). F3 stays
  // registered throughout.
  ASSERT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F5), 0);
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ctx->hotkeyLayer().idOfKey(Qt::Key_F5), 0);
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F3), 0);
  EXPECT_EQ(w->size(), QSize(430, 204));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX2, "商品编码："}, {w->ui.标签EX1, "商品名称："}, {w->ui.标签EX4, "销售数量："},
      {w->ui.标签EX3, "库存数量："}, {w->ui.标签EX6, "所需积分："}, {w->ui.标签EX11, "商品属性："},
      {w->ui.标签EX9, "ESC/退出"},   {w->ui.按钮EX1, "..."},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(fields(w), QStringList(6, ""));
  EXPECT_FALSE(w->ui.编辑框2->isEnabled());
  EXPECT_FALSE(w->ui.编辑框4->isEnabled());
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "redemption_window");

  pressKey(w, Qt::Key_Escape);
  EXPECT_FALSE(isOpen());
  // After Escape, F5 is registered again, and ctx->hotkeys.f5 holds the new id that a press will
  // use.
  const int id = ctx->hotkeyLayer().idOfKey(Qt::Key_F5);
  EXPECT_NE(id, 0);
  EXPECT_EQ(ctx->hotkeys.f5, id);
  // F5 opens the window again.
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F5));
  EXPECT_TRUE(isOpen());
}

TEST_F(RedemptionWindow, WithoutASaleMemberItRefusesToStay) {
  setSaleMember("", "", "");
  // Without a sale member, open() returns nullptr after the error, and F5 stays registered because
  // the window never stayed open.
  EXPECT_EQ(open(), nullptr);
  expectShown({{"请输入会员卡号才能使用积分兑换功能", MessageIcon::Error}});
  EXPECT_FALSE(isOpen());
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F5), 0);
}

TEST_F(RedemptionWindow, LookupShowsOnlyPointsGoods) {
  addGoods("J002", "", 30, 4, "积分");
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Every lookup, found or refused, empties pendingDiscountRate. Each case sets it first to show
  // that.
  ctx->pendingDiscountRate = "8.5";
  // The lower-case code finds J001, while the box keeps the text as typed.
  lookUp(w, "j001");
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(fields(w), (QStringList{"j001", QString::fromUtf8("保温杯"), "", "10", "50", QString::fromUtf8("积分")}));
  EXPECT_EQ(ctx->pendingDiscountRate, "");
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
  savePicture(w, "redemption_window_goods");

  // Ordinary goods, unknown codes and a code that would break a statement built from text.
  for (const char* code : {"P001", "9999", "J001' OR '1'='1"}) {
    SCOPED_TRACE(code);
    // Looking up J001 and filling a quantity first lets the test see that the refused lookup
    // clears all six fields.
    lookUp(w, "J001");
    w->ui.编辑框3->setText("2");
    messages->shown.clear();
    ctx->pendingDiscountRate = "9";
    lookUp(w, QString::fromUtf8(code));
    expectShown({{NotPointsGoods, MessageIcon::Error}});
    EXPECT_EQ(fields(w), QStringList(6, ""));
    EXPECT_EQ(ctx->pendingDiscountRate, "");
  }

  // A points goods without a name.
  messages->shown.clear();
  // J002 is a points goods with no name. It is refused with its own message while its other fields
  // stay filled, and focus returns to the code box.
  lookUp(w, "J002");
  expectShown({{"找不到该商品条码，请确认是否入库", MessageIcon::Error}});
  EXPECT_EQ(fields(w), (QStringList{"J002", "", "", "4", "30", QString::fromUtf8("积分")}));
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框1);
}

TEST_F(RedemptionWindow, RedemptionTakesPointsAndStockRecordsItAndDropsTheMember) {
  // The staff record and the main window's label both carry the same name, so the record's
  // operator is that name whichever one is read.
  ASSERT_TRUE(db.execute("UPDATE 登录数据 SET 员工姓名='收银员小王' WHERE 账号='admin'"));
  main->ui.标签EX16->setText(QString::fromUtf8("收银员小王"));
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "J001");
  messages->answer(AnswerYes);
  // 3 units × 50 = 150 takes every point (150−150=0) and leaves 10−3=7 in stock.
  redeem(w, "3");
  expectShown({{Question, MessageIcon::Question}, {Done, MessageIcon::None}});
  EXPECT_EQ(pointsOf("13800000001"), "0.0000");
  EXPECT_EQ(stockOf("J001"), "7");
  EXPECT_EQ(stockOf("P001"), "10");
  // The record keeps the points of one unit.
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("J001|保温杯|50|3|13800000001|张三|收银员小王|2024-05-06 14:30:05")});
  // A successful redemption clears the member from the main window and closes itself.
  EXPECT_EQ(saleMember(), QStringList(3, ""));
  EXPECT_FALSE(isOpen());
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F5), 0);

  // The query shows what the line cost.
  兑换查询窗口* q = openWindow<兑换查询窗口>(QStringLiteral("兑换查询窗口"));
  ASSERT_NE(q, nullptr);
  q->ui.按钮1->click();
  EXPECT_EQ(listColumn(q->ui.超级列表框1, 3), QStringList{"150"});
  EXPECT_EQ(q->ui.透明标签6->text(), "150");
  EXPECT_EQ(q->ui.透明标签7->text(), "3");
}

TEST_F(RedemptionWindow, PointsShownOnTheMainWindowMustCoverTheCost) {
  struct PointsCase {
    const char* shown;
    const char* quantity;
    bool redeemed;
  };
  // 3 units cost 150 and 2 cost 100, so one ten-thousandth below the cost is refused, and so are
  // empty points. The question is asked before the points are checked.
  const PointsCase cases[] = {
      {"149.9999", "3", false},
      {"150.0000", "3", true},
      {"99.9999", "2", false},
      {"100.0000", "2", true},
      {"", "1", false},
  };
  for (const PointsCase& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " for " + c.quantity);
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=150"));
    ASSERT_TRUE(db.execute("UPDATE 库存管理 SET 库存数量=10"));
    ASSERT_TRUE(db.execute("DELETE FROM 会员兑换"));
    setSaleMember("13800000001", "张三", "150.0000");
    会员兑换窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "J001");
    // Only the label changes after the lookup. The stored points stay at 150, so the label alone
    // decides the outcome.
    main->ui.标签EX14->setText(QString::fromUtf8(c.shown));
    messages->shown.clear();
    messages->answer(AnswerYes);
    redeem(w, QString::fromUtf8(c.quantity));
    if (c.redeemed) {
      expectShown({{Question, MessageIcon::Question}, {Done, MessageIcon::None}});
      EXPECT_EQ(records().size(), 1);
      EXPECT_FALSE(isOpen());
    } else {
      expectShown({{Question, MessageIcon::Question}, {TooFewPoints, MessageIcon::Error}});
      expectNothingWritten();
      EXPECT_TRUE(isOpen());
      EXPECT_EQ(saleMember()[0], "13800000001");
      w->close();
    }
  }
}

TEST_F(RedemptionWindow, QuantityIsCheckedAgainstTheStock) {
  struct QuantityCase {
    const char* typed;
    QList<Shown> shown;
    const char* stockAfter;
  };
  const Shown Asked = {Question, MessageIcon::Question};
  // Quantities above the stock or not whole and positive are refused before any question is asked.
  const QuantityCase cases[] = {
      // An empty quantity becomes 1.
      {"", {Asked, {Done, MessageIcon::None}}, "9"},
      {"2", {Asked, {Done, MessageIcon::None}}, "8"},
      // Equal to the stock passes, one more is refused.
      {"10", {Asked, {Done, MessageIcon::None}}, "0"},
      {"11", {{TooMany, MessageIcon::Error}}, "10"},
      // Only whole units above zero go out.
      {"0", {{NotWhole, MessageIcon::Error}}, "10"},
      {"-1", {{NotWhole, MessageIcon::Error}}, "10"},
      {"2.5", {{NotWhole, MessageIcon::Error}}, "10"},
      {"abc", {{NotWhole, MessageIcon::Error}}, "10"},
      {"5-3", {{NotWhole, MessageIcon::Error}}, "10"},
      // Blanks around the number are no part of it.
      {" 3 ", {Asked, {Done, MessageIcon::None}}, "7"},
  };
  for (const QuantityCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=1000"));
    ASSERT_TRUE(db.execute("UPDATE 库存管理 SET 库存数量=10"));
    setSaleMember("13800000001", "张三", "1000.0000");
    会员兑换窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "J001");
    messages->shown.clear();
    messages->answer(AnswerYes);
    redeem(w, QString::fromUtf8(c.typed));
    expectShown(c.shown);
    EXPECT_EQ(stockOf("J001"), c.stockAfter);
    // Each unit that left stock cost 50 points. For example, a stock of 7 afterwards means
    // 1000−50×3=950.
    EXPECT_EQ(pointsOf("13800000001"), QString::number(1000 - 50 * (10 - QString(c.stockAfter).toInt())) + ".0000");
    if (isOpen()) {
      // A refused quantity stays in the box for correction.
      EXPECT_EQ(w->ui.编辑框3->text(), QString::fromUtf8(c.typed));
      w->close();
    }
    // Refused cases never show the question, so their queued Yes is dropped here instead of
    // carrying over to the next case.
    messages->answers.clear();
  }
  // Only the accepted quantities were recorded, each with the points of one unit.
  QStringList quantities;
  for (const QString& r : records()) quantities << r.section('|', 2, 3);
  // r.section('|', 2, 3) keeps the points and quantity fields, so each accepted case appears as
  // "50|n" in the order it ran.
  EXPECT_EQ(quantities, (QStringList{"50|1", "50|2", "50|10", "50|3"}));
}

// Without a lookup the stock box is empty, so even one unit is refused as more than the stock.
TEST_F(RedemptionWindow, NoLookupMeansNoStockToRedeem) {
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框1, "J001");
  messages->answer(AnswerYes);
  redeem(w, "1");
  expectShown({{TooMany, MessageIcon::Error}});
  expectNothingWritten();
}

TEST_F(RedemptionWindow, AnswerNoChangesNothing) {
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "J001");
  messages->answer(AnswerNo);
  redeem(w, "1");
  expectShown({{Question, MessageIcon::Question}});
  expectNothingWritten();
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(saleMember()[0], "13800000001");
}

TEST_F(RedemptionWindow, F5OpensItWithoutThePermission) {
  addStaff("cashier", QString::fromUtf8("小李"), "pw");
  addMember("13900000002", "李四", 80);
  // The cashier takes over the till; F5 asks for no permission.
  logInAs("cashier");
  main->showLoggedInStaff(ctx->loggedIn.name, ctx->loggedIn.account);
  setSaleMember("13900000002", "李四", "80.0000");
  messages->shown.clear();
  // The hotkey press opens the window directly, and the test finds it in the registry instead of
  // through open().
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F5));
  auto* w = dynamic_cast<会员兑换窗口*>(windows->window(WindowName));
  ASSERT_NE(w, nullptr);
  lookUp(w, "J001");
  messages->answer(AnswerYes);
  redeem(w, "1");
  expectShown({{Question, MessageIcon::Question}, {Done, MessageIcon::None}});
  // 80−50=30 for the second member, and the record names the logged-in cashier.
  EXPECT_EQ(pointsOf("13900000002"), "30.0000");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("J001|保温杯|50|1|13900000002|李四|小李|2024-05-06 14:30:05")});
}

TEST_F(RedemptionWindow, FailurePartWayChangesNothing) {
  struct FailureCase {
    const char* label;
    const char* breakIt;  // statement run after the lookup
    Shown shown;
  };
  // Each case breaks one step after the lookup. A refused record shows the data error with no
  // icon. The other data errors carry the error icon, and spent points give the too-few-points
  // message.
  const FailureCase cases[] = {
      {"record refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON 会员兑换 BEGIN SELECT RAISE(ABORT, 'refused'); END",
       {DataError, MessageIcon::None}},
      {"stock refused",
       "CREATE TRIGGER refuse BEFORE UPDATE ON 库存管理 BEGIN SELECT RAISE(ABORT, 'refused'); END",
       {DataError, MessageIcon::Error}},
      // The goods or the member went away after the lookup: the goods would go out unpaid or unbooked.
      {"goods gone", "UPDATE 库存管理 SET 商品编码='J009' WHERE 商品编码='J001'", {DataError, MessageIcon::Error}},
      {"member gone", "UPDATE 会员信息 SET 会员卡号='13800000009'", {DataError, MessageIcon::Error}},
      // The stored points no longer cover what the main window shows.
      {"points spent", "UPDATE 会员信息 SET 会员积分=100", {TooFewPoints, MessageIcon::Error}},
      {"points spent to a hair", "UPDATE 会员信息 SET 会员积分=149.9998", {TooFewPoints, MessageIcon::Error}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    会员兑换窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "J001");
    ASSERT_TRUE(db.execute(QString::fromUtf8(c.breakIt))) << db.lastError().toStdString();
    // group_concat over every row means a change to any member's points or any goods' stock would
    // show up in the comparison.
    const QString pointsBefore = scalar("SELECT group_concat(会员积分) FROM 会员信息");
    const QString stockBefore = scalar("SELECT group_concat(库存数量) FROM 库存管理");
    messages->shown.clear();
    messages->answer(AnswerYes);
    redeem(w, "3");
    expectShown({{Question, MessageIcon::Question}, c.shown});
    EXPECT_EQ(scalar("SELECT group_concat(会员积分) FROM 会员信息"), pointsBefore);
    EXPECT_EQ(scalar("SELECT group_concat(库存数量) FROM 库存管理"), stockBefore);
    EXPECT_TRUE(records().isEmpty());
    // Nothing happened, so the member stays set and the window stays for another try.
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(saleMember(), (QStringList{"13800000001", QString::fromUtf8("张三"), "150.0000"}));
    w->close();
    // Back to the set-up state for the next case.
    ASSERT_TRUE(db.execute("DROP TRIGGER IF EXISTS refuse"));
    ASSERT_TRUE(db.execute("UPDATE 库存管理 SET 商品编码='J001' WHERE 商品编码='J009'"));
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员卡号='13800000001', 会员积分=150"));
  }
}

TEST_F(RedemptionWindow, RecordNamesTheGoodsThatWasLookedUp) {
  addGoods("J003", "雨伞", 20, 5, "积分");
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "j001");
  // The code box changed without Enter: the goods shown goes out.
  w->ui.编辑框1->setText("J003");
  messages->answer(AnswerYes);
  redeem(w, "1");
  expectShown({{Question, MessageIcon::Question}, {Done, MessageIcon::None}});
  EXPECT_EQ(stockOf("J001"), "9");
  EXPECT_EQ(stockOf("J003"), "5");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("J001|保温杯|50|1|13800000001|张三|系统管理员|2024-05-06 14:30:05")});
}

TEST_F(RedemptionWindow, SearchButtonOpensThePopupForTheCodeBox) {
  会员兑换窗口* w = open();
  ASSERT_NE(w, nullptr);
  w->ui.按钮EX1->click();
  // The button records which window asked for the search popup and which box will receive the
  // chosen code. The popup opens without being modal.
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::RedemptionWindow);
  EXPECT_EQ(ctx->goodsSearchBoxes[GoodsSearchCaller::RedemptionWindow], w->ui.编辑框1);
  ASSERT_NE(windows->window(QStringLiteral("模糊搜索窗口")), nullptr);
  EXPECT_FALSE(windows->opened.last().modal);
}

}  // namespace
