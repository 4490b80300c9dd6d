/*
 * Exercises the 选购商品窗口 window: a goods lookup by code, entry of quantity and price, and the adding
 * of a line to the main window's cart after a Yes/No confirmation. Each test inserts goods into
 * 库存管理 with addGoods, then drives the boxes with keystrokes. 编辑框1 takes the code, 编辑框3 the
 * quantity and 编辑框5 the price, whose Enter runs the checks and adds the line. Queued answers in
 * messages decide each question in turn. ctx->pendingDiscountRate carries a discount rate across
 * lines, and cart rows are compared as cells joined by '|'.
 */
#include <QLabel>
#include <QTreeWidget>

#include "app/main_window.h"
#include "platform/hotkeys.h"
#include "pos/choose_goods_window.h"
#include "pos/discount_picker_window.h"
#include "pos/sale_recording.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search_window.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("选购商品窗口");
// Confirm is asked before each line is added; Remainder is asked only in some discounted cases,
// listed in LineDiscountAndAmountFollowTheRemainderRule.
const QString Confirm = QStringLiteral("是否确认加入购物车？");
const QString Remainder = QStringLiteral("发现有余数，是否采用四舍五入取整数？");

class ChooseGoodsWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
    // Clearing the opened list after the main window is up makes names() and opened list only
    // windows opened by the test body.
    windows->opened.clear();
  }

  选购商品窗口* open() { return openWindow<选购商品窗口>(WindowName); }
  bool isOpen(选购商品窗口* w) const { return windows->window(WindowName) == w; }
  QTreeWidget* cart() const { return main->ui.超级列表框1; }

  void addGoods(const QString& code, const QString& name, int limitPrice, int stock,
                const QString& attribute = QString()) {
    // limitPrice is stored in 销售价, which a lookup shows in 标签EX7 as the limit. 进货价 is fixed at 5
    // and the update time is fixed too; a failed insert stops the test with the database's error.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, "
                                          "最新更新时间) VALUES (?, ?, 5, ?, ?, ?, '2024-03-01 08:00:00')"),
                           {SqlValue::text(code), SqlValue::text(name), SqlValue::integer(limitPrice),
                            SqlValue::integer(stock), SqlValue::text(attribute)}))
        << db.lastError().toStdString();
  }

  void lookUp(选购商品窗口* w, const QString& code) {
    // Clearing first keeps the code from being appended to the previous one; Enter starts the
    // lookup.
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, code);
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
  void enterQuantity(选购商品窗口* w, const QString& quantity) {
    w->ui.编辑框3->clear();
    typeInto(w->ui.编辑框3, quantity);
    pressKey(w->ui.编辑框3, Qt::Key_Return);
  }
  void enterPrice(选购商品窗口* w, const QString& price) {
    w->ui.编辑框5->clear();
    typeInto(w->ui.编辑框5, price);
    pressKey(w->ui.编辑框5, Qt::Key_Return);
  }
  // A whole line as the cashier rings it up, the confirmation answered Yes.
  void ringUp(选购商品窗口* w, const QString& code, const QString& quantity, const QString& price) {
    // Only one Yes is queued, for the confirmation, so ringUp suits lines where only Confirm is
    // asked.
    lookUp(w, code);
    enterQuantity(w, quantity);
    messages->answer(AnswerYes);
    enterPrice(w, price);
  }

  // The goods fields of the window: name, quantity, stock, price, limit, attribute.
  static QStringList fields(选购商品窗口* w) {
    // Compared before and after a price Enter to show that a refusal changed nothing and an added
    // line emptied everything.
    return {w->ui.编辑框2->text(), w->ui.编辑框3->text(), w->ui.编辑框4->text(),
            w->ui.编辑框5->text(), w->ui.标签EX7->text(), w->ui.标签EX12->text()};
  }
  static QStringList emptyFields() { return QStringList(6, QString()); }

  void expectOneError(const QString& text) {
    expectMessages({{text, MessageIcon::Error}});
  }

  主窗口* main = nullptr;
};

TEST_F(ChooseGoodsWindow, OpensEmptyWithItsCaptions) {
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(430, 269));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX2, "商品编码："},     {w->ui.标签EX1, "商品名称："}, {w->ui.标签EX4, "销售数量："},
      {w->ui.标签EX3, "库存数量："},     {w->ui.标签EX5, "销售价："},   {w->ui.标签EX6, "限价："},
      {w->ui.标签EX7, ""},               {w->ui.标签EX8, "F2/优惠折扣"}, {w->ui.标签EX11, "商品属性："},
      {w->ui.标签EX12, ""},              {w->ui.标签EX9, "ESC/退出优惠折扣"}, {w->ui.按钮EX1, "..."},
      {w->ui.编辑框1, ""}, {w->ui.编辑框2, ""}, {w->ui.编辑框3, ""}, {w->ui.编辑框4, ""}, {w->ui.编辑框5, ""},
  };
  // The "text" property is read the same way from labels, the button and line edits, so one table
  // covers all of them.
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  // With no validator on the code, quantity or price box, any text can be typed; the checks run
  // when Enter is pressed in the price box.
  for (QLineEdit* box : {w->ui.编辑框1, w->ui.编辑框3, w->ui.编辑框5}) {
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->validator(), nullptr);
  }
  // Name and stock are disabled and filled only by a lookup.
  EXPECT_FALSE(w->ui.编辑框2->isEnabled());
  EXPECT_FALSE(w->ui.编辑框4->isEnabled());
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "choose_goods_window");
}

TEST_F(ChooseGoodsWindow, F3AndTheMenuItemOpenItModal) {
  pressKey(main->ui.编辑框1, Qt::Key_F3);
  ASSERT_EQ(windows->names(), QStringList{WindowName});
  // Opening from the main window with F3 records the window as modal.
  EXPECT_TRUE(windows->opened.first().modal);
  EXPECT_NE(windows->window(WindowName), nullptr);
}

TEST_F(ChooseGoodsWindow, KeysAreHandedOverWhileOpenAndTakenBackUnderNewIds) {
  HotkeyLayer& keys = ctx->hotkeyLayer();
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // 33007 is the id this window's F2 was registered under when it opened.
  EXPECT_EQ(ctx->hotkeys.f2, 33007);
  // Only F2 is held while the window is open, and it reaches the discount label.
  for (int key : {Qt::Key_F3, Qt::Key_F8, Qt::Key_F4, Qt::Key_F1, Qt::Key_F5, Qt::Key_F9})
    EXPECT_EQ(keys.idOfKey(key), 0) << key;
  EXPECT_EQ(keys.idOfKey(Qt::Key_F2), 33007);
  // F3 while the window is open reaches no handler, so no second window opens.
  pressKey(w->ui.编辑框1, Qt::Key_F3);
  EXPECT_EQ(windows->names(), QStringList{WindowName});
  // F2 reaches the discount label's handler, which first checks code and quantity, both empty
  // here.
  pressKey(w->ui.编辑框1, Qt::Key_F2);
  expectOneError(QStringLiteral("商品编码，销售数量不能为空"));

  pressKey(w->ui.编辑框1, Qt::Key_Escape);
  EXPECT_FALSE(isOpen(w));
  const HotkeyIds& k = ctx->hotkeys;
  // On close, the six main-window keys are registered again under new ids 33008 to 33013, one
  // after another in this order, rather than reusing earlier ones.
  EXPECT_EQ((QList<int>{k.f3, k.f8, k.f4, k.f1, k.f5, k.f9}), (QList<int>{33008, 33009, 33010, 33011, 33012, 33013}));
  EXPECT_EQ(keys.idOfKey(Qt::Key_F2), 0);
  EXPECT_EQ(keys.idOfKey(Qt::Key_F3), 33008);

  // F2 is free again; F3 opens the window anew.
  messages->shown.clear();
  pressKey(main->ui.编辑框1, Qt::Key_F2);
  EXPECT_TRUE(messages->shown.isEmpty());
  pressKey(main->ui.编辑框1, Qt::Key_F3);
  EXPECT_EQ(windows->names(), (QStringList{WindowName, WindowName}));
  ASSERT_NE(windows->window(WindowName), nullptr);
  // The reopened window's F2 continues the sequence with 33014.
  EXPECT_EQ(ctx->hotkeys.f2, 33014);
}

TEST_F(ChooseGoodsWindow, LookupShowsTheGoodsAndEmptiesThePendingRate) {
  addGoods("6901", QString::fromUtf8("矿泉水"), 2, 40, QString::fromUtf8("饮料"));
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // A rate set before the lookup is dropped by it.
  ctx->pendingDiscountRate = "9";
  lookUp(w, "6901");
  EXPECT_EQ(fields(w), (QStringList{QString::fromUtf8("矿泉水"), "", "40", "", "2", QString::fromUtf8("饮料")}));
  EXPECT_EQ(ctx->pendingDiscountRate, "");
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "choose_goods_window_goods");

  // A new code empties what the old one showed, but not the pending rate.
  ctx->pendingDiscountRate = "8";
  // One more character, making 69011, empties the goods fields without a lookup and leaves the
  // rate alone.
  typeInto(w->ui.编辑框1, "1");
  EXPECT_EQ(fields(w), emptyFields());
  EXPECT_EQ(w->ui.编辑框1->text(), "69011");
  EXPECT_EQ(ctx->pendingDiscountRate, "8");
}

TEST_F(ChooseGoodsWindow, UnknownCodeIsReportedAndKeepsTheFocus) {
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  ctx->pendingDiscountRate = "9";
  // A code containing a quote character is looked up like any other and reported as unknown. The
  // text stays for correction, and the focus stays in the code box.
  lookUp(w, "it's");
  expectOneError(QStringLiteral("找不到该商品条码，请确认是否入库"));
  EXPECT_EQ(fields(w), emptyFields());
  EXPECT_EQ(w->ui.编辑框1->text(), "it's");
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框1);
  EXPECT_EQ(ctx->pendingDiscountRate, "");
}

TEST_F(ChooseGoodsWindow, PointsGoodsAreRefusedAndEverythingEmptied) {
  addGoods("8001", QString::fromUtf8("积分抱枕"), 0, 5, QString::fromUtf8("积分"));
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "8001");
  // Unlike an unknown code, goods with the 积分 attribute are refused with the code box emptied too,
  // and nothing reaches the cart.
  expectOneError(QStringLiteral("积分商品不能POS开票，只能用于兑换"));
  EXPECT_EQ(fields(w), emptyFields());
  EXPECT_EQ(w->ui.编辑框1->text(), "");
  EXPECT_EQ(ListRowCount(cart()), 0);
}

TEST_F(ChooseGoodsWindow, EnterInTheQuantityDefaultsToOneAndMovesToThePrice) {
  addGoods("6901", QString::fromUtf8("矿泉水"), 2, 40);
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "6901");
  // Enter in an empty quantity box writes 1 and moves the focus to the price; a typed 3 is kept
  // and also moves on.
  pressKey(w->ui.编辑框3, Qt::Key_Return);
  EXPECT_EQ(w->ui.编辑框3->text(), "1");
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框5);
  enterQuantity(w, "3");
  EXPECT_EQ(w->ui.编辑框3->text(), "3");
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框5);
}

// One line rung up with a rate pending: the question asked, the answer, and the cells written.
struct LineCase {
  const char* rate;
  const char* price;
  const char* quantity;
  // asked says whether Remainder follows Confirm, and answer is the reply given to it.
  bool asked;
  int answer;
  // discount and amount are the cells expected at indexes 3 and 6 of the cart row.
  const char* discount;
  const char* amount;
};

TEST_F(ChooseGoodsWindow, LineDiscountAndAmountFollowTheRemainderRule) {
  // Rate 9 takes a tenth off. On 15 x 1 the discount is 1.5 and the amount 13.5 after No. After
  // Yes, the discount is rounded to 2 and the amount is 15 - 2 = 13. With 15 x 3, Yes gives 5 and
  // 45 - 5 = 40, and rate 8 on 13 gives 2.6 or 3. Rate 0 makes the whole price the discount. An
  // empty rate leaves the discount cell empty, and the amount is price times quantity.
  const LineCase cases[] = {
      {"", "15", "1", false, 0, "", "15"},
      {"9", "15", "1", true, AnswerNo, "1.5", "13.5"},
      {"9", "15", "1", true, AnswerYes, "2", "13"},
      {"9", "15", "2", false, 0, "3", "27"},
      {"9", "15", "3", true, AnswerNo, "4.5", "40.5"},
      {"9", "15", "3", true, AnswerYes, "5", "40"},
      {"9", "15", "4", true, AnswerNo, "6", "54"},
      {"9", "15", "4", true, AnswerYes, "6", "54"},
      {"9", "10", "3", false, 0, "3", "27"},
      {"8", "13", "1", true, AnswerYes, "3", "10"},
      {"8", "13", "1", true, AnswerNo, "2.6", "10.4"},
      {"9", "12.6", "1", true, AnswerYes, "1.60000038147", "11"},
      {"9", "12.6", "1", true, AnswerNo, "1.3", "11.3"},
      {"7.7", "100", "1", true, AnswerYes, "23", "77"},
      {"7.7", "100", "1", true, AnswerNo, "23", "77"},
      {"0", "25", "1", false, 0, "25", "0"},
      {"", "12.6", "1", false, 0, "", "12.60000038147"},
      {"", "15", "0", false, 0, "", "0"},
  };
  // Stock of 1000 covers every quantity, and the cart is emptied per case, so each row's stock
  // cell reads 1000.
  addGoods("6901", QString::fromUtf8("矿泉水"), 1, 1000);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " x " + c.price + " x " + c.quantity + (c.answer == AnswerYes ? " yes" : ""));
    ListClear(cart());
    messages->shown.clear();
    选购商品窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "6901");
    // Set after the lookup because a code lookup empties the pending rate.
    ctx->pendingDiscountRate = QString::fromUtf8(c.rate);  // picked after the lookup
    enterQuantity(w, c.quantity);
    // Answers are used in the order the questions appear: Confirm first, then Remainder when it is
    // asked.
    messages->answer(AnswerYes);
    if (c.asked) messages->answer(c.answer);
    enterPrice(w, c.price);
    QStringList asked{Confirm};
    if (c.asked) asked << Remainder;
    EXPECT_EQ(messages->texts(), asked);
    for (const ShownMessage& m : messages->shown) EXPECT_EQ(m.buttons, MessageButtons::YesNo);
    const QString row = QStringList{"6901", QString::fromUtf8("矿泉水"), c.price, c.discount, c.quantity, "1000", c.amount}
                            .join('|');
    EXPECT_EQ(listRows(cart()), QStringList{row});
    // Everything emptied for the next goods; the rate stays pending.
    EXPECT_EQ(fields(w), emptyFields());
    EXPECT_EQ(w->ui.编辑框1->text(), "");
    EXPECT_EQ(w->focusWidget(), w->ui.编辑框1);
    EXPECT_EQ(ctx->pendingDiscountRate, QString::fromUtf8(c.rate));
    w->close();
    // Drops any answer the case left unused so that it cannot carry into the next case.
    messages->answers.clear();
  }
}

// A refused line: what was typed, and the message; the boxes stay as they were.
struct RefusalCase {
  const char* code;
  const char* quantity;
  const char* price;
  const char* message;
};

TEST_F(ChooseGoodsWindow, RefusedLinesLeaveTheBoxesAndTheCart) {
  // An empty code, a price of 14.9 under the limit of 15, a quantity of 11 over the stock of 10,
  // and -1 below 0.
  const RefusalCase cases[] = {
      {"", "1", "20", "请输入商品编码获取商品信息"},
      {"7001", "1", "14.9", "销售价不能低于限价销售"},
      {"7001", "11", "20", "销售数量不能高于库存数量且不能低于0"},
      {"7001", "-1", "20", "销售数量不能高于库存数量且不能低于0"},
  };
  addGoods("7001", QString::fromUtf8("毛巾"), 15, 10);
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.message);
    messages->shown.clear();
    lookUp(w, c.code);
    // Cleared again after the lookup so only the message raised by the price Enter is counted.
    messages->shown.clear();
    enterQuantity(w, c.quantity);
    typeInto(w->ui.编辑框5, c.price);
    // Taken after the price is typed, so the comparison shows the refusal altered none of the six
    // fields.
    const QStringList before = fields(w);
    pressKey(w->ui.编辑框5, Qt::Key_Return);
    expectOneError(QString::fromUtf8(c.message));
    EXPECT_EQ(fields(w), before);
    EXPECT_EQ(w->ui.编辑框1->text(), c.code);
  }
  // Answered No, nothing is added and nothing emptied.
  lookUp(w, "7001");
  enterQuantity(w, "1");
  messages->shown.clear();
  // Declining the confirmation adds nothing and, unlike an added line, leaves the typed price in
  // place.
  messages->answer(AnswerNo);
  enterPrice(w, "20");
  EXPECT_EQ(messages->texts(), QStringList{Confirm});
  EXPECT_EQ(fields(w)[3], "20");
  EXPECT_EQ(ListRowCount(cart()), 0);
}

TEST_F(ChooseGoodsWindow, LimitPriceComparesWholePartsAndStandsInForAnEmptyPrice) {
  addGoods("7001", QString::fromUtf8("毛巾"), 15, 10);
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // 15.5 passes against the limit of 15, and an empty price is written as the limit, 15. The
  // second row's stock cell is 9 because the first line already holds 1 of 10.
  ringUp(w, "7001", "1", "15.5");
  ringUp(w, "7001", "1", "");
  // No answers left shows that each confirmation was asked and answered and that no remainder
  // question came up.
  EXPECT_TRUE(messages->answers.empty());
  EXPECT_EQ(listRows(cart()), (QStringList{QString::fromUtf8("7001|毛巾|15.5||1|10|15.5"),
                                           QString::fromUtf8("7001|毛巾|15||1|9|15")}));
}

TEST_F(ChooseGoodsWindow, StockLeftCountsWhatTheCartHolds) {
  addGoods("7001", QString::fromUtf8("毛巾"), 15, 10);
  addGoods("7002", QString::fromUtf8("牙刷"), 3, 50);
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  ringUp(w, "7001", "3", "");
  ringUp(w, "7002", "4", "");
  ringUp(w, "7001", "2", "");
  // The stock cell records what was left when each line was added: 10, 50, then 10 - 3 = 7 for the
  // second 毛巾 line.
  ASSERT_EQ(listColumn(cart(), 5), (QStringList{"10", "50", "7"}));
  messages->shown.clear();

  // Read from the data file afresh at every lookup, then netted.
  lookUp(w, "7001");
  // 10 in the table less 3 + 2 in the cart leaves 5. A second lookup gives 5 again, so the cart is
  // netted against a fresh read, not against the previous result.
  EXPECT_EQ(w->ui.编辑框4->text(), "5");
  lookUp(w, "7001");
  EXPECT_EQ(w->ui.编辑框4->text(), "5");
  // 6 exceeds the 5 left and is refused. 5 passes, and with the empty price taking the limit of 15
  // the amount is 15 x 5 = 75.
  enterQuantity(w, "6");
  enterPrice(w, "");
  expectOneError(QStringLiteral("销售数量不能高于库存数量且不能低于0"));
  enterQuantity(w, "5");
  messages->answer(AnswerYes);
  enterPrice(w, "");
  EXPECT_EQ(listRows(cart()).last(), QString::fromUtf8("7001|毛巾|15||5|5|75"));
}

TEST_F(ChooseGoodsWindow, UnknownCodeGoesIntoTheCartWhenConfirmedWithNothingToTakeFromStock) {
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // 999 is not in the table, so the goods fields stay empty.
  lookUp(w, "999");
  messages->shown.clear();
  // An empty quantity means one piece, more than the nothing in stock.
  pressKey(w->ui.编辑框5, Qt::Key_Return);
  expectOneError(QStringLiteral("销售数量不能高于库存数量且不能低于0"));
  EXPECT_EQ(ListRowCount(cart()), 0);

  messages->shown.clear();
  // A quantity of 0 passes against an empty stock box. The row holds only the code and two zeros;
  // name, price, discount and stock stay empty.
  typeInto(w->ui.编辑框3, "0");
  messages->answer(AnswerYes);
  pressKey(w->ui.编辑框5, Qt::Key_Return);
  EXPECT_EQ(messages->texts(), QStringList{Confirm});
  EXPECT_EQ(listRows(cart()), QStringList{"999||||0||0"});
}

TEST_F(ChooseGoodsWindow, QuantityIsAWholeNumberCheckedWhenTheLineIsAdded) {
  const QString NotWhole = QStringLiteral("销售数量只能是整数，请重新输入");
  const QString OutOfStock = QStringLiteral("销售数量不能高于库存数量且不能低于0");
  // A refusal of "stock" expects OutOfStock, any other refusal NotWhole. Amounts are 15 times the
  // quantity: " 2" is taken as 2 for 30, and an empty box as 1 for 15. A full-width digit, a
  // fraction, letters and "nan" are not whole, while -1 and a 20-digit number fail the stock
  // check.
  const struct {
    const char* typed;
    const char* refusal = nullptr;  // nullptr: the line is added with this quantity and amount
    const char* quantity = nullptr;
    const char* amount = nullptr;
  } cases[] = {
      {"1.5", "not whole"}, {" 2", nullptr, "2", "30"}, {"２", "not whole"},    {"abc", "not whole"},
      {"nan", "not whole"}, {"", nullptr, "1", "15"},   {"0", nullptr, "0", "0"}, {"-1", "stock"},
      {"3", nullptr, "3", "45"}, {"99999999999999999999", "stock"},
  };
  addGoods("7001", QString::fromUtf8("毛巾"), 15, 100);
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  int added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    lookUp(w, "7001");
    // Typed, and straight on to the price: the quantity box's own Enter is not pressed.
    typeInto(w->ui.编辑框3, QString::fromUtf8(c.typed));
    typeInto(w->ui.编辑框5, "15");
    messages->shown.clear();
    messages->answer(AnswerYes);
    const QStringList before = fields(w);
    pressKey(w->ui.编辑框5, Qt::Key_Return);
    if (c.refusal) {
      expectOneError(QString(c.refusal) == "stock" ? OutOfStock : NotWhole);
      // What was typed stays to be mended.
      EXPECT_EQ(fields(w), before);
      EXPECT_EQ(w->ui.编辑框1->text(), "7001");
      // The focus returns to the quantity box only after the not-whole message.
      if (QString(c.refusal) != "stock") {
        EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
      }
      // The Yes queued for a refused line was never used.
      messages->answers.clear();
    } else {
      EXPECT_EQ(messages->texts(), QStringList{Confirm});
      ++added;
      ASSERT_EQ(ListRowCount(cart()), added);
      EXPECT_EQ(ListGetCell(cart(), added - 1, 4), c.quantity);
      EXPECT_EQ(ListGetCell(cart(), added - 1, 6), c.amount);
    }
    EXPECT_EQ(ListRowCount(cart()), added);
  }

  // The sale stores the quantities the amounts were worked out from.
  messages->shown.clear();
  // The four added lines hold 2, 1, 0 and 3 pieces, and "90" matches 30 + 15 + 0 + 45. Each stored
  // 销售价 is the line's amount, and stock falls from 100 by 2 + 1 + 0 + 3 to 94.
  ASSERT_TRUE(recordSale(*ctx, {QStringLiteral("90"), QStringLiteral("现金支付")}, main));
  EXPECT_TRUE(messages->shown.isEmpty());
  RecordSet rs = db.query(QStringLiteral("SELECT 销售价,销售数量 FROM 销售数据 ORDER BY ID"));
  QStringList stored;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) stored << rs.text("销售价") + "/" + rs.text("销售数量");
  EXPECT_EQ(stored, (QStringList{"30/2", "15/1", "0/0", "45/3"}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT 库存数量 FROM 库存管理 WHERE 商品编码='7001'")), "94");
}

TEST_F(ChooseGoodsWindow, RateFromThePickerServesLinesUntilTheNextCodeEnter) {
  addGoods("7001", QString::fromUtf8("毛巾"), 10, 100);
  // This rate-9 row is the first one the picker lists.
  ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 优惠折扣 (优惠折扣, 备注) VALUES ('9', '九折')")));
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "7001");
  enterQuantity(w, "3");
  // F2 asks the discount windows for the picker, not modal.
  pressKey(w->ui.编辑框5, Qt::Key_F2);
  // The picker is the second window opened in this test, and it is not modal.
  ASSERT_EQ(windows->opened.size(), 2);
  EXPECT_EQ(windows->opened.last().name, QStringLiteral("选择折扣窗口"));
  EXPECT_FALSE(windows->opened.last().modal);
  auto* picker = dynamic_cast<选择折扣窗口*>(windows->window(QStringLiteral("选择折扣窗口")));
  ASSERT_NE(picker, nullptr);
  picker->ui.超级列表框1->setCurrentItem(picker->ui.超级列表框1->topLevelItem(0));
  // Picking the current row sets the pending rate to that row's value.
  picker->pickDiscount();
  EXPECT_EQ(ctx->pendingDiscountRate, "9");
  messages->answer(AnswerYes);
  // 3 x 10 at a tenth off gives a discount of 3 and an amount of 27, both whole, so no remainder
  // question; the stock cell reads 100.
  enterPrice(w, "10");

  // A code brought by the search popup is not looked up: the rate still applies.
  w->ui.按钮EX1->click();
  EXPECT_EQ(windows->opened.last().name, QStringLiteral("模糊搜索窗口"));
  EXPECT_FALSE(windows->opened.last().modal);
  // The popup records that this window called it, and its pick writes the code into this window's
  // code box.
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::ChooseGoodsWindow);
  auto* popup = dynamic_cast<模糊搜索窗口*>(windows->window(QStringLiteral("模糊搜索窗口")));
  ASSERT_NE(popup, nullptr);
  typeInto(popup->ui.编辑框1, "7001");
  ASSERT_EQ(ListRowCount(popup->ui.超级列表框1), 1);
  popup->ui.超级列表框1->setCurrentItem(popup->ui.超级列表框1->topLevelItem(0));
  popup->pickSearchResult();
  EXPECT_EQ(w->ui.编辑框1->text(), "7001");
  EXPECT_EQ(ctx->pendingDiscountRate, "9");
  // Without a lookup the stock box is empty, so only a quantity of 0 passes; its discount text
  // shows the rate was applied (a line without one has none).
  enterQuantity(w, "0");
  messages->answer(AnswerYes);
  // The row 7001||10|0|0||0 has an empty name and stock, and a discount of 0 from the rate on an
  // amount of 0.
  enterPrice(w, "10");
  // The next Enter in the code box ends the rate.
  ringUp(w, "7001", "1", "10");
  // The third line's stock is 97, 100 less the 3 and 0 already in the cart, and its discount cell
  // is empty because its lookup ended the rate.
  EXPECT_EQ(listRows(cart()), (QStringList{QString::fromUtf8("7001|毛巾|10|3|3|100|27"), "7001||10|0|0||0",
                                           QString::fromUtf8("7001|毛巾|10||1|97|10")}));
}

TEST_F(ChooseGoodsWindow, ClickOnTheDiscountLabelRunsTheChecks) {
  选购商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  const QPoint at = w->ui.标签EX8->rect().center();
  // A press and release on 标签EX8 acts like F2: with nothing entered it shows the check message and
  // opens no picker.
  sendMouse(w->ui.标签EX8, QEvent::MouseButtonPress, at);
  sendMouse(w->ui.标签EX8, QEvent::MouseButtonRelease, at);
  expectOneError(QStringLiteral("商品编码，销售数量不能为空"));
  EXPECT_EQ(windows->names(), QStringList{WindowName});
}

}  // namespace
