/*
 * Drives the transfer-out query window through the fixture. Each test seeds rows with
 * addTransfers, opens the window at a fixed fake-clock moment, and sets dates by clicking each
 * box's calendar. It then presses the query button through query and reads back the list and the
 * faked message box. Because query clears the recorded messages first, expectError sees only what
 * the latest click produced. The tests cover the initial layout, date picking, whole-day range
 * filtering, the span limit, exact-match filtering and a failing query.
 */
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QTreeWidget>

#include "support/window_fixture.h"
#include "runtime/list_helpers.h"
#include "stock/transfer_query_window.h"

namespace {

const QString WindowName = QStringLiteral("查询调拨出库窗口");

struct Transfer {
  const char* code;
  const char* name;
  int quantity;
  const char* reason;
  const char* time;
};

class TransferQueryWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every test sees this moment as now, so both date boxes open on 2024-03-05 at 09:07:12 and
    // the span cases count days from that date.
    clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  }

  查询调拨出库窗口* open() { return openWindow<查询调拨出库窗口>(WindowName); }

  // Rows are inserted in the order given, and the tests expect their IDs to follow that order. For
  // example, the third row listed later shows ID 3. Times are stored as text in the same form the
  // list shows them.
  void addTransfers(const QList<Transfer>& transfers) {
    for (const Transfer& t : transfers)
      ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 调拨出库 (商品编码, 商品名称, 出库数量, 出库原因, 操作时间) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {SqlValue::text(QString::fromUtf8(t.code)), SqlValue::text(QString::fromUtf8(t.name)),
                              SqlValue::integer(t.quantity), SqlValue::text(QString::fromUtf8(t.reason)),
                              SqlValue::text(QString::fromUtf8(t.time))}))
          << db.lastError().toStdString();
  }

  // Every row of the list, its cells joined with "|".
  static QStringList listed(查询调拨出库窗口* w) { return listRows(w->ui.超级列表框1); }
  // The goods codes listed, in list order.
  static QStringList listedCodes(查询调拨出库窗口* w) { return listColumn(w->ui.超级列表框1, 1); }

  // Picks a date as the clerk does, in the calendar of the box.
  static void pickDate(QDateTimeEdit* box, const QDate& date) {
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(date);
    // The signal is sent as a mouse click on the calendar would send it; the assertion then checks
    // that the box followed the calendar.
    emit calendar->clicked(date);
    ASSERT_EQ(box->date(), date);
  }

  void query(查询调拨出库窗口* w) {
    // Cleared first, so the checks afterwards see only the messages raised by this click.
    messages->shown.clear();
    w->ui.按钮1->click();
  }
  // Requires exactly one message with this text, shown with the error icon and the fixed title.
  void expectError(const char* text) {
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(text)});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages->shown[0].title, QString::fromUtf8("信息："));
  }
};

TEST_F(TransferQueryWindow, OpensAtTheMomentItWasCreated) {
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(923, 724));
  const QDateTime created(QDate(2024, 3, 5), QTime(9, 7, 12));
  // Both boxes hold the clock's full date and time, although their text below shows only the date.
  EXPECT_EQ(w->ui.日期框1->dateTime(), created);
  EXPECT_EQ(w->ui.日期框2->dateTime(), created);
  for (QDateTimeEdit* box : {w->ui.日期框1, w->ui.日期框2}) {
    EXPECT_TRUE(box->calendarPopup());
    EXPECT_EQ(box->text(), QString::fromUtf8("2024年3月5日"));
  }
  // Every control here exposes a text property, so labels, the button and the empty edit box are
  // all checked in one loop.
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签3, "开始日期："}, {w->ui.透明标签4, "结束日期："}, {w->ui.透明标签2, "查询条件："},
      {w->ui.透明标签1, "输入查询的数据："}, {w->ui.按钮1, "查询"}, {w->ui.编辑框1, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.分组框1->title(), "");
  EXPECT_EQ(w->ui.分组框2->title(), "");
  EXPECT_FALSE(w->ui.组合框1->isEditable());
  ASSERT_EQ(w->ui.组合框1->count(), 2);
  EXPECT_EQ(w->ui.组合框1->itemText(0), QString::fromUtf8("商品编码"));
  EXPECT_EQ(w->ui.组合框1->itemText(1), QString::fromUtf8("商品名称"));
  EXPECT_EQ(w->ui.组合框1->currentIndex(), 0);

  QTreeWidget* list = w->ui.超级列表框1;
  // Only the ID column is left and vertically aligned; the other five are centred.
  const struct {
    const char* header;
    int width;
    Qt::Alignment alignment;
  } columns[] = {
      {"ID", 100, Qt::AlignLeft | Qt::AlignVCenter}, {"商品编码", 100, Qt::AlignCenter},
      {"商品名称", 250, Qt::AlignCenter},           {"出库数量", 100, Qt::AlignCenter},
      {"出库原因", 100, Qt::AlignCenter},           {"操作时间", 250, Qt::AlignCenter},
  };
  ASSERT_EQ(list->columnCount(), static_cast<int>(std::size(columns)));
  for (int c = 0; c < list->columnCount(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), QString::fromUtf8(columns[c].header));
    EXPECT_EQ(list->columnWidth(c), columns[c].width) << columns[c].header;
    EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(c)), columns[c].alignment) << columns[c].header;
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  // Writes a PNG for looking at the window; it asserts nothing.
  savePicture(w, "transfer_query_window");
}

// Picking a date replaces only the date part, so the clock's 09:07:12 survives in both boxes.
TEST_F(TransferQueryWindow, PickingADateKeepsTheTimeOfDay) {
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickDate(w->ui.日期框1, QDate(2024, 2, 20));
  pickDate(w->ui.日期框2, QDate(2024, 3, 9));
  EXPECT_EQ(w->ui.日期框1->dateTime(), QDateTime(QDate(2024, 2, 20), QTime(9, 7, 12)));
  EXPECT_EQ(w->ui.日期框2->dateTime(), QDateTime(QDate(2024, 3, 9), QTime(9, 7, 12)));
  EXPECT_EQ(w->ui.日期框1->text(), QString::fromUtf8("2024年2月20日"));
}

TEST_F(TransferQueryWindow, ListsTheTransfersOfTheWholeDaysInTheRange) {
  // The range is 2024-03-03 to 2024-03-05. Of these five rows, only the one at 00:00:01 on the
  // start day and the one at 23:59:59 on the end day are expected, so the end day counts up to its
  // last second.
  addTransfers({
      {"1001", "矿泉水", 1, "差异出库", "2024-03-02 23:59:59"},
      {"1002", "面包", 2, "调拨出库", "2024-03-03 00:00:00"},
      {"1003", "可乐", 3, "其他原因", "2024-03-03 00:00:01"},
      {"1004", "牛奶", 4, "", "2024-03-05 23:59:59"},
      {"1005", "饼干", 5, "差异出库", "2024-03-06 00:00:00"},
  });
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickDate(w->ui.日期框1, QDate(2024, 3, 3));
  query(w);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(listed(w), (QStringList{QString::fromUtf8("3|1003|可乐|3|其他原因|2024-03-03 00:00:01"),
                                    QString::fromUtf8("4|1004|牛奶|4||2024-03-05 23:59:59")}));
  // Rows use the same alignment as the headers: column 0 is left-aligned and the rest are centred.
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(Qt::Alignment(w->ui.超级列表框1->topLevelItem(0)->textAlignment(c)),
              c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  savePicture(w, "transfer_query_window_rows");
}

TEST_F(TransferQueryWindow, RangesOfAHundredDaysOrMoreAreRefused) {
  addTransfers({{"1001", "矿泉水", 1, "差异出库", "2024-03-05 10:00:00"}});
  struct SpanCase {
    QDate start;
    QDate end;
    const char* message;  // nullptr: the query runs and lists the row
  };
  // Counting both ends, 99 days pass and 100 are refused, in either direction. Going back from
  // 2024-03-05, addDays(-98) gives 2023-11-28, which is accepted, and addDays(-99) gives
  // 2023-11-27, which is refused.
  const SpanCase cases[] = {
      {QDate(2024, 3, 5).addDays(-98), QDate(2024, 3, 5), nullptr},
      {QDate(2024, 3, 5).addDays(-99), QDate(2024, 3, 5), "查询日期不能大于100天"},
      {QDate(2024, 3, 5), QDate(2024, 3, 5).addDays(98), nullptr},
      {QDate(2024, 3, 5), QDate(2024, 3, 5).addDays(99), "查询日期不能大于100天"},
      {QDate(2023, 3, 5), QDate(2024, 3, 5), "查询日期不能大于100天"},
      // A start after the end is let through and finds nothing.
      {QDate(2024, 3, 6), QDate(2024, 3, 5), "没有查找到相关信息"},
  };
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const SpanCase& c : cases) {
    SCOPED_TRACE((c.start.toString(Qt::ISODate) + " .. " + c.end.toString(Qt::ISODate)).toStdString());
    // The list from a query before stays when the range is refused.
    pickDate(w->ui.日期框1, QDate(2024, 3, 5));
    pickDate(w->ui.日期框2, QDate(2024, 3, 5));
    query(w);
    ASSERT_EQ(listedCodes(w), QStringList{"1001"});

    // Each case starts from the one-day query above, so a refusal can be told apart from an
    // emptied list.
    pickDate(w->ui.日期框1, c.start);
    pickDate(w->ui.日期框2, c.end);
    query(w);
    if (!c.message) {
      EXPECT_TRUE(messages->shown.isEmpty());
      EXPECT_EQ(listedCodes(w), QStringList{"1001"});
    } else {
      expectError(c.message);
      // Only the span refusal keeps the earlier list; the no-result message comes with an empty
      // list.
      const bool refused = QString::fromUtf8(c.message) == QString::fromUtf8("查询日期不能大于100天");
      EXPECT_EQ(listedCodes(w), refused ? QStringList{"1001"} : QStringList{});
    }
  }
}

TEST_F(TransferQueryWindow, TypedTextMustMatchTheWholeCodeOrName) {
  addTransfers({
      {"1001", "矿泉水", 1, "差异出库", "2024-03-05 08:00:00"},
      {"10011", "矿泉水大瓶", 2, "差异出库", "2024-03-05 08:10:00"},
      {"2002", "50%_折扣' 货", 3, "其他原因", "2024-03-05 08:20:00"},
      {"1001", "矿泉水", 4, "调拨出库", "2024-03-05 08:30:00"},
  });
  struct FilterCase {
    int condition;
    const char* typed;
    QStringList codes;  // empty: "没有查找到相关信息"
  };
  // Matching is exact and literal. A prefix finds nothing, % and _ act as plain characters, and a
  // quote is part of the text. An empty box lists every row in insertion order, both 1001 rows
  // included.
  const FilterCase cases[] = {
      {0, "", {"1001", "10011", "2002", "1001"}},
      {1, "", {"1001", "10011", "2002", "1001"}},
      {0, "1001", {"1001", "1001"}},
      {0, "100", {}},
      {1, "矿泉水", {"1001", "1001"}},
      {1, "矿泉", {}},
      {1, "50%_折扣' 货", {"2002"}},
      {1, "%", {}},
      {0, "1001' OR '1'='1", {}},
      // The name is looked for in the name column only, the code in the code column only.
      {0, "矿泉水", {}},
      {1, "1001", {}},
  };
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // The condition is chosen by its item text, as from the drop-down. The box is then emptied and
    // typed into, so no text carries over from the previous case.
    pickItem(w->ui.组合框1, w->ui.组合框1->itemText(c.condition));
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(c.typed));
    query(w);
    EXPECT_EQ(listedCodes(w), c.codes);
    if (c.codes.isEmpty())
      expectError("没有查找到相关信息");
    else
      EXPECT_TRUE(messages->shown.isEmpty());
  }
}

TEST_F(TransferQueryWindow, FailedQueryLeavesTheList) {
  addTransfers({{"1001", "矿泉水", 1, "差异出库", "2024-03-05 10:00:00"}});
  查询调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w);
  ASSERT_EQ(listedCodes(w), QStringList{"1001"});
  // Renaming the table makes the query fail in the database instead of returning no rows. The
  // generic failure message is therefore shown instead of the no-result one.
  ASSERT_TRUE(db.execute("ALTER TABLE 调拨出库 RENAME TO 调拨出库旧"));
  query(w);
  expectError("未知原因查询失败，请稍后再试");
  EXPECT_EQ(listedCodes(w), QStringList{"1001"});
}

}  // namespace
