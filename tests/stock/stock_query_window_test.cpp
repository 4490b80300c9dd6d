/*
 * Drives the stock query window against seven goods rows inserted before each test, and checks the
 * listed rows, the three total labels, the message boxes and the table afterwards. The fixture
 * sets the four combo boxes and the query box as a user would, starts queries with the 查询 button
 * or with Return or Enter in the query box, and sends real mouse events for right clicks and the
 * delete menu. The delete tests read 库存管理 directly to see what was removed. The purchase-price
 * right in 登录数据 is read again at each query, and ctx->stockShowPurchasePrice records what the last
 * query found.
 */
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

#include "support/window_fixture.h"
#include "runtime/list_helpers.h"
#include "stock/stock_query_window.h"

namespace {

// Icons expected on message boxes: Plain for the delete success box, Error for the not-found and
// delete-failure boxes.
const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;
// Compared as exact text with what the window shows, so these must match its strings character for
// character.
const char* const NotFound = "没有查找到相关信息";
const char* const DeleteQuestion = "是否删除该数据库信息，删除后不可在恢复";

// One row for 库存管理; prices and stock are whole numbers so totals can be compared as exact text,
// and stock may be negative.
struct Goods {
  const char* code;
  const char* name;
  int purchase;
  int sale;
  int stock;
  bool isVirtual;
  const char* attribute;
};

// IDs 1 to 7 in this order. Purchase prices 2, 12, 20 and 125 all contain a "2"; 3 and 7 do not.
const Goods Shelf[] = {
    {"6901", "可乐", 2, 3, 10, false, "正常"},     {"6902", "雪碧", 12, 15, 5, false, "特价"},
    {"6903", "薯片", 20, 25, -3, true, "积分"},    {"6904", "饼干", 125, 150, 2, true, "正常"},
    {"6905", "毛巾", 3, 5, 0, false, "积分"},      {"A_1", "折扣50%装", 7, 9, 1, true, "积分"},
    {"ab'c", "O'Neil", 12, 20, 4, false, "正常"},
};
// The codes in ID order, as storedCodes() returns them while nothing is deleted; tests use it to
// check that the table is unchanged.
const char* const AllCodes[] = {"6901", "6902", "6903", "6904", "6905", "A_1", "ab'c"};
// Σ 进货价×库存数量, Σ 销售价×库存数量, Σ 库存数量 over the whole shelf.
const char* const ShelfTotals[] = {"325", "419", "19"};

class StockQueryWindow : public WindowTest {
 protected:
  // The base SetUp runs first so the database is open before the seven Shelf rows are inserted.
  void SetUp() override {
    WindowTest::SetUp();
    for (const Goods& g : Shelf) addGoods(g);
  }

  // Values are bound as parameters, so the quote in ab'c and O'Neil and the % and _ reach the
  // table unchanged. 销售提成 is fixed at 1, and every row gets the same update time, which is why
  // every listed row ends with the same timestamp. A failing ASSERT_TRUE here only returns from
  // this helper.
  void addGoods(const Goods& g) {
    ASSERT_TRUE(db.execute(
        QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 销售提成, 库存数量, 是否虚拟编码, "
                       "商品属性, 最新更新时间) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"),
        {SqlValue::text(QString::fromUtf8(g.code)), SqlValue::text(QString::fromUtf8(g.name)),
         SqlValue::integer(g.purchase), SqlValue::integer(g.sale), SqlValue::integer(g.stock),
         SqlValue::yesNo(g.isVirtual), SqlValue::text(QString::fromUtf8(g.attribute)),
         SqlValue::dateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12)))}))
        << db.lastError().toStdString();
  }

  查询库存窗口* open() { return openWindow<查询库存窗口>(QStringLiteral("查询库存窗口")); }

  // Sets up the controls as a user would: the condition, the text, the way and both filters.
  void setControls(查询库存窗口* w, const char* condition, const char* text, const char* way,
                   const char* virtualCode = "", const char* attribute = "") {
    // pickItem selects by text, so an empty string picks the blank first item of 组合框3 and 组合框4,
    // which the tests use as no filter.
    pickItem(w->ui.组合框1, QString::fromUtf8(condition));
    // Cleared first so the new query text replaces the previous case's text.
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(text));
    pickItem(w->ui.组合框2, QString::fromUtf8(way));
    pickItem(w->ui.组合框3, QString::fromUtf8(virtualCode));
    pickItem(w->ui.组合框4, QString::fromUtf8(attribute));
  }

  // column gives one cell per listed row; rows joins each row's cells with '|' to match the
  // expected strings.
  static QStringList column(查询库存窗口* w, int c) { return listColumn(w->ui.超级列表框1, c); }
  static QStringList rows(查询库存窗口* w) { return listRows(w->ui.超级列表框1); }
  // 总进货金额, 总销售金额, 总库存数量 as shown.
  static QStringList totals(查询库存窗口* w) {
    // In the order purchase, sale, stock, the same order as ShelfTotals.
    return {w->ui.透明标签7->text(), w->ui.透明标签8->text(), w->ui.透明标签11->text()};
  }
  static QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
  }
  static QStringList allCodes() {
    QStringList out;
    for (const char* s : AllCodes) out << QString::fromUtf8(s);
    return out;
  }
  // Worked: purchase 2×10+12×5+20×(−3)+125×2+3×0+7×1+12×4 = 325; sale 30+75−75+300+0+9+80 = 419;
  // stock 10+5−3+2+0+1+4 = 19.
  static QStringList shelfTotals() { return {ShelfTotals[0], ShelfTotals[1], ShelfTotals[2]}; }

  // A right click as the mouse gives it: press, release, then the context menu request.
  static void rightClick(QTreeWidget* list, const QPoint& at) {
    // All three events go to the viewport, where the rows are drawn, with at in viewport
    // coordinates. The menu test's selection check depends on this full press, release and
    // context-menu sequence.
    QWidget* viewport = list->viewport();
    const QPointF global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
  }
  static void rightClickRow(查询库存窗口* w, int row) {
    QTreeWidget* list = w->ui.超级列表框1;
    // The centre of the row's visual rect lies inside that row whatever the row height.
    rightClick(list, list->visualItemRect(list->topLevelItem(row)).center());
  }
  // Clicks "删除" in the pop-up menu, which must be showing.
  static void clickDeleteItem(查询库存窗口* w) {
    QMenu* menu = w->删除菜单;
    // A fatal assertion here only returns from this helper; the caller's later checks then report
    // the failure.
    ASSERT_TRUE(menu->isVisible());
    // Press then release at the centre of the 删除 action's area, as a mouse click on that item
    // would.
    const QPoint at = menu->actionGeometry(w->删除).center();
    sendMouse(menu, QEvent::MouseButtonPress, at);
    sendMouse(menu, QEvent::MouseButtonRelease, at);
  }

  QStringList storedCodes() {
    QStringList out;
    // Reads the table, not the list, so deletions are checked against what is stored.
    RecordSet rs = db.query(QStringLiteral("SELECT 商品编码 FROM 库存管理 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) out << rs.text(QStringLiteral("商品编码"));
    return out;
  }
  void setPurchasePriceRight(const QString& staffId, bool allowed) {
    // Sets or clears the 进货价 right of one staff account; the window only notices this at its next
    // query.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 登录数据 SET 进货价=? WHERE ID=?"),
                           {SqlValue::yesNo(allowed), SqlValue::number(staffId)}));
  }
};

}  // namespace

TEST_F(StockQueryWindow, OpensWithEmptyListTotalsAndFirstItems) {
  查询库存窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(1211, 690));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  // Read through the text property so labels, the button and the edit box share one table; the
  // three total labels start empty.
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签2, "查询条件："}, {w->ui.透明标签1, "输入查询的数据："}, {w->ui.透明标签3, "查找方式："},
      {w->ui.透明标签4, "是否虚拟编码："}, {w->ui.透明标签5, "库存属性："},   {w->ui.按钮1, "查询"},
      {w->ui.透明标签6, "总进货金额："}, {w->ui.透明标签7, ""},              {w->ui.透明标签9, "总销售金额："},
      {w->ui.透明标签8, ""},             {w->ui.透明标签10, "总库存数量："}, {w->ui.透明标签11, ""},
      {w->ui.编辑框1, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.分组框1->title(), "");
  EXPECT_EQ(w->ui.分组框2->title(), "");

  const std::pair<QComboBox*, QStringList> combos[] = {
      {w->ui.组合框1, texts({"商品编码", "商品名称", "进货价", "销售价"})},
      {w->ui.组合框2, texts({"精准查找", "模糊查找"})},
      {w->ui.组合框3, texts({"", "是", "否"})},
      {w->ui.组合框4, texts({"", "正常", "特价", "积分"})},
  };
  for (const auto& [combo, items] : combos) {
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    EXPECT_EQ(shown, items);
    // Every combo starts at its first item, so both filter combos start on their blank item.
    EXPECT_EQ(combo->currentIndex(), 0) << items.join(',').toStdString();
    EXPECT_FALSE(combo->isEditable());
  }

  QTreeWidget* list = w->ui.超级列表框1;
  const QStringList headers =
      texts({"ID", "商品编码", "商品名称", "进货价", "销售价", "库存数量", "是否虚拟编码", "商品属性", "最新更新时间"});
  const int widths[] = {50, 150, 250, 100, 100, 100, 150, 100, 200};
  ASSERT_EQ(list->columnCount(), headers.size());
  for (int c = 0; c < headers.size(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), headers[c]);
    EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
    // Only the ID column is left-aligned; every other header is centred.
    EXPECT_EQ(list->headerItem()->textAlignment(c), c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_EQ(w->删除菜单->title(), "删除菜单");
  EXPECT_EQ(w->删除->text(), "删除");
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(db.isOpen());
  savePicture(w, "stock_query_window");

  // Escape in the query box closes the window, after which the registry no longer finds it.
  pressKey(w->ui.编辑框1, Qt::Key_Escape);
  EXPECT_EQ(windows->window(QStringLiteral("查询库存窗口")), nullptr);
}

TEST_F(StockQueryWindow, EverythingEmptyListsEveryGoodsRowWithTotals) {
  查询库存窗口* w = open();
  // Blank query text and blank filters list every row in ID order.
  w->ui.按钮1->click();
  EXPECT_EQ(rows(w), QStringList({
                         "1|6901|可乐|2|3|10|否|正常|2024-03-05 09:07:12",
                         "2|6902|雪碧|12|15|5|否|特价|2024-03-05 09:07:12",
                         "3|6903|薯片|20|25|-3|是|积分|2024-03-05 09:07:12",
                         "4|6904|饼干|125|150|2|是|正常|2024-03-05 09:07:12",
                         "5|6905|毛巾|3|5|0|否|积分|2024-03-05 09:07:12",
                         "6|A_1|折扣50%装|7|9|1|是|积分|2024-03-05 09:07:12",
                         "7|ab'c|O'Neil|12|20|4|否|正常|2024-03-05 09:07:12",
                     }));
  // The commission column is not listed; the negative stock of 薯片 lowers all three totals.
  EXPECT_EQ(totals(w), shelfTotals());
  EXPECT_TRUE(messages->shown.isEmpty());
  // The query also records whether purchase prices were shown; later tests follow this flag as the
  // right changes.
  EXPECT_EQ(ctx->stockShowPurchasePrice, 1);
  QTreeWidget* list = w->ui.超级列表框1;
  // Rows use the same alignment as the headers.
  for (int c = 0; c < list->columnCount(); ++c)
    EXPECT_EQ(list->topLevelItem(0)->textAlignment(c), c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
  savePicture(w, "stock_query_window_all");
}

TEST_F(StockQueryWindow, ButtonReturnAndKeypadEnterRunTheSameQuery) {
  // The three ways to start a query; each gets a fresh window so no result carries over.
  const std::function<void(查询库存窗口*)> triggers[] = {
      [](查询库存窗口* w) { w->ui.按钮1->click(); },
      [](查询库存窗口* w) { pressKey(w->ui.编辑框1, Qt::Key_Return); },
      [](查询库存窗口* w) { pressKey(w->ui.编辑框1, Qt::Key_Enter, Qt::KeypadModifier); },
  };
  for (const auto& trigger : triggers) {
    查询库存窗口* w = open();
    setControls(w, "进货价", "2", "模糊查找");
    trigger(w);
    EXPECT_EQ(column(w, 1), texts({"6901", "6902", "6903", "6904", "ab'c"}));
    // Worked: purchase 2, 12, 20, 125 and 12 give 20+60−60+250+48 = 318, sale 30+75−75+300+80 =
    // 410, stock 10+5−3+2+4 = 18.
    EXPECT_EQ(totals(w), texts({"318", "410", "18"}));
    EXPECT_TRUE(messages->shown.isEmpty());
    // The query leaves the typed text in the box.
    EXPECT_EQ(w->ui.编辑框1->text(), "2");
    w->close();
  }
}

TEST_F(StockQueryWindow, OtherKeysInTheQueryBoxOnlyEditIt) {
  查询库存窗口* w = open();
  typeInto(w->ui.编辑框1, "6901");
  pressKey(w->ui.编辑框1, Qt::Key_Backspace);
  pressKey(w->ui.编辑框1, Qt::Key_Space);
  EXPECT_EQ(w->ui.编辑框1->text(), "690");
  // Neither Backspace nor Space starts a query: the list and the totals stay empty.
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_EQ(totals(w), texts({"", "", ""}));
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StockQueryWindow, FiltersAloneListTheMatchingGoods) {
  struct Case {
    const char* virtualCode;
    const char* attribute;
    QStringList codes;
  };
  const Case cases[] = {
      {"否", "", texts({"6901", "6902", "6905", "ab'c"})},
      {"是", "", texts({"6903", "6904", "A_1"})},
      {"", "正常", texts({"6901", "6904", "ab'c"})},
      {"", "特价", texts({"6902"})},
      {"", "积分", texts({"6903", "6905", "A_1"})},
      {"是", "积分", texts({"6903", "A_1"})},
      {"否", "正常", texts({"6901", "ab'c"})},
      {"否", "积分", texts({"6905"})},
      {"是", "正常", texts({"6904"})},
      {"是", "特价", {}},
  };
  查询库存窗口* w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.virtualCode) + "/" + c.attribute);
    // Cleared each case so only this case's boxes are compared.
    messages->shown.clear();
    // Condition and way do not matter while the query text is empty.
    setControls(w, "销售价", "", "模糊查找", c.virtualCode, c.attribute);
    w->ui.按钮1->click();
    EXPECT_EQ(column(w, 1), c.codes);
    // An empty filter means no filter, so the column is only checked when one is set.
    if (*c.virtualCode) {
      for (const QString& cell : column(w, 6)) EXPECT_EQ(cell, QString::fromUtf8(c.virtualCode));
    }
    if (*c.attribute) {
      for (const QString& cell : column(w, 7)) EXPECT_EQ(cell, QString::fromUtf8(c.attribute));
    }
    // An empty result shows the not-found error and blanks all three totals.
    if (c.codes.isEmpty()) {
      expectMessages({{NotFound, Error}});
      EXPECT_EQ(totals(w), texts({"", "", ""}));
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
    }
  }
}

TEST_F(StockQueryWindow, QueryTextMatchesExactlyOrAsAPart) {
  struct Case {
    const char* condition;
    const char* way;
    const char* text;
    QStringList codes;
  };
  // Price conditions compare as numbers, so 12, 12.0 and " 12 " match the same two rows. Text
  // conditions ignore letter case, and fuzzy search treats _, % and ' as plain characters.
  const Case cases[] = {
      {"商品编码", "精准查找", "6902", texts({"6902"})},
      {"商品编码", "精准查找", "690", {}},
      {"商品编码", "精准查找", "AB'C", texts({"ab'c"})},  // letter case ignored, the quote is a character
      {"商品名称", "精准查找", "O'Neil", texts({"ab'c"})},
      {"商品名称", "精准查找", "可", {}},
      {"进货价", "精准查找", "12", texts({"6902", "ab'c"})},
      {"进货价", "精准查找", "12.0", texts({"6902", "ab'c"})},
      {"进货价", "精准查找", " 12 ", texts({"6902", "ab'c"})},  // blanks around a number are dropped
      {"进货价", "精准查找", "-3", {}},
      {"销售价", "精准查找", "15", texts({"6902"})},
      {"商品编码", "模糊查找", "690", texts({"6901", "6902", "6903", "6904", "6905"})},
      {"商品编码", "模糊查找", "a", texts({"A_1", "ab'c"})},
      {"商品编码", "模糊查找", "_", texts({"A_1"})},  // pattern characters are found literally
      {"商品名称", "模糊查找", "%", texts({"A_1"})},
      {"商品名称", "模糊查找", "'", texts({"ab'c"})},
      {"商品名称", "模糊查找", "50%装", texts({"A_1"})},
      {"进货价", "模糊查找", "2", texts({"6901", "6902", "6903", "6904", "ab'c"})},
      {"进货价", "模糊查找", "abc", {}},
      {"销售价", "模糊查找", "5", texts({"6902", "6903", "6904", "6905"})},
  };
  // One window for every case, so each case also shows that a new query replaces the previous
  // result.
  查询库存窗口* w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.condition) + " " + c.way + " " + c.text);
    messages->shown.clear();
    setControls(w, c.condition, c.text, c.way);
    // Return in the query box starts the same query as the button.
    pressKey(w->ui.编辑框1, Qt::Key_Return);
    EXPECT_EQ(column(w, 1), c.codes);
    if (c.codes.isEmpty()) {
      expectMessages({{NotFound, Error}});
      EXPECT_EQ(totals(w), texts({"", "", ""}));
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
    }
  }
}

TEST_F(StockQueryWindow, RefusedNumberSearchEmptiesTheListAndSaysNothingFound) {
  // A price condition takes only a plain number; anything else fails the query.
  for (const char* typed : {"abc", "5-3", "12元"}) {
    SCOPED_TRACE(typed);
    查询库存窗口* w = open();
    // A full list first, so the test can see the refused query empty it.
    w->ui.按钮1->click();
    ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 7);
    messages->shown.clear();
    setControls(w, "进货价", typed, "精准查找");
    w->ui.按钮1->click();
    EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
    EXPECT_EQ(totals(w), texts({"", "", ""}));
    expectMessages({{NotFound, Error}});
    w->close();
  }
  // Refused queries remove nothing from the table.
  EXPECT_EQ(storedCodes(), allCodes());
}

TEST_F(StockQueryWindow, QueryTextWithAFilterDoesNothing) {
  const std::pair<const char*, const char*> filters[] = {{"是", ""}, {"", "积分"}, {"否", "正常"}};
  const QString staff = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存", "进货价"});
  logInAs("1001");
  查询库存窗口* w = open();
  w->ui.按钮1->click();
  const QStringList before = rows(w);
  ASSERT_EQ(before.size(), 7);
  EXPECT_EQ(ctx->stockShowPurchasePrice, 1);
  // The right is read even by a query action that then runs no statement.
  setPurchasePriceRight(staff, false);
  for (const auto& [virtualCode, attribute] : filters) {
    SCOPED_TRACE(std::string(virtualCode) + "/" + attribute);
    // Non-empty query text together with at least one filter set.
    setControls(w, "商品编码", "6901", "精准查找", virtualCode, attribute);
    w->ui.按钮1->click();
    // Both triggers are tried; neither changes the rows or the totals, yet each reads the right,
    // so the flag drops to 0.
    pressKey(w->ui.编辑框1, Qt::Key_Return);
    EXPECT_EQ(rows(w), before);
    EXPECT_EQ(totals(w), shelfTotals());
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(ctx->stockShowPurchasePrice, 0);
  }
}

TEST_F(StockQueryWindow, PurchasePricesShowOnlyWithTheRight) {
  addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  addStaff("1002", QString::fromUtf8("李四"), "secret6", {"查询库存", "进货价"});
  // Kept so its login row can be deleted after logging in.
  const QString gone = addStaff("1003", QString::fromUtf8("王五"), "secret6", {"查询库存", "进货价"});
  struct Case {
    const char* account;
    bool deletedAfterLogin;  // leaves no permission row to read
    bool shown;
  };
  const Case cases[] = {
      {"admin", false, true},
      {"1002", false, true},
      {"1001", false, false},
      {"1003", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    logInAs(c.account);
    if (c.deletedAfterLogin) {
      ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 登录数据 WHERE ID=?"), {SqlValue::number(gone)}));
    }
    查询库存窗口* w = open();
    w->ui.按钮1->click();
    // Without the right every purchase cell shows *** in place of the price.
    EXPECT_EQ(column(w, 3), c.shown ? texts({"2", "12", "20", "125", "3", "7", "12"}) : QStringList(7, "***"));
    // Only the purchase total is masked; the sale and stock totals stay as numbers.
    EXPECT_EQ(totals(w), c.shown ? shelfTotals() : texts({"***", ShelfTotals[1], ShelfTotals[2]}));
    // A list-price search lists the purchase prices beside, or hides them the same way.
    setControls(w, "销售价", "15", "精准查找");
    w->ui.按钮1->click();
    EXPECT_EQ(rows(w), QStringList(QString::fromUtf8("2|6902|雪碧|%1|15|5|否|特价|2024-03-05 09:07:12")
                                       .arg(c.shown ? "12" : "***")));
    // Worked: 雪碧 alone gives 12×5 = 60, 15×5 = 75 and stock 5.
    EXPECT_EQ(totals(w), texts({c.shown ? "60" : "***", "75", "5"}));
    EXPECT_TRUE(messages->shown.isEmpty());
    if (!c.shown) savePicture(w, "stock_query_window_hidden_prices");
    w->close();
  }
}

TEST_F(StockQueryWindow, PermissionChangeTakesEffectAtTheNextQuery) {
  const QString staff = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  logInAs("1001");
  查询库存窗口* w = open();
  const struct {
    bool right;
    QString shownPrice;
    QString shownTotal;
  } steps[] = {{false, "***", "***"}, {true, "2", "325"}, {false, "***", "***"}};
  // Before each query the label still shows the previous result: empty, then ***, then 325. So
  // each EXPECT_NE holds only if the window waits for the next query.
  for (const auto& step : steps) {
    setPurchasePriceRight(staff, step.right);
    // The list keeps what the last query showed until the next one runs.
    EXPECT_NE(w->ui.透明标签7->text(), step.shownTotal);
    w->ui.按钮1->click();
    EXPECT_EQ(ListGetCell(w->ui.超级列表框1, 0, 3), step.shownPrice);
    EXPECT_EQ(w->ui.透明标签7->text(), step.shownTotal);
    EXPECT_EQ(ctx->stockShowPurchasePrice, step.right ? 1 : 0);
  }
}

TEST_F(StockQueryWindow, TotalsFollowNegativeStock) {
  // Only goods with negative stock: every total goes below zero.
  ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 库存管理")));
  addGoods({"7001", "退货品", 4, 6, -5, false, "正常"});
  addGoods({"7002", "赠品", 0, 0, -2, false, "积分"});
  查询库存窗口* w = open();
  w->ui.按钮1->click();
  EXPECT_EQ(column(w, 5), texts({"-5", "-2"}));
  // Worked: 4×(−5)+0×(−2) = −20, 6×(−5)+0×(−2) = −30, −5−2 = −7.
  EXPECT_EQ(totals(w), texts({"-20", "-30", "-7"}));
}

TEST_F(StockQueryWindow, RightClickPopsTheMenuOnlyOverAFilledList) {
  查询库存窗口* w = open();
  QTreeWidget* list = w->ui.超级列表框1;
  // Right click on the list before any query: no menu appears.
  rightClick(list, QPoint(100, 40));
  EXPECT_FALSE(w->删除菜单->isVisible());

  // A failed query leaves the list empty again.
  setControls(w, "商品编码", "nothing", "精准查找");
  w->ui.按钮1->click();
  rightClick(list, QPoint(100, 40));
  EXPECT_FALSE(w->删除菜单->isVisible());

  // Empty query text lists all seven rows again.
  setControls(w, "商品编码", "", "精准查找");
  w->ui.按钮1->click();
  rightClickRow(w, 2);
  ASSERT_TRUE(w->删除菜单->isVisible());
  ASSERT_EQ(w->删除菜单->actions().size(), 1);
  EXPECT_EQ(w->删除菜单->actions().first()->text(), "删除");
  // The right click also selected the clicked row.
  EXPECT_EQ(ListSelectedRow(list), 2);
  savePicture(w->删除菜单, "stock_query_window_menu");
  // Hidden so the menu does not stay open after the test.
  w->删除菜单->hide();
}

TEST_F(StockQueryWindow, DeleteAsksThenDeletesTheSelectedRowAndListsAllGoods) {
  查询库存窗口* w = open();
  // No first, then Yes, on the same window; the No pass leaves the table whole, so the Yes pass
  // deletes the same row.
  for (const int answer : {AnswerNo, AnswerYes}) {
    SCOPED_TRACE(answer);
    messages->shown.clear();
    // A filtered list: only the special-price goods.
    setControls(w, "商品编码", "", "精准查找", "", "特价");
    w->ui.按钮1->click();
    ASSERT_EQ(column(w, 1), texts({"6902"}));
    rightClickRow(w, 0);
    // The queued answer is given to the confirmation box that the delete item opens.
    messages->answer(answer);
    clickDeleteItem(w);
    ASSERT_GE(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, DeleteQuestion);
    EXPECT_EQ(messages->shown[0].title, "提示");
    EXPECT_EQ(messages->shown[0].buttons, MessageButtons::YesNo);
    if (answer == AnswerNo) {
      EXPECT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(storedCodes(), allCodes());
      EXPECT_EQ(column(w, 1), texts({"6902"}));
      EXPECT_EQ(totals(w), texts({"60", "75", "5"}));
    } else {
      ASSERT_EQ(messages->shown.size(), 2);
      EXPECT_EQ(messages->shown[1].text, "数据删除成功");
      EXPECT_EQ(messages->shown[1].icon, Plain);
      const QStringList rest = texts({"6901", "6903", "6904", "6905", "A_1", "ab'c"});
      EXPECT_EQ(storedCodes(), rest);
      // The whole table, whatever the earlier filter was.
      EXPECT_EQ(column(w, 1), rest);
      EXPECT_EQ(column(w, 0), texts({"1", "3", "4", "5", "6", "7"}));
      // Worked: removing 雪碧 takes 12×5 = 60, 15×5 = 75 and 5 from 325, 419 and 19.
      EXPECT_EQ(totals(w), texts({"265", "344", "14"}));
    }
  }
}

TEST_F(StockQueryWindow, DeleteWithoutASelectedRowFails) {
  查询库存窗口* w = open();
  w->ui.按钮1->click();
  rightClickRow(w, 0);
  // Menu hidden and selection cleared, leaving rows listed but none chosen.
  w->删除菜单->hide();
  w->ui.超级列表框1->clearSelection();
  // The menu's item, chosen with rows listed but none selected.
  messages->answer(AnswerYes);
  // Triggering the action directly skips the menu; the question is still asked first, then the
  // failure is shown.
  w->删除->trigger();
  ASSERT_EQ(messages->texts(), texts({DeleteQuestion, "数据删除失败"}));
  EXPECT_EQ(messages->shown[1].icon, Error);
  EXPECT_EQ(storedCodes(), allCodes());
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 7);
}

TEST_F(StockQueryWindow, DeletingTheLastGoodsLeavesAnEmptyListAndSaysSo) {
  // Leaves only the row with ID 1.
  ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 库存管理 WHERE ID>1")));
  查询库存窗口* w = open();
  w->ui.按钮1->click();
  rightClickRow(w, 0);
  messages->answer(AnswerYes);
  clickDeleteItem(w);
  // After the last row goes, the reload finds nothing and also shows the not-found error.
  EXPECT_EQ(messages->texts(), texts({DeleteQuestion, "数据删除成功", NotFound}));
  EXPECT_EQ(messages->shown[2].icon, Error);
  EXPECT_TRUE(storedCodes().isEmpty());
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_EQ(totals(w), texts({"", "", ""}));
}

TEST_F(StockQueryWindow, ReloadAfterDeleteKeepsTheRightOfTheLastQuery) {
  const QString staff = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存", "进货价"});
  logInAs("1001");
  查询库存窗口* w = open();
  w->ui.按钮1->click();
  // Taken away after the query: the reload still shows prices, as the last query found the right.
  setPurchasePriceRight(staff, false);
  rightClickRow(w, 6);
  messages->answer(AnswerYes);
  clickDeleteItem(w);
  EXPECT_EQ(messages->texts(), texts({DeleteQuestion, "数据删除成功"}));
  EXPECT_EQ(column(w, 3), texts({"2", "12", "20", "125", "3", "7"}));
  // Worked: 325 minus ab'c's 12×4 = 48 gives 277, still shown as a number.
  EXPECT_EQ(w->ui.透明标签7->text(), "277");
}
