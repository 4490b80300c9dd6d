/*
 * Tests the recharge query window. It lists recharges between two picked dates, filtered by an
 * exact card or operator name chosen in a combo box, and shows the count and amount sum under the
 * list. Recharge rows are inserted with their time as text. Dates are picked through each box's
 * calendar, and the query helper clears the messages before each click, so every check sees only
 * that query's boxes. The checks cover range bounds, filter matching, the 100-day limit, and
 * failed queries that keep the previous result.
 */
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTreeWidget>

#include "members/recharge_query_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

namespace {

// Registry name of the window, used by open().
const QString WindowName = QStringLiteral("会员积分充值查询窗口");

struct Recharge {
  const char* card;
  const char* name;
  // Stored as a 4-byte float, so 0.1 and 0.2 read back inexact and the rounding of the sum shows.
  float amount;
  const char* staff;
  const char* time;
};

class RechargeQueryWindow : public WindowTest {
 protected:
  void addRecharges(const QList<Recharge>& recharges) {
    for (const Recharge& r : recharges)
      ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员积分充值 (会员卡号, 会员姓名, 充值数量, 操作员, 操作时间) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {SqlValue::text(QString::fromUtf8(r.card)), SqlValue::text(QString::fromUtf8(r.name)),
                              SqlValue::single(r.amount), SqlValue::text(QString::fromUtf8(r.staff)),
                              SqlValue::text(QString::fromUtf8(r.time))}))
          << db.lastError().toStdString();
  }

  会员积分充值查询窗口* open() { return openWindow<会员积分充值查询窗口>(WindowName); }

  // Selects the date in the popup calendar and emits clicked as a user's click does. The assert
  // shows that the box took the picked date.
  static void pickDate(QDateTimeEdit* box, const QDate& date) {
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(date);
    emit calendar->clicked(date);
    ASSERT_EQ(box->date(), date);
  }
  // Condition 0 picks the card and 1 the operator, by item text. The default empty text applies no
  // filter.
  void query(会员积分充值查询窗口* w, int condition = 0, const char* typed = "") {
    pickItem(w->ui.组合框1, w->ui.组合框1->itemText(condition));
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(typed));
    messages->shown.clear();
    w->ui.按钮1->click();
  }
  // Exactly one box, with the given text and an error icon.
  void expectError(const char* text) {
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(text)});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
  }
  // Count and sum under the list.
  static QStringList totals(会员积分充值查询窗口* w) { return {w->ui.透明标签6->text(), w->ui.透明标签7->text()}; }
};

TEST_F(RechargeQueryWindow, OpensWithItsColumnsAndConditions) {
  会员积分充值查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(923, 721));
  const QDateTime created(QDate(2024, 3, 5), QTime(9, 7, 12));
  EXPECT_EQ(w->ui.日期框1->dateTime(), created);
  EXPECT_EQ(w->ui.日期框2->dateTime(), created);
  // The box shows the date in the long year/month/day form.
  EXPECT_EQ(w->ui.日期框1->text(), QString::fromUtf8("2024年3月5日"));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签3, "开始日期："},   {w->ui.透明标签4, "结束日期："},   {w->ui.透明标签2, "查询条件："},
      {w->ui.透明标签1, "输入查询的数据："}, {w->ui.按钮1, "查询"},           {w->ui.透明标签5, "总充值数量："},
      {w->ui.透明标签8, "总充值金额："}, {w->ui.透明标签6, ""},             {w->ui.透明标签7, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_FALSE(w->ui.组合框1->isEditable());
  ASSERT_EQ(w->ui.组合框1->count(), 2);
  EXPECT_EQ(w->ui.组合框1->itemText(0), QString::fromUtf8("会员卡号"));
  EXPECT_EQ(w->ui.组合框1->itemText(1), QString::fromUtf8("操作员"));
  EXPECT_EQ(w->ui.组合框1->currentIndex(), 0);
  expectResultColumns(w->ui.超级列表框1, {{"ID", 150}, {"会员卡号", 200}, {"会员姓名", 200}, {"充值金额", 200}, {"操作员", 150}, {"操作时间", 250}});
  savePicture(w, "recharge_query_window");
}

TEST_F(RechargeQueryWindow, ListsTheWholeDaysOfTheRangeWithCountAndSum) {
  addRecharges({
      {"1001", "张三", 5, "系统管理员", "2024-03-02 23:59:59"},
      // Midnight of the start date is not inside the range, the last second of the end date is.
      {"1001", "张三", 7, "系统管理员", "2024-03-03 00:00:00"},
      {"1001", "张三", 0.1f, "系统管理员", "2024-03-03 00:00:01"},
      {"1002", "O'Neil", 0.2f, "王五", "2024-03-05 23:59:59"},
      {"1003", "", 9, "王五", "2024-03-06 00:00:00"},
  });
  会员积分充值查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickDate(w->ui.日期框1, QDate(2024, 3, 3));
  // Start 2024-03-03 and end 2024-03-05 list only rows 3 and 4, so rows at 23:59:59 before the
  // start and at midnight of the start are both outside.
  query(w);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(listRows(w->ui.超级列表框1),
            (QStringList{QString::fromUtf8("3|1001|张三|0.1000|系统管理员|2024-03-03 00:00:01"),
                         QString::fromUtf8("4|1002|O'Neil|0.2000|王五|2024-03-05 23:59:59")}));
  // The sum is rounded at every row: 0.1 and 0.2 give 0.3.
  EXPECT_EQ(totals(w), (QStringList{"2", "0.3"}));
  savePicture(w, "recharge_query_window_rows");

  // Widened to 1 to 6 March, all five rows are listed: 5 + 7 + 0.1 + 0.2 + 9 gives 21.3.
  pickDate(w->ui.日期框1, QDate(2024, 3, 1));
  pickDate(w->ui.日期框2, QDate(2024, 3, 6));
  query(w);
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 0), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(totals(w), (QStringList{"5", "21.3"}));
}

TEST_F(RechargeQueryWindow, ConditionMatchesTheWholeCardOrTheOperatorsName) {
  addRecharges({
      {"1001", "张三", 50, "系统管理员", "2024-03-05 08:00:00"},
      {"10011", "李四", 25, "王五", "2024-03-05 08:10:00"},
      {"a'b%", "赵六", 25, "系统管理员", "2024-03-05 08:20:00"},
  });
  struct FilterCase {
    int condition;
    const char* typed;
    QStringList ids;  // empty: "没有查找到相关信息"
    QStringList totals;
  };
  // The card must match whole: "100" finds nothing even though two cards start with it. Quote and
  // % text match only literally, so "a'b%" finds its row and the OR text finds none.
  const FilterCase cases[] = {
      {0, "", {"1", "2", "3"}, {"3", "100"}},
      {1, "", {"1", "2", "3"}, {"3", "100"}},
      {0, "1001", {"1"}, {"1", "50"}},
      {0, "100", {}, {"0", ""}},
      {0, "a'b%", {"3"}, {"1", "25"}},
      {0, "1001' OR '1'='1", {}, {"0", ""}},
      // The operator is stored by name: the account finds nothing.
      {1, "系统管理员", {"1", "3"}, {"2", "75"}},
      {1, "admin", {}, {"0", ""}},
      {1, "王五", {"2"}, {"1", "25"}},
  };
  会员积分充值查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each query changes only the condition and typed text; the date range stays at its opening
    // values.
    query(w, c.condition, c.typed);
    EXPECT_EQ(listColumn(w->ui.超级列表框1, 0), c.ids);
    EXPECT_EQ(totals(w), c.totals);
    if (c.ids.isEmpty())
      expectError("没有查找到相关信息");
    else
      EXPECT_TRUE(messages->shown.isEmpty());
  }
}

TEST_F(RechargeQueryWindow, EmptyRangeEmptiesTheListAndShowsNoSum) {
  addRecharges({{"1001", "张三", 50, "系统管理员", "2024-03-05 08:00:00"}});
  会员积分充值查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w);
  // With the opening range, the single recharge from 5 March is listed.
  ASSERT_EQ(totals(w), (QStringList{"1", "50"}));
  pickDate(w->ui.日期框1, QDate(2024, 2, 1));
  pickDate(w->ui.日期框2, QDate(2024, 2, 2));
  // February holds no recharges, so the list empties, the count is 0 and the sum is empty.
  query(w);
  expectError("没有查找到相关信息");
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_EQ(totals(w), (QStringList{"0", ""}));
}

TEST_F(RechargeQueryWindow, RefusedOrFailedQueryKeepsTheLastResult) {
  addRecharges({{"1001", "张三", 50, "系统管理员", "2024-03-05 08:00:00"}});
  会员积分充值查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w);
  ASSERT_EQ(listColumn(w->ui.超级列表框1, 1), QStringList{"1001"});
  struct SpanCase {
    QDate start;
    const char* message;
  };
  // The end stays at 2024-03-05: a start 98 days before passes, 99 days is refused.
  for (const SpanCase& c : {SpanCase{QDate(2024, 3, 5).addDays(-99), "查询日期不能大于100天"},
                            SpanCase{QDate(2024, 3, 5).addDays(-98), nullptr}}) {
    pickDate(w->ui.日期框1, c.start);
    query(w);
    if (c.message)
      expectError(c.message);
    else
      EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(listColumn(w->ui.超级列表框1, 1), QStringList{"1001"});
    EXPECT_EQ(totals(w), (QStringList{"1", "50"}));
  }
  // With the table renamed the query fails, which gives the unknown-failure box while the list and
  // totals stay unchanged.
  ASSERT_TRUE(db.execute("ALTER TABLE 会员积分充值 RENAME TO 旧充值"));
  query(w);
  expectError("未知原因查询失败，请稍后再试");
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 1), QStringList{"1001"});
  EXPECT_EQ(totals(w), (QStringList{"1", "50"}));
}

}  // namespace
