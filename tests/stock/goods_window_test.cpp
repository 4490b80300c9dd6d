/*
 * Each test opens the goods window through the fixture, drives it as a clerk would and then checks
 * three things: the messages shown (via shown()), the stored rows (via storedGoods()) and the box
 * texts (via boxes()). Entering a code and leaving the code box runs a lookup. A known code puts
 * the window in modify mode with ctx->editingGoodsId set to the row's ID and the name box
 * disabled. Anything else puts it in add mode with the ID at 0. A save comes from the button or
 * from leaving the attribute box, so each test enters the code before filling the other boxes;
 * otherwise the lookup would overwrite them. ctx->editingGoodsId lives outside the window and
 * survives closing it.
 */
#include <functional>

#include "goods_window_fixture.h"

namespace {

// Builds QStrings from the UTF-8 literals used in this file's expectations.
QString u(const char* text) { return QString::fromUtf8(text); }

// Rows inserted by the window carry this time, while rows from addGoods carry their fixed seed
// time, so the time column shows which rows a save touched.
const char* const Saved = "2024-03-05 09:07:12";  // the fake clock's time

// Empty subclass that only gives these tests the suite name GoodsWindow.
class GoodsWindow : public GoodsWindowTest {};

TEST_F(GoodsWindow, OpensEmptyWithItsCaptionsItemsAndInputRules) {
  ctx->editingGoodsId = 7;
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // windows->opened records every open in order, with its modal flag; the last entry is this
  // window.
  EXPECT_EQ(windows->opened.last().modal, true);
  EXPECT_EQ(w->size(), QSize(417, 275));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  // Read through the "text" property, so labels and buttons are compared the same way.
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "商品编码："},     {w->ui.标签EX2, "商品名称："},     {w->ui.标签EX3, "进货价（RMB）："},
      {w->ui.标签EX4, "销售价（RMB）："}, {w->ui.标签EX5, "进货数量："},     {w->ui.标签EX6, "原有数量："},
      {w->ui.标签EX7, "是否虚拟商品："}, {w->ui.标签EX8, "商品属性："},     {w->ui.按钮EX2, "...."},
      {w->ui.按钮EX1, "修改/新增"},
  };
  for (const auto& [control, caption] : captions) {
    EXPECT_EQ(control->property("text").toString(), u(caption)) << caption;
    // The whole caption fits its control.
    EXPECT_LE(control->fontMetrics().horizontalAdvance(u(caption)), control->width()) << caption;
  }
  // Both combos are editable, so their text can differ from every item;
  // TypedAttributeCountsThroughTheItemItSelects relies on this.
  for (const auto& [combo, items] : {std::pair{w->ui.组合框1, QStringList{u("是"), u("否")}},
                                     std::pair{w->ui.组合框2, QStringList{u("正常"), u("特价"), u("积分")}}}) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    EXPECT_EQ(texts, items);
    EXPECT_TRUE(combo->isEditable());
  }
  EXPECT_EQ(w->ui.组合框1->currentText(), u("否"));
  EXPECT_EQ(w->ui.组合框2->currentText(), u("正常"));
  // Six empty strings, one per box, in the order boxes() returns them.
  EXPECT_EQ(boxes(w), QStringList(6, ""));
  EXPECT_TRUE(w->ui.编辑框2->isEnabled());
  // The stock box is disabled; it only ever shows the stored stock.
  EXPECT_FALSE(w->ui.编辑框6->isEnabled());
  EXPECT_EQ(ctx->editingGoodsId, 7);  // opening keeps the last lookup's goods
  savePicture(w, "goods_window");

  // The number boxes take digits and minus signs only; the name box takes anything.
  for (QLineEdit* box : {w->ui.编辑框3, w->ui.编辑框4, w->ui.编辑框5, w->ui.编辑框1}) {
    // From "1a-2 B３.4-" the box keeps 1, -, 2, 4 and the last -, giving "1-24-". Letters, the
    // space, the dot and the full-width digit are dropped. Minus signs pass anywhere, which is how
    // "5-3" can reach the save checks in later tests.
    typeOver(box, u("1a-2 B３.4-"));
    EXPECT_EQ(box->text(), "1-24-") << box->objectName().toStdString();
  }
  typeOver(w->ui.编辑框2, u("张三 Li-1.5"));
  EXPECT_EQ(w->ui.编辑框2->text(), u("张三 Li-1.5"));
  EXPECT_TRUE(messages->shown.isEmpty());
}

// Each case stores its row and then looks it up in the same window.
TEST_F(GoodsWindow, KnownCodeFillsTheFormAndMovesToThePurchasePrice) {
  struct Case {
    Goods goods;
    QString typed;
    const char* virtualShown;
    const char* attributeShown;  // with "特价" selected before the lookup
  };
  const Case cases[] = {
      {{"6901", u("可乐"), 3, 5, 40, true, u("正常")}, "6901", "是", "正常"},
      {{"6902", u("积分杯"), 0, 200, 7, false, u("积分")}, "6902", "否", "积分"},
      {{"6903", u("毛巾"), 4, 9, -2, false, u("特价")}, "6903", "否", "特价"},
      // An attribute that is no item leaves the selection as it was.
      {{"6904", u("旧货"), 1, 2, 3, true, u("促销")}, "6904", "是", "特价"},
      // The stored code replaces the typed one.
      {{"AB-12", u("样品"), 1, 1, 0, false, u("正常")}, "ab-12", "否", "正常"},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    const int id = addGoods(c.goods);
    // Selects the opposite of the stored flag, so the expected text can only appear if the lookup
    // set it.
    w->ui.组合框1->setCurrentIndex(c.goods.isVirtual ? 1 : 0);
    // Index 1 is 特价; the 6904 case shows that an unknown stored attribute leaves this selection in
    // place.
    w->ui.组合框2->setCurrentIndex(1);
    w->ui.编辑框2->setEnabled(true);
    enterCode(w, c.typed);
    EXPECT_EQ(ctx->editingGoodsId, id) << c.typed.toStdString();
    // The quantity box shows "0" and the stored stock goes to the sixth box. The code box shows
    // the stored code, so "ab-12" finds and shows "AB-12".
    EXPECT_EQ(boxes(w), (QStringList{c.goods.code, c.goods.name, QString::number(c.goods.purchasePrice),
                                     QString::number(c.goods.salePrice), "0", QString::number(c.goods.stock)}));
    EXPECT_EQ(w->ui.组合框1->currentText(), u(c.virtualShown)) << c.typed.toStdString();
    EXPECT_EQ(w->ui.组合框2->currentText(), u(c.attributeShown)) << c.typed.toStdString();
    EXPECT_FALSE(w->ui.编辑框2->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->ui.编辑框3) << c.typed.toStdString();
  }
  // With several rows of one code, the first stored one is loaded.
  const int first = addGoods({"7001", u("甲"), 1, 2, 3});
  addGoods({"7001", u("乙"), 4, 5, 6});
  enterCode(w, "7001");
  EXPECT_EQ(ctx->editingGoodsId, first);
  EXPECT_EQ(w->ui.编辑框2->text(), u("甲"));
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "goods_window_known");
}

TEST_F(GoodsWindow, ClickingTheAttributeBoxRightAfterACodeOnlyLooksItUp) {
  addGoods({"6901", u("可乐"), 3, 5, 40});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  w->ui.编辑框5->setText("");
  // typeOver presses no Enter, so here the lookup runs only when the code box loses the focus.
  typeOver(w->ui.编辑框1, "6901");
  // The lookup moves the focus on before the attribute box ever had it: leaving it saves nothing.
  w->ui.组合框2->setFocus(Qt::MouseFocusReason);
  // The focus ends in the purchase price box even though the attribute box asked for it.
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
  EXPECT_EQ(boxes(w), (QStringList{"6901", u("可乐"), "3", "5", "0", "40"}));
  // Leaves the purchase price box, which must not save either.
  w->ui.编辑框4->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsWindow, UnknownEmptyOrUnreadableCodeStartsANewGoods) {
  addGoods({"6901", u("可乐"), 3, 5, 40, true, u("积分")});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Codes are found as typed, never as patterns or statement parts.
  for (const char* code : {"999", "", "6901' OR '1'='1", "690%", "6901", "6901 "}) {
    // Each pass starts in modify mode, so the switch back to add mode is visible.
    enterCode(w, "6901");  // a known goods first: modify mode, name box disabled
    ASSERT_FALSE(w->ui.编辑框2->isEnabled());
    // A value the reset must clear.
    w->ui.编辑框5->setText("3");
    // Closes the program's own connection, not the fixture's; the lookup's failing query then
    // counts as an unknown code.
    if (QString(code) == "6901") ctx->db.close();  // the lookup's query fails
    enterCode(w, u(code));
    EXPECT_EQ(ctx->editingGoodsId, 0) << code;
    // The code box keeps exactly what was typed; "6901 " with its trailing space is not found.
    EXPECT_EQ(boxes(w), (QStringList{u(code), "", "", "", "", ""}));
    // Both combos return to their defaults, even though the known row was virtual and 积分.
    EXPECT_EQ(w->ui.组合框1->currentText(), u("否")) << code;
    EXPECT_EQ(w->ui.组合框2->currentText(), u("正常")) << code;
    EXPECT_TRUE(w->ui.编辑框2->isEnabled()) << code;
    // In add mode the focus goes to the name box.
    EXPECT_EQ(w->focusWidget(), w->ui.编辑框2) << code;
    if (!ctx->db.isOpen()) {
      // Reopens with the fixture's path and password so the later passes have a connection.
      ASSERT_TRUE(ctx->db.open(db.path(), settings.databasePassword));
    }
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsWindow, ChecksRefuseInTheirOrderAndLeaveTheFormAsItWas) {
  // The insert failure message: it starts with "!" but clears the form, unlike the check refusals.
  const QString failed = u("!添加商品数据失败，请稍后再试");
  struct Case {
    const char* code;
    const char* name;
    const char* purchase;
    const char* sale;
    const char* quantity;
    int attribute;   // item of 组合框2, -1: none selected
    const char* shown;
    const char* row;  // the row stored, nullptr: none
  };
  // Traced order: a purchase price that is no whole number is refused first (8019, even with empty
  // sale and quantity). Purchase price above sale price is refused before a negative quantity
  // (8003). A negative quantity is refused before the 积分 rule (8006), and the 积分 rule refuses
  // purchase 5 (8007). Equal prices pass (8002), and " 2 " is stored as 2 (8020).
  const Case cases[] = {
      {"8001", "甲", "11", "10", "1", 0, "!进货价不能大于销售价", nullptr},
      {"8002", "甲", "10", "10", "1", 0, "添加商品数据成功", "8002|甲|10|10|1|TRUE|正常"},
      {"8003", "甲", "9", "3", "-3", 0, "!进货价不能大于销售价", nullptr},
      {"8004", "甲", "1", "3", "-3", 1, "!进货数量不能小于0", nullptr},
      {"8005", "甲", "1", "3", "", 1, "!进货数量不能为空", nullptr},
      {"8006", "甲", "5", "10", "-1", 2, "!进货数量不能小于0", nullptr},
      {"8007", "甲", "5", "10", "1", 2, "!设置商品为积分商品，进货价只能等于0，不能0", nullptr},
      {"8008", "积分杯", "0", "0", "1", 2, "添加商品数据成功", "8008|积分杯|0|0|1|TRUE|积分"},
      {"8009", "积分壶", "0", "300", "2", 2, "添加商品数据成功", "8009|积分壶|0|300|2|TRUE|积分"},
      // With no attribute selected the points rule has nothing to check, and nothing is stored for it.
      {"8010", "O'Brien's 店", "5", "10", "4", -1, "添加商品数据成功", "8010|O'Brien's 店|5|10|4|TRUE|"},
      {"8011", "甲", "", "", "4", 0, "!新增信息不能为空", nullptr},
      {"8012", "甲", "", "9", "4", 0, "!新增信息不能为空", nullptr},
      {"8013", "", "1", "9", "4", 0, "!新增信息不能为空", nullptr},
      {"", "甲", "1", "9", "4", 0, "!新增信息不能为空", nullptr},
      // A price or quantity that is no whole number is refused first, naming its box.
      {"8014", "甲", "5-3", "9", "1", 0, "!进货价必须是整数", nullptr},
      {"8015", "甲", "1", "9", "-", 0, "!进货数量必须是整数", nullptr},
      {"8016", "甲", "1", "9-", "3", 0, "!销售价必须是整数", nullptr},
      {"8017", "甲", "-", "9", "3", 2, "!进货价必须是整数", nullptr},
      {"8018", "甲", "9", "3-", "-3", 0, "!销售价必须是整数", nullptr},
      {"8019", "甲", "--", "", "", 0, "!进货价必须是整数", nullptr},
      {"8020", "甲", " 2 ", "9", "3", 0, "添加商品数据成功", "8020|甲|2|9|3|TRUE|正常"},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    messages->shown.clear();
    const QStringList before = storedGoods();
    // Also the expected boxes after a refusal; the stock box is empty in add mode.
    const QStringList form = {u(c.code), u(c.name), c.purchase, c.sale, c.quantity, ""};
    // A fresh code puts the window in add mode and empties the boxes, so they are set after it.
    enterCode(w, form[0]);
    w->ui.编辑框2->setText(form[1]);
    w->ui.编辑框3->setText(form[2]);
    w->ui.编辑框4->setText(form[3]);
    w->ui.编辑框5->setText(form[4]);
    w->ui.组合框1->setCurrentIndex(0);
    w->ui.组合框2->setCurrentIndex(c.attribute);
    // The focus goes to the sale box rather than the attribute box, so only the click saves.
    w->ui.编辑框4->setFocus(Qt::MouseFocusReason);
    clickKit(w->ui.按钮EX1);

    EXPECT_EQ(shown(), QStringList{u(c.shown)}) << c.code;
    QStringList after = before;
    // A new row ends with the fake clock's time and a commission of 0.
    if (c.row) after << u(c.row) + "|" + Saved + "|0";
    EXPECT_EQ(storedGoods(), after) << c.code;
    const bool refused = QString(c.shown).startsWith('!') && u(c.shown) != failed;
    EXPECT_EQ(boxes(w), refused ? form : QStringList(6, "")) << c.code;
    EXPECT_EQ(w->ui.组合框1->currentText(), refused ? u("是") : u("否")) << c.code;
    // The attribute selection survives every outcome, including -1.
    EXPECT_EQ(w->ui.组合框2->currentIndex(), c.attribute) << c.code;
    EXPECT_EQ(ctx->editingGoodsId, 0);
  }
}

TEST_F(GoodsWindow, SavingAKnownGoodsRewritesItAndAddsThePurchaseToTheStock) {
  const int id = addGoods({"6901", u("可乐"), 3, 5, 40, false, u("正常")});
  addGoods({"6902", u("雪碧"), 3, 5, 10});
  // The second row must keep its seed time and values, which shows the update touches only the
  // looked-up ID.
  const QString untouched = u("6902|雪碧|3|5|10|FALSE|正常|2023-01-02 03:04:05|0");
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);

  // Quantity 0: prices, flags, attribute and time change, the stock does not.
  enterCode(w, "6901");
  // The quantity box already shows "0" after the lookup and is left as it is.
  typeOver(w->ui.编辑框3, "4");
  typeOver(w->ui.编辑框4, "6");
  w->ui.组合框1->setCurrentIndex(0);
  w->ui.组合框2->setCurrentIndex(1);
  // Gives the update a time the assertion can check.
  clock->time = QDateTime(QDate(2024, 6, 1), QTime(10, 11, 12));
  clickKit(w->ui.按钮EX1);
  EXPECT_EQ(shown(), QStringList{u("修改添加成功")});
  // Stock 40 + 0 stays 40; index 0 stored TRUE and index 1 stored 特价.
  EXPECT_EQ(storedGoods(), (QStringList{u("6901|可乐|4|6|40|TRUE|特价|2024-06-01 10:11:12|0"), untouched}));
  EXPECT_EQ(boxes(w), QStringList(6, ""));
  EXPECT_EQ(w->ui.组合框1->currentText(), u("否"));
  EXPECT_EQ(w->ui.组合框2->currentText(), u("特价"));  // keeps its last selection
  // The name box stays disabled after the save.
  EXPECT_FALSE(w->ui.编辑框2->isEnabled());
  // The saved goods stays the one being changed after the form empties.
  EXPECT_EQ(ctx->editingGoodsId, id);
  savePicture(w, "goods_window_saved");

  // The emptied form shows no goods: prices and a quantity typed into it change nothing, and
  // the form keeps them.
  const GoodsTexts stored = storedGoods();
  messages->shown.clear();
  typeOver(w->ui.编辑框3, "1");
  typeOver(w->ui.编辑框4, "2");
  typeOver(w->ui.编辑框5, "30");
  w->ui.组合框2->setFocus(Qt::MouseFocusReason);
  clickKit(w->ui.按钮EX1);
  // The code and name are empty, so this is refused even though editingGoodsId still holds the ID.
  EXPECT_EQ(shown(), QStringList{u("!新增信息不能为空")});
  EXPECT_EQ(storedGoods(), stored);
  // A refusal leaves the typed values in place.
  EXPECT_EQ(boxes(w), (QStringList{"", "", "1", "2", "30", ""}));

  // A sale lowers the stock meanwhile; the next save, after the code is entered again, adds 12
  // to what is stored then. The stock box is shown, never written back.
  ASSERT_TRUE(db.execute("UPDATE 库存管理 SET 库存数量=库存数量-2 WHERE ID=?", {SqlValue::integer(id)}));
  messages->shown.clear();
  enterCode(w, "6901");
  typeOver(w->ui.编辑框3, "4");
  typeOver(w->ui.编辑框4, "7");
  typeOver(w->ui.编辑框5, "12");
  // Ignored by the save: 38 + 12 gives 50, not 999 + 12.
  w->ui.编辑框6->setText("999");
  // Index 1 selects 否, which is stored as FALSE.
  w->ui.组合框1->setCurrentIndex(1);
  w->ui.组合框2->setFocus(Qt::MouseFocusReason);
  clickKit(w->ui.按钮EX1);
  EXPECT_EQ(shown(), QStringList{u("修改添加成功")});
  // The time equals the previous save's because the fake clock was not moved.
  EXPECT_EQ(storedGoods(), (QStringList{u("6901|可乐|4|7|50|FALSE|特价|2024-06-01 10:11:12|0"), untouched}));
}

TEST_F(GoodsWindow, UpdatesRefusedBeforeTheStatementKeepTheForm) {
  struct Case {
    const char* purchase;
    const char* sale;
    const char* quantity;
    const char* shown;
  };
  const Case cases[] = {
      {"5-3", "9", "1", "!进货价必须是整数"},
      {"1", "9-", "1", "!销售价必须是整数"},
      {"1", "9", "2-", "!进货数量必须是整数"},
      {"", "", "1", "!新增信息不能为空"},
      {"", "9", "1", "!新增信息不能为空"},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The stock is large enough that no quantity here could push it past its limit.
  const int id = addGoods({"6901", u("可乐"), 3, 5, 1000});
  const GoodsTexts before = storedGoods();
  for (const Case& c : cases) {
    // Each pass looks the code up again, so it starts from the stored values in modify mode.
    enterCode(w, "6901");
    w->ui.编辑框3->setText(c.purchase);
    w->ui.编辑框4->setText(c.sale);
    w->ui.编辑框5->setText(c.quantity);
    // Snapshot taken after the edits; a refusal must leave exactly this.
    const GoodsTexts form = boxes(w);
    messages->shown.clear();
    clickKit(w->ui.按钮EX1);
    EXPECT_EQ(shown(), QStringList{u(c.shown)}) << c.purchase << "/" << c.sale << "/" << c.quantity;
    EXPECT_EQ(storedGoods(), before);
    EXPECT_EQ(boxes(w), form);
    // A refusal keeps modify mode on the same ID.
    EXPECT_EQ(ctx->editingGoodsId, id);
  }
}

TEST_F(GoodsWindow, FailedUpdatesSayTheyFailedAndStoreNothing) {
  struct Case {
    const char* purchase;
    const char* sale;
    const char* quantity;
    // The row is deleted after the lookup, so the update finds nothing to change.
    bool deletedMeanwhile;
  };
  const Case cases[] = {
      {"1", "9", "5", true},
      // Past the largest stock a Long holds.
      {"1", "9", "2147483000", false},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    // Each pass starts with a single row, so before holds exactly that row.
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    const int id = addGoods({"6901", u("可乐"), 3, 5, 1000});
    const QStringList before = storedGoods();
    enterCode(w, "6901");
    w->ui.编辑框3->setText(c.purchase);
    w->ui.编辑框4->setText(c.sale);
    w->ui.编辑框5->setText(c.quantity);
    if (c.deletedMeanwhile) {
      ASSERT_TRUE(db.execute("DELETE FROM 库存管理 WHERE ID=?", {SqlValue::integer(id)}));
    }
    messages->shown.clear();
    clickKit(w->ui.按钮EX1);
    EXPECT_EQ(shown(), QStringList{u("!修改添加失败，请稍后再试")}) << c.purchase << c.quantity;
    // The deleted row is not put back or inserted anew.
    EXPECT_EQ(storedGoods(), c.deletedMeanwhile ? QStringList() : before) << c.purchase << c.quantity;
    // Unlike a refusal, a failed update empties the form.
    EXPECT_EQ(boxes(w), QStringList(6, ""));
    EXPECT_EQ(ctx->editingGoodsId, id);
  }
}

TEST_F(GoodsWindow, InsertStoresThePurchaseAsStockAndYesOnlyForThatItem) {
  struct Case {
    int virtualItem;  // item of 组合框1, -1: none selected
    int attributeItem;
    const char* stored;  // virtual flag and attribute
  };
  // Only item 0 of 组合框1 stores TRUE, and no selection stores FALSE. No attribute selection stores
  // an empty attribute. The quantity 25 becomes the stock.
  const Case cases[] = {
      {0, 0, "TRUE|正常"}, {1, 1, "FALSE|特价"}, {-1, 2, "FALSE|积分"}, {1, -1, "FALSE|"},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  int n = 0;
  for (const Case& c : cases) {
    // Codes 9001 to 9004, all unknown, so every pass inserts.
    const QString code = QString::number(9000 + ++n);
    enterCode(w, code);
    fill(w, u("新品"), "0", "8", "25");
    w->ui.组合框1->setCurrentIndex(c.virtualItem);
    w->ui.组合框2->setCurrentIndex(c.attributeItem);
    clickKit(w->ui.按钮EX1);
    // last() is the newest row, since storedGoods() orders by ID.
    EXPECT_EQ(storedGoods().last(), code + u("|新品|0|8|25|") + u(c.stored) + "|" + Saved + "|0") << c.stored;
  }
  EXPECT_EQ(shown(), QStringList(std::size(cases), u("添加商品数据成功")));
}

TEST_F(GoodsWindow, QuantityBoxEmptiesOnEntryAndShowsZeroWhenLeftEmpty) {
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  enterCode(w, "5001");
  w->ui.编辑框5->setText("7");
  // Entering the quantity box empties it: "7" becomes "".
  w->ui.编辑框5->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w->ui.编辑框5->text(), "");
  w->ui.组合框1->setFocus(Qt::TabFocusReason);
  // Leaving it empty shows "0".
  EXPECT_EQ(w->ui.编辑框5->text(), "0");
  typeOver(w->ui.编辑框5, "5");
  w->ui.编辑框4->setFocus(Qt::MouseFocusReason);
  // A typed value survives leaving the box.
  EXPECT_EQ(w->ui.编辑框5->text(), "5");

  // A visited, empty quantity box passes as 0.
  typeOver(w->ui.编辑框2, u("毛巾"));
  typeOver(w->ui.编辑框3, "2");
  typeOver(w->ui.编辑框4, "3");
  w->ui.编辑框5->setFocus(Qt::TabFocusReason);
  // Entered and left while empty, so it shows "0" and 0 is stored as the stock.
  w->ui.组合框1->setFocus(Qt::TabFocusReason);
  clickKit(w->ui.按钮EX1);
  EXPECT_EQ(shown(), QStringList{u("添加商品数据成功")});
  // No combo was touched, so the default 否 is stored as FALSE.
  EXPECT_EQ(storedGoods(), QStringList{u("5001|毛巾|2|3|0|FALSE|正常|") + Saved + "|0"});
}

TEST_F(GoodsWindow, EachWayOfLeavingTheAttributeBoxSavesOnce) {
  struct Case {
    const char* how;
    // Each way moves the focus out of the attribute box that fill left it in.
    std::function<void(新增修改商品窗口*)> leave;
  };
  const Case cases[] = {
      {"Tab", [](新增修改商品窗口* w) { pressKey(w->ui.组合框2, Qt::Key_Tab); }},
      {"Enter", [](新增修改商品窗口* w) { pressKey(w->ui.组合框2, Qt::Key_Return); }},
      {"click in a box", [](新增修改商品窗口* w) { w->ui.编辑框3->setFocus(Qt::MouseFocusReason); }},
      {"press on a caption", [](新增修改商品窗口* w) { clickKit(w->ui.标签EX3); }},
      {"click on the save button", [](新增修改商品窗口* w) { clickKit(w->ui.按钮EX1); }},
  };
  // Used by the modify half of every pass.
  const int known = addGoods({"6901", u("可乐"), 3, 5, 40});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  int n = 0;
  for (const Case& c : cases) {
    // Add mode: one new row.
    messages->shown.clear();
    // Codes 3001 to 3005, so each add half inserts a new row.
    const QString code = QString::number(3000 + ++n);
    enterCode(w, code);
    fill(w, u("新品"), "1", "2", "3");
    ASSERT_EQ(w->focusWidget(), w->ui.组合框2);
    c.leave(w);
    EXPECT_EQ(shown(), QStringList{u("添加商品数据成功")}) << c.how;
    // Exactly one row: leaving the box and pressing the button in one click still saves once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 库存管理 WHERE 商品编码=?", {SqlValue::text(code)}), "1") << c.how;

    // Modify mode: the purchase is added once.
    messages->shown.clear();
    // Read on each pass because every earlier pass added 2: 40, 42 and so on.
    const QString stock = scalar("SELECT 库存数量 FROM 库存管理 WHERE ID=?", {SqlValue::integer(known)});
    enterCode(w, "6901");
    // The name is skipped because fill only types into an enabled name box.
    fill(w, "", "3", "5", "2");
    ASSERT_EQ(w->focusWidget(), w->ui.组合框2);
    c.leave(w);
    EXPECT_EQ(shown(), QStringList{u("修改添加成功")}) << c.how;
    EXPECT_EQ(scalar("SELECT 库存数量 FROM 库存管理 WHERE ID=?", {SqlValue::integer(known)}),
              QString::number(stock.toInt() + 2))
        << c.how;
  }
}

TEST_F(GoodsWindow, SwitchingToAnotherWindowSaves) {
  // A second top-level window to take the activation away.
  QWidget elsewhere;
  elsewhere.resize(100, 100);
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  enterCode(w, "3001");
  fill(w, u("新品"), "1", "2", "3");
  elsewhere.show();
  // The activation change takes the focus from the attribute box, and that saves.
  QApplication::setActiveWindow(&elsewhere);
  EXPECT_EQ(shown(), QStringList{u("添加商品数据成功")});
  EXPECT_EQ(storedGoods(), QStringList{u("3001|新品|1|2|3|FALSE|正常|") + Saved + "|0"});
  // Coming back gives the box its focus again, which saves nothing.
  QApplication::setActiveWindow(w);
  // The attribute box gets the focus back while the message list stays at one entry.
  EXPECT_EQ(QApplication::focusWidget(), w->ui.组合框2);
  EXPECT_EQ(shown(), QStringList{u("添加商品数据成功")});
}

TEST_F(GoodsWindow, OpeningTheDropDownOrClosingTheWindowDoesNotSave) {
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  enterCode(w, "4001");
  fill(w, u("新品"), "1", "2", "3");
  // Opening and closing the drop-down list does not count as leaving the box.
  w->ui.组合框2->showPopup();
  w->ui.组合框2->hidePopup();
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(w->focusWidget(), w->ui.组合框2);

  // Escape closes the window, after which the registry returns nullptr for it.
  pressKey(w->ui.组合框2, Qt::Key_Escape);
  EXPECT_EQ(windows->window(QStringLiteral("新增修改商品窗口")), nullptr);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(storedGoods().isEmpty());
}

TEST_F(GoodsWindow, ClickWithTheFocusElsewhereSavesOnce) {
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  enterCode(w, "4002");
  typeOver(w->ui.编辑框2, u("新品"));
  typeOver(w->ui.编辑框3, "1");
  // The quantity is typed before the sale price, so the focus ends in the sale box, not the
  // attribute box.
  typeOver(w->ui.编辑框5, "3");
  typeOver(w->ui.编辑框4, "9");
  clickKit(w->ui.按钮EX1);
  EXPECT_EQ(shown(), QStringList{u("添加商品数据成功")});
  EXPECT_EQ(storedGoods(), QStringList{u("4002|新品|1|9|3|FALSE|正常|") + Saved + "|0"});
  // A second click saves the empty form again and is refused.
  clickKit(w->ui.按钮EX1);
  // On the fully emptied form the empty-quantity refusal fires, not the general empty-field one.
  EXPECT_EQ(shown(), (QStringList{u("添加商品数据成功"), u("!进货数量不能为空")}));
}

TEST_F(GoodsWindow, TypedAttributeCountsThroughTheItemItSelects) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* stored;
  };
  const Case cases[] = {
      {"积分", "!设置商品为积分商品，进货价只能等于0，不能0", nullptr},
      {"特价", "添加商品数据成功", "特价"},
      // No such item: no attribute, and so no points rule, whatever was selected before.
      {"促销", "添加商品数据成功", ""},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  int n = 0;
  for (const Case& c : cases) {
    messages->shown.clear();
    const QString code = QString::number(6000 + ++n);
    enterCode(w, code);
    fill(w, u("新品"), "1", "2", "3");
    // Typed over the points item: the points rule follows the text typed, not the item before.
    w->ui.组合框2->setCurrentIndex(2);
    // Types into the combo's own line edit, so its input rules and item matching apply.
    typeOver(w->ui.组合框2->lineEdit(), u(c.typed));
    // Tab leaves the attribute box, which saves.
    pressKey(w->ui.组合框2, Qt::Key_Tab);
    EXPECT_EQ(shown(), QStringList{u(c.shown)}) << c.typed;
    // The refused case stores no row, so the expected value is an empty QString.
    EXPECT_EQ(scalar("SELECT 商品属性 FROM 库存管理 WHERE 商品编码=?", {SqlValue::text(code)}),
              c.stored ? u(c.stored) : QString())
        << c.typed;
  }
}

TEST_F(GoodsWindow, EnterStepsThroughTheBoxes) {
  addGoods({"6901", u("可乐"), 3, 5, 40});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Opening puts the focus in the code box.
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框1);
  // A known code goes on to the purchase price.
  w->ui.编辑框1->setText("6901");
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);

  // An unknown one to the name; the disabled stock box is passed over; Enter in the attribute
  // box leaves it and so saves.
  w->ui.编辑框1->setFocus(Qt::MouseFocusReason);
  w->ui.编辑框1->setText("6999");
  // Return from an unknown code goes to the name box and skips the disabled stock box. Return in
  // the attribute box goes back to the code box and saves. The save is refused because the name
  // and prices are empty; the quantity shows "0" after being passed through.
  QWidget* const order[] = {w->ui.编辑框2, w->ui.编辑框3, w->ui.编辑框4, w->ui.编辑框5,
                            w->ui.组合框1, w->ui.组合框2, w->ui.编辑框1};
  for (QWidget* next : order) {
    pressKey(w->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), next) << next->objectName().toStdString();
  }
  EXPECT_EQ(shown(), QStringList{u("!新增信息不能为空")});
}

TEST_F(GoodsWindow, SearchButtonLooksUpTheCodeItLeavesAndOpensThePopup) {
  addGoods({"6901", u("可乐"), 3, 5, 40});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Switched off before the click; the popup's open is still recorded in opened.
  windows->buildWindows = false;
  typeOver(w->ui.编辑框1, "6901");
  // The click takes the focus from the code box, so 6901 is looked up before the popup opens.
  clickKit(w->ui.按钮EX2);
  EXPECT_EQ(w->ui.编辑框2->text(), u("可乐"));
  // Two entries: this window and the popup.
  ASSERT_EQ(windows->opened.size(), 2);
  EXPECT_EQ(windows->opened[1].name, u("模糊搜索窗口"));
  EXPECT_FALSE(windows->opened[1].modal);
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::GoodsWindow);
  // Tells the popup which caller it serves and which box its pick goes into.
  EXPECT_EQ(ctx->goodsSearchBoxes[GoodsSearchCaller::GoodsWindow], w->ui.编辑框1);

  // The popup's pick lands in the code box with the focus; leaving the box looks it up.
  addGoods({"6902", u("雪碧"), 2, 4, 9});
  // Mimics the popup's pick: the text is set and the code box gets the focus back.
  w->ui.编辑框1->setText("6902");
  w->ui.编辑框1->setFocus(Qt::OtherFocusReason);
  pressKey(w->ui.编辑框1, Qt::Key_Tab);
  EXPECT_EQ(w->ui.编辑框2->text(), u("雪碧"));
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsWindow, CodesAndNamesBeyondTheirColumnsFailToInsert) {
  struct Case {
    int codeLength, nameLength;
    const char* shown;
  };
  // Codes of 50 characters and names of 255 characters insert; one character more on either makes
  // the insert fail.
  const Case cases[] = {
      {50, 255, "添加商品数据成功"},
      {51, 1, "!添加商品数据失败，请稍后再试"},
      {1, 256, "!添加商品数据失败，请稍后再试"},
  };
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    messages->shown.clear();
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    const QString code(c.codeLength, QLatin1Char('7'));
    const QString name(c.nameLength, QChar(0x5E97));  // 店
    enterCode(w, code);
    fill(w, name, "1", "2", "3");
    clickKit(w->ui.按钮EX1);
    EXPECT_EQ(shown(), QStringList{u(c.shown)}) << c.codeLength << "/" << c.nameLength;
    EXPECT_EQ(storedGoods().size(), u(c.shown).startsWith('!') ? 0 : 1);
  }
}

TEST_F(GoodsWindow, TheLookedUpGoodsOutlivesTheWindowUntilTheNextLookup) {
  const int id = addGoods({"6901", u("可乐"), 3, 5, 40});
  新增修改商品窗口* w = open();
  ASSERT_NE(w, nullptr);
  enterCode(w, "6901");
  // Closing keeps the looked-up goods in ctx.
  w->close();
  EXPECT_EQ(ctx->editingGoodsId, id);

  // Reopened, the form is empty with the name box enabled; the goods is still the one being
  // changed until the code box is left, which looks its (empty) code up.
  w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ui.编辑框2->isEnabled());
  EXPECT_EQ(boxes(w), QStringList(6, ""));
  EXPECT_EQ(ctx->editingGoodsId, id);
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框1);
  // Leaving the empty code box looks up "", which switches the window to add mode.
  w->ui.编辑框3->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(ctx->editingGoodsId, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

}  // namespace
