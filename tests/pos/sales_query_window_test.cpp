/*
 * Tests the sales query window, which lists 销售数据 rows for a date range and one search condition,
 * fills six total labels below the list and reports problems in message boxes. The fixture sets
 * the clock to 2024-03-05 09:07:12, so both date boxes open on that day, writes rows through
 * addLine, and drives the window as a user does: picking dates in the calendar, choosing a
 * condition, typing, then clicking 查询 or pressing Enter. A query either replaces the list and
 * totals, or shows one error and leaves the earlier list and totals alone. clickQuery and
 * pressEnter clear the messages first, so checks see only that query's output.
 */
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTreeWidget>

#include "runtime/list_helpers.h"
#include "pos/sales_query_window.h"
#include "stock/goods_search_window.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("查询销售窗口");
const char* const NotFound = "没有查找到相关信息";
const char* const Failed = "未知原因查询失败，请稍后再试";
const char* const TooLong = "查询日期不能大于100天";

// One line of 销售数据 as a sale or a return writes it.
struct Line {
  int receipt;
  const char* code;
  const char* name;
  int purchase;
  int sale;
  // Discount and profit are floats written as single values; the list shows them with four
  // decimals.
  float discount;
  const char* discountText;
  int quantity;
  float profit;
  const char* card;
  const char* member;
  const char* seller;
  const char* payment;
  const char* time;
  // way fills 操作方式, 销售 for a sale or 退货 for a return.
  const char* way;
};

// IDs 1 to 6 in this order; the window opens on 2024-03-05 and the first and last lie outside
// that day.
const Line Day[] = {
    {10001, "1001", "矿泉水", 1, 2, 0, "", 1, 1, "", "", "系统管理员", "现金", "2024-03-04 23:59:59", "销售"},
    {10002, "1001", "矿泉水", 2, 4, 0, "", 2, 2, "8001", "张三", "系统管理员", "现金", "2024-03-05 00:00:01", "销售"},
    {10002, "2002", "50%_折扣' 货", 10, 15, 0, "", 1, 5, "8001", "张三", "系统管理员", "现金", "2024-03-05 08:00:00",
     "销售"},
    {10003, "10011", "矿泉水大瓶", 3, 5, 0, "", 1, 2, "8002", "李四", "王五", "微信", "2024-03-05 12:00:00", "销售"},
    {10004, "3003", "可乐", 4, 6, 0, "", 2, 2, "", "", "王五", "支付宝", "2024-03-05 23:59:59", "销售"},
    {10005, "1001", "矿泉水", 1, 2, 0, "", 1, 1, "", "", "系统管理员", "现金", "2024-03-06 00:00:00", "销售"},
};

class SalesQueryWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Both date boxes take this time when the window is created.
    clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  }

  查询销售窗口* open() { return openWindow<查询销售窗口>(WindowName); }

  void addLines(std::initializer_list<Line> lines) {
    for (const Line& l : lines) addLine(l);
  }
  // Binds every field as a parameter so names with quotes or % are stored as written.
  void addLine(const Line& l) {
    ASSERT_TRUE(db.execute(
        QStringLiteral("INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 折扣金额, 折扣文本, "
                       "销售数量, 利润, 会员卡号, 会员姓名, 销售员, 支付方式, 操作时间, 操作方式) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {SqlValue::integer(l.receipt), SqlValue::text(QString::fromUtf8(l.code)),
         SqlValue::text(QString::fromUtf8(l.name)), SqlValue::integer(l.purchase), SqlValue::integer(l.sale),
         SqlValue::single(l.discount), SqlValue::text(QString::fromUtf8(l.discountText)),
         SqlValue::integer(l.quantity), SqlValue::single(l.profit), SqlValue::text(QString::fromUtf8(l.card)),
         SqlValue::text(QString::fromUtf8(l.member)), SqlValue::text(QString::fromUtf8(l.seller)),
         SqlValue::text(QString::fromUtf8(l.payment)), SqlValue::text(QString::fromUtf8(l.time)),
         SqlValue::text(QString::fromUtf8(l.way))}))
        << db.lastError().toStdString();
  }
  void addDay() {
    for (const Line& l : Day) addLine(l);
  }

  // Column 0 of the list holds the row ID.
  static QStringList ids(查询销售窗口* w) { return listColumn(w->ui.超级列表框1, 0); }
  // 进货金额, 销售金额, 销售数量, 利润, 折扣金额, 实收金额 as shown.
  static QStringList totals(查询销售窗口* w) {
    return {w->ui.透明标签6->text(),  w->ui.透明标签8->text(),  w->ui.透明标签9->text(),
            w->ui.透明标签11->text(), w->ui.透明标签14->text(), w->ui.透明标签15->text()};
  }
  static QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
  }
  // Six empty strings, what the total labels show after a query that finds nothing.
  static const QStringList& noTotals() {
    static const QStringList empty(6, QString());
    return empty;
  }

  // Goes through the calendar's clicked signal, as a user's pick would, then checks the box took
  // the date.
  static void pickDate(QDateTimeEdit* box, const QDate& date) {
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(date);
    emit calendar->clicked(date);
    ASSERT_EQ(box->date(), date);
  }
  void setDates(查询销售窗口* w, const QDate& start, const QDate& end) {
    pickDate(w->ui.日期框1, start);
    pickDate(w->ui.日期框2, end);
  }

  // Sets the condition and the query text as a user would.
  void setQuery(查询销售窗口* w, const char* item, const char* typed) {
    // Clears the box before typing so no earlier text remains.
    pickItem(w->ui.组合框1, QString::fromUtf8(item));
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(typed));
  }
  void clickQuery(查询销售窗口* w) {
    messages->shown.clear();
    w->ui.按钮1->click();
  }
  void pressEnter(查询销售窗口* w) {
    messages->shown.clear();
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
  void expectError(const char* text) { expectMessages({{QString::fromUtf8(text), MessageIcon::Error}}); }

  // Sets the 进货价 and 利润查看 rights of the 登录数据 row with this ID.
  void setRights(const QString& staffId, bool cost, bool profit) {
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 登录数据 SET 进货价=?, 利润查看=? WHERE ID=?"),
                           {SqlValue::yesNo(cost), SqlValue::yesNo(profit), SqlValue::number(staffId)}));
  }
};

TEST_F(SalesQueryWindow, OpensWithFirstConditionAndEmptyListAndTotals) {
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Fixed window size 1158 × 745.
  EXPECT_EQ(w->size(), QSize(1158, 745));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const QDateTime created(QDate(2024, 3, 5), QTime(9, 7, 12));
  for (QDateTimeEdit* box : {w->ui.日期框1, w->ui.日期框2}) {
    EXPECT_EQ(box->dateTime(), created);
    EXPECT_TRUE(box->calendarPopup());
    EXPECT_EQ(box->text(), QString::fromUtf8("2024年3月5日"));
  }
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签3, "开始日期："}, {w->ui.透明标签4, "结束日期："}, {w->ui.透明标签2, "查询条件："},
      {w->ui.透明标签1, "输入查询的数据："}, {w->ui.按钮2, "..."}, {w->ui.按钮1, "查询"},
      {w->ui.编辑框1, ""}, {w->ui.透明标签5, "进货金额："}, {w->ui.透明标签7, "销售金额："},
      {w->ui.透明标签10, "销售数量："}, {w->ui.透明标签12, "利润："}, {w->ui.透明标签13, "折扣金额："},
      {w->ui.透明标签16, "实收金额："},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(totals(w), noTotals());
  EXPECT_EQ(w->ui.分组框1->title(), "");
  EXPECT_EQ(w->ui.分组框2->title(), "");
  // 按钮2 stays hidden until the 商品编码 condition is chosen.
  EXPECT_FALSE(w->ui.按钮2->isVisible());
  EXPECT_TRUE(w->ui.按钮1->isVisible());

  EXPECT_FALSE(w->ui.组合框1->isEditable());
  QStringList items;
  for (int i = 0; i < w->ui.组合框1->count(); ++i) items << w->ui.组合框1->itemText(i);
  EXPECT_EQ(items, texts({"销售小票号", "商品编码", "商品名称", "工号", "支付方式", "会员卡号", "会员姓名"}));
  EXPECT_EQ(w->ui.组合框1->currentIndex(), 0);

  QTreeWidget* list = w->ui.超级列表框1;
  // 17 columns; the last has no caption and is 50 wide.
  const std::pair<const char*, int> columns[] = {
      {"ID", 100},      {"销售小票号", 150}, {"商品编码", 100}, {"商品名称", 200}, {"进货价", 100}, {"销售价", 100},
      {"折扣金额", 100}, {"折扣文本", 100},  {"销售数量", 100}, {"利润", 100},     {"会员卡号", 200}, {"会员姓名", 100},
      {"销售员", 100},  {"支付方式", 100},  {"操作时间", 200}, {"操作方式", 100}, {"", 50},
  };
  ASSERT_EQ(list->columnCount(), static_cast<int>(std::size(columns)));
  for (int c = 0; c < list->columnCount(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(list->headerItem()->text(c), QString::fromUtf8(columns[c].first));
    EXPECT_EQ(list->columnWidth(c), columns[c].second);
    // Only the ID and the blank last column align left; the rest are centred.
    const bool left = c == 0 || c == 16;
    EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(c)),
              left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter));
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "sales_query_window");
}

TEST_F(SalesQueryWindow, ListsEveryColumnOfTheRowsOfWholeDays) {
  addDay();
  // A return row with a discount text and a negative profit, stored as ID 7.
  addLine({10006, "6001", "毛巾", 7, 9, 1.5f, "9折", 1, -0.25f, "8003", "赵六", "王五", "现金",
           "2024-03-05 18:30:00", "退货"});
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  clickQuery(w);
  EXPECT_TRUE(messages->shown.isEmpty());
  const QStringList rows = listRows(w->ui.超级列表框1);
  // IDs 1 and 6 lie just outside the day, so the whole-day range runs from 00:00:01 to 23:59:59
  // here.
  ASSERT_EQ(ids(w), texts({"2", "3", "4", "5", "7"}));
  // Cells joined by |: floats with four decimals, an empty discount text and an empty last column.
  EXPECT_EQ(rows[0], QString::fromUtf8("2|10002|1001|矿泉水|2|4|0.0000||2|2.0000|8001|张三|系统管理员|现金|"
                                       "2024-03-05 00:00:01|销售|"));
  EXPECT_EQ(rows[4], QString::fromUtf8("7|10006|6001|毛巾|7|9|1.5000|9折|1|-0.2500|8003|赵六|王五|现金|"
                                       "2024-03-05 18:30:00|退货|"));
  QTreeWidgetItem* first = w->ui.超级列表框1->topLevelItem(0);
  for (int c = 0; c < 17; ++c)
    EXPECT_EQ(Qt::Alignment(first->textAlignment(c)),
              c == 0 || c == 16 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter))
        << c;
  savePicture(w, "sales_query_window_rows");
}

TEST_F(SalesQueryWindow, EnterAndTheButtonGiveTheSameResult) {
  addDay();
  struct Case {
    const char* item;
    const char* typed;
  };
  // Cases cover an empty text, a match, goods code, a name not found and a receipt number that is
  // no number.
  const Case cases[] = {
      {"销售小票号", ""}, {"销售小票号", "10002"}, {"商品编码", "1001"}, {"会员姓名", "nobody"}, {"销售小票号", "x"},
  };
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->shown.clear();
    setQuery(w, c.item, c.typed);
    // Typing alone runs nothing.
    EXPECT_TRUE(messages->shown.isEmpty());
    clickQuery(w);
    const QStringList byClick = listRows(w->ui.超级列表框1);
    const QStringList clickTotals = totals(w);
    const QStringList clickMessages = messages->texts();
    // Emptying the list makes Enter refill it for the comparison to mean anything.
    ListClear(w->ui.超级列表框1);
    pressEnter(w);
    EXPECT_EQ(listRows(w->ui.超级列表框1), byClick);
    EXPECT_EQ(totals(w), clickTotals);
    EXPECT_EQ(messages->texts(), clickMessages);
  }
  // Other keys in the box do not query.
  setQuery(w, "销售小票号", "");
  ListClear(w->ui.超级列表框1);
  messages->shown.clear();
  // Tab and F5 in the box neither query nor show a message.
  pressKey(w->ui.编辑框1, Qt::Key_Tab);
  pressKey(w->ui.编辑框1, Qt::Key_F5);
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(SalesQueryWindow, EmptyQueryTextListsTheRangeWhateverTheCondition) {
  addDay();
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  // With no text each condition lists the whole day, IDs 2 to 5.
  for (int i = 0; i < w->ui.组合框1->count(); ++i) {
    const QString item = w->ui.组合框1->itemText(i);
    SCOPED_TRACE(item.toStdString());
    pickItem(w->ui.组合框1, item);
    clickQuery(w);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(ids(w), texts({"2", "3", "4", "5"}));
  }
}

TEST_F(SalesQueryWindow, ConditionsMatchTheWholeStoredValue) {
  addDay();
  struct Case {
    const char* item;
    const char* typed;
    QStringList ids;  // empty: "没有查找到相关信息"
  };
  // Values must match whole: the prefixes 1000 and 800, the wildcards % and _, and a quoted OR all
  // find nothing.
  const Case cases[] = {
      // The receipt number ignores the dates: 10001 lies the day before.
      {"销售小票号", "10002", {"2", "3"}},
      {"销售小票号", "10001", {"1"}},
      {"销售小票号", "1000", {}},
      {"商品编码", "1001", {"2"}},
      {"商品编码", "100", {}},
      {"商品名称", "50%_折扣' 货", {"3"}},
      {"商品名称", "%", {}},
      {"商品名称", "矿泉水' OR '1'='1", {}},
      // 工号 finds the seller's name as stored, not the account.
      {"工号", "王五", {"4", "5"}},
      {"工号", "系统管理员", {"2", "3"}},
      {"工号", "admin", {}},
      {"支付方式", "现金", {"2", "3"}},
      {"支付方式", "微信", {"4"}},
      {"会员卡号", "8001", {"2", "3"}},
      {"会员卡号", "800", {}},
      {"会员姓名", "李四", {"4"}},
      {"会员姓名", "张", {}},
  };
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.typed);
    setQuery(w, c.item, c.typed);
    clickQuery(w);
    EXPECT_EQ(ids(w), c.ids);
    // Not found shows its error and also empties the totals.
    if (c.ids.isEmpty()) {
      expectError(NotFound);
      EXPECT_EQ(totals(w), noTotals());
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
    }
  }
}

TEST_F(SalesQueryWindow, ReceiptNumberThatIsNoNumberFailsAndKeepsTheList) {
  addDay();
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Texts that are not a whole number fail with the general message rather than not found.
  for (const char* typed : {"abc", "5-3", "10002 OR 1=1", "10002;"}) {
    SCOPED_TRACE(typed);
    // A fresh 10002 result each round gives the failure a list to keep.
    setQuery(w, "销售小票号", "10002");
    clickQuery(w);
    ASSERT_EQ(ids(w), texts({"2", "3"}));
    const QStringList before = totals(w);
    setQuery(w, "销售小票号", typed);
    clickQuery(w);
    expectError(Failed);
    EXPECT_EQ(ids(w), texts({"2", "3"}));
    EXPECT_EQ(totals(w), before);
  }
}

TEST_F(SalesQueryWindow, FailedQueryLeavesTheEarlierRowsAndTotals) {
  addDay();
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  clickQuery(w);
  ASSERT_EQ(ids(w), texts({"2", "3", "4", "5"}));
  const QStringList before = totals(w);
  // Purchases 2 + 10 + 3 + 4 = 19, sales 4 + 15 + 5 + 6 = 30, quantity 6, profit 11, discount 0,
  // received 30 − 0 = 30.
  ASSERT_EQ(before, texts({"19", "30", "6", "11", "0", "30"}));
  // Renaming the table makes the next query fail in the database.
  ASSERT_TRUE(db.execute("ALTER TABLE 销售数据 RENAME TO 销售数据旧"));
  clickQuery(w);
  expectError(Failed);
  EXPECT_EQ(ids(w), texts({"2", "3", "4", "5"}));
  EXPECT_EQ(totals(w), before);
}

TEST_F(SalesQueryWindow, QueryWithoutRowsEmptiesListAndTotals) {
  addDay();
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  clickQuery(w);
  ASSERT_EQ(ids(w).size(), 4);
  // No rows fall in April, so the list and totals empty.
  setDates(w, QDate(2024, 4, 1), QDate(2024, 4, 2));
  clickQuery(w);
  expectError(NotFound);
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_EQ(totals(w), noTotals());
}

TEST_F(SalesQueryWindow, RangesOfAHundredDaysOrMoreAreRefusedForEveryCondition) {
  addDay();
  struct SpanCase {
    QDate start;
    QDate end;
    const char* item;
    const char* typed;
    const char* message;  // nullptr: the query runs and lists `found`
    QStringList found;
  };
  const QDate day(2024, 3, 5);
  // day − 98 to day spans 99 days counting both ends and runs; day − 99 spans 100 and is refused,
  // whatever the condition.
  const SpanCase cases[] = {
      {day.addDays(-98), day, "销售小票号", "", nullptr, {"1", "2", "3", "4", "5"}},
      {day.addDays(-99), day, "销售小票号", "", TooLong, {}},
      {day, day.addDays(98), "商品编码", "1001", nullptr, {"2", "6"}},
      {day, day.addDays(99), "商品编码", "1001", TooLong, {}},
      // The receipt number does not use the dates, but the rule still holds.
      {day.addDays(-99), day, "销售小票号", "10002", TooLong, {}},
      {QDate(2020, 1, 1), QDate(2020, 1, 2), "销售小票号", "10002", nullptr, {"2", "3"}},
  };
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const SpanCase& c : cases) {
    SCOPED_TRACE((c.start.toString(Qt::ISODate) + " .. " + c.end.toString(Qt::ISODate)).toStdString() + " " +
                 c.typed);
    // A list from a query before, which a refusal leaves alone.
    setDates(w, day, day);
    // A one-row list the refusal must leave in place.
    setQuery(w, "会员卡号", "8002");
    clickQuery(w);
    ASSERT_EQ(ids(w), QStringList{"4"});
    const QStringList before = totals(w);

    setDates(w, c.start, c.end);
    setQuery(w, c.item, c.typed);
    clickQuery(w);
    if (c.message) {
      expectError(c.message);
      EXPECT_EQ(ids(w), QStringList{"4"});
      EXPECT_EQ(totals(w), before);
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
      EXPECT_EQ(ids(w), c.found);
    }
  }
}

TEST_F(SalesQueryWindow, TotalsCutEachRowsDecimals) {
  struct TotalsCase {
    const char* what;
    QList<Line> lines;
    QStringList totals;  // 进货金额, 销售金额, 销售数量, 利润, 折扣金额, 实收金额
  };
  // Each row's discount and profit are cut toward zero before adding: discounts 1 + 2 = 3, profits
  // 10 + (−3) = 7, received 65 − 3 = 62; a received total of 0 shows empty.
  const TotalsCase cases[] = {
      {"discounts 1.5 and 2.5 add up to 3, profits cut the same way",
       {{20001, "1001", "矿泉水", 12, 20, 1.5f, "9折", 2, 10.75f, "", "", "王五", "现金", "2024-03-05 10:00:00", "销售"},
        {20002, "3003", "可乐", 30, 45, 2.5f, "8折", 3, -3.9f, "", "", "王五", "现金", "2024-03-05 11:00:00", "销售"}},
       texts({"42", "65", "5", "7", "3", "62"})},
      {"a returned receipt: its rows cancel out and the amount received shows empty",
       {{20003, "1001", "矿泉水", 12, 20, 0, "", 2, 8, "8001", "张三", "王五", "现金", "2024-03-05 10:00:00", "销售"},
        {20003, "1001", "矿泉水", -12, -20, 0, "", -2, -8, "8001", "张三", "王五", "现金", "2024-03-05 11:00:00",
         "退货"}},
       texts({"0", "0", "0", "0", "0", ""})},
      {"sales less discounts of nought shows empty",
       {{20004, "1001", "矿泉水", 1, 3, 3.5f, "", 1, 0, "", "", "王五", "现金", "2024-03-05 10:00:00", "销售"}},
       texts({"1", "3", "1", "0", "3", ""})},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty table and a newly opened window.
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    for (const Line& l : c.lines) addLine(l);
    查询销售窗口* w = open();
    ASSERT_NE(w, nullptr);
    clickQuery(w);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(ids(w).size(), c.lines.size());
    EXPECT_EQ(totals(w), c.totals);
    w->close();
  }
}

TEST_F(SalesQueryWindow, ReceiptWithAReturnListsBothAndItsQuantityIsNought) {
  addLines({
      {30001, "1001", "矿泉水", 2, 4, 0, "", 2, 2, "8001", "张三", "王五", "现金", "2024-03-05 10:00:00", "销售"},
      {30001, "3003", "可乐", 4, 6, 0, "", 1, 2, "8001", "张三", "王五", "现金", "2024-03-05 10:00:00", "销售"},
      {30002, "1001", "矿泉水", 9, 9, 0, "", 9, 0, "", "", "王五", "现金", "2024-03-05 10:30:00", "销售"},
      {30001, "1001", "矿泉水", -2, -4, 0, "", -2, -2, "8001", "张三", "王五", "现金", "2024-03-05 11:00:00", "退货"},
      {30001, "3003", "可乐", -4, -6, 0, "", -1, -2, "8001", "张三", "王五", "现金", "2024-03-05 11:00:00", "退货"},
  });
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  setQuery(w, "销售小票号", "30001");
  pressEnter(w);
  EXPECT_TRUE(messages->shown.isEmpty());
  // The receipt number ignores dates and lists the return rows with the sale; 30002 stays out.
  EXPECT_EQ(ids(w), texts({"1", "2", "4", "5"}));
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 15), texts({"销售", "销售", "退货", "退货"}));
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 8), texts({"2", "1", "-2", "-1"}));
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 5), texts({"4", "6", "-4", "-6"}));
  // Quantities 2 + 1 − 2 − 1 = 0; the received total 0 shows empty.
  EXPECT_EQ(w->ui.透明标签9->text(), "0");
  EXPECT_EQ(w->ui.透明标签15->text(), "");
}

TEST_F(SalesQueryWindow, PricesAndProfitAreMaskedWithoutTheRights) {
  addDay();
  const QString clerk = addStaff("clerk", QString::fromUtf8("小王"), "pw", {QStringLiteral("查询销售")});
  logInAs("clerk");
  // The rights follow the staff member who logged in, not the operator box.
  ctx->currentOperatorAccount = "admin";
  struct RightsCase {
    bool cost;
    bool profit;
    QStringList purchaseColumn;
    QStringList profitColumn;
    QStringList totals;
  };
  // Without a right its column shows *** and so does its total; the other totals are unchanged.
  const RightsCase cases[] = {
      {false, false, texts({"***", "***", "***", "***"}), texts({"***", "***", "***", "***"}),
       texts({"***", "30", "6", "***", "0", "30"})},
      {true, false, texts({"2", "10", "3", "4"}), texts({"***", "***", "***", "***"}),
       texts({"19", "30", "6", "***", "0", "30"})},
      {false, true, texts({"***", "***", "***", "***"}), texts({"2.0000", "5.0000", "2.0000", "2.0000"}),
       texts({"***", "30", "6", "11", "0", "30"})},
      {true, true, texts({"2", "10", "3", "4"}), texts({"2.0000", "5.0000", "2.0000", "2.0000"}),
       texts({"19", "30", "6", "11", "0", "30"})},
  };
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Changed while the window is open, the rights count from the next query on.
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.cost) + std::to_string(c.profit));
    setRights(clerk, c.cost, c.profit);
    clickQuery(w);
    EXPECT_TRUE(messages->shown.isEmpty());
    // The window records the rights it applied in the context, as 1 or 0.
    EXPECT_EQ(ctx->salesQueryShowsCost, c.cost ? 1 : 0);
    EXPECT_EQ(ctx->salesQueryShowsProfit, c.profit ? 1 : 0);
    EXPECT_EQ(listColumn(w->ui.超级列表框1, 4), c.purchaseColumn);
    EXPECT_EQ(listColumn(w->ui.超级列表框1, 9), c.profitColumn);
    EXPECT_EQ(totals(w), c.totals);
  }
  setRights(clerk, false, false);
  clickQuery(w);
  savePicture(w, "sales_query_window_masked");
}

TEST_F(SalesQueryWindow, SearchButtonOnlyForGoodsCodeAndItsPickWaitsForEnter) {
  addDay();
  ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量) "
                                        "VALUES ('3003', '可乐', 4, 6, 10)")))
      << db.lastError().toStdString();
  查询销售窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < w->ui.组合框1->count(); ++i) {
    const QString item = w->ui.组合框1->itemText(i);
    pickItem(w->ui.组合框1, item);
    // 按钮2 shows for the 商品编码 condition alone.
    EXPECT_EQ(w->ui.按钮2->isVisible(), item == QString::fromUtf8("商品编码")) << item.toStdString();
  }
  pickItem(w->ui.组合框1, QString::fromUtf8("商品编码"));
  ASSERT_TRUE(w->ui.按钮2->isVisible());
  savePicture(w, "sales_query_window_goods_code");
  // The click marks this window as the caller and opens the search window without making it modal.
  w->ui.按钮2->click();
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::SalesQuery);
  ASSERT_FALSE(windows->opened.isEmpty());
  EXPECT_EQ(windows->opened.last().name, QStringLiteral("模糊搜索窗口"));
  EXPECT_FALSE(windows->opened.last().modal);
  auto* popup = dynamic_cast<模糊搜索窗口*>(windows->window(QStringLiteral("模糊搜索窗口")));
  ASSERT_NE(popup, nullptr);
  popup->ui.编辑框1->setText("3003");
  ASSERT_EQ(ListRowCount(popup->ui.超级列表框1), 1);
  popup->ui.超级列表框1->setCurrentItem(popup->ui.超级列表框1->topLevelItem(0));
  messages->shown.clear();
  // Picking a result writes its code into the query box without running a query.
  popup->pickSearchResult();

  EXPECT_EQ(w->ui.编辑框1->text(), "3003");
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  pressEnter(w);
  // Enter then queries 3003, the single 可乐 row, ID 5.
  EXPECT_EQ(ids(w), QStringList{"5"});
}

}  // namespace
