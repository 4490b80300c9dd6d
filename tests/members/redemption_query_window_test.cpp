/*
 * Tests the redemption query window, which lists rows of 会员兑换 between two dates, filtered by one
 * chosen column, and sums their points and quantities into two labels. The helpers insert rows,
 * pick dates through the calendar's clicked signal, and run a query by choosing a condition index,
 * typing the match text and clicking 按钮1. Each query clears the messages just before the click, so
 * the assertions see only that query's messages. The tests cover the column layout, what each
 * listed line shows, exact-match filtering, and keeping the last result when a query is refused or
 * fails.
 */
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTreeWidget>

#include "members/redemption_query_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("兑换查询窗口");

// One row of 会员兑换, with its fields in the same order as the INSERT's columns. points is the cost
// of one unit.
struct Redemption {
  const char* code;
  const char* name;
  int points;
  int quantity;
  const char* card;
  const char* member;
  const char* staff;
  const char* time;
};

class RedemptionQueryWindow : public WindowTest {
 protected:
  void addRedemptions(const QList<Redemption>& rows) {
    for (const Redemption& r : rows)
      ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员兑换 (商品编码, 商品名称, 兑换积分, 兑换数量, 会员卡号, "
                                            "会员姓名, 操作人, 操作时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {SqlValue::text(QString::fromUtf8(r.code)), SqlValue::text(QString::fromUtf8(r.name)),
                              SqlValue::integer(r.points), SqlValue::integer(r.quantity),
                              SqlValue::text(QString::fromUtf8(r.card)), SqlValue::text(QString::fromUtf8(r.member)),
                              SqlValue::text(QString::fromUtf8(r.staff)), SqlValue::text(QString::fromUtf8(r.time))}))
          << db.lastError().toStdString();
  }

  兑换查询窗口* open() { return openWindow<兑换查询窗口>(WindowName); }

  // This emits clicked as a user's click would, after selecting the date. The final ASSERT checks
  // that the box actually took the date.
  static void pickDate(QDateTimeEdit* box, const QDate& date) {
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(date);
    emit calendar->clicked(date);
    ASSERT_EQ(box->date(), date);
  }
  // condition is an index into 组合框1, and the item is picked by its text. The default arguments
  // query by the first condition with empty text.
  void query(兑换查询窗口* w, int condition = 0, const char* typed = "") {
    pickItem(w->ui.组合框1, w->ui.组合框1->itemText(condition));
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(typed));
    messages->shown.clear();
    w->ui.按钮1->click();
  }
  void expectError(const char* text) {
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(text)});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
  }
  // Total points and total quantity under the list.
  static QStringList totals(兑换查询窗口* w) { return {w->ui.透明标签6->text(), w->ui.透明标签7->text()}; }
};

TEST_F(RedemptionQueryWindow, OpensWithItsColumnsAndConditions) {
  兑换查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(874, 721));
  // Both date boxes open on the same moment, so the first query covers a single day.
  const QDateTime created(QDate(2024, 3, 5), QTime(9, 7, 12));
  EXPECT_EQ(w->ui.日期框1->dateTime(), created);
  EXPECT_EQ(w->ui.日期框2->dateTime(), created);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签3, "开始日期："},   {w->ui.透明标签4, "结束日期："},   {w->ui.透明标签2, "查询条件："},
      {w->ui.透明标签1, "输入查询的数据："}, {w->ui.按钮1, "查询"},           {w->ui.透明标签5, "总兑换积分："},
      {w->ui.透明标签8, "总兑换数量："}, {w->ui.透明标签6, ""},             {w->ui.透明标签7, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_FALSE(w->ui.组合框1->isEditable());
  QStringList items;
  for (int i = 0; i < w->ui.组合框1->count(); ++i) items << w->ui.组合框1->itemText(i);
  EXPECT_EQ(items, (QStringList{"商品编码", "商品名称", "会员卡号", "操作员"}));
  EXPECT_EQ(w->ui.组合框1->currentIndex(), 0);
  expectResultColumns(w->ui.超级列表框1, {{"ID", 100},       {"商品编码", 100}, {"商品名称", 200}, {"兑换积分", 100}, {"兑换数量", 100},
                 {"会员卡号", 200}, {"会员姓名", 100}, {"操作员", 100},   {"操作时间", 250}});
  savePicture(w, "redemption_query_window");
}

TEST_F(RedemptionQueryWindow, ListsWhatEachLineCostWithTotals) {
  addRedemptions({
      {"J001", "保温杯", 50, 3, "1001", "张三", "小王", "2024-03-03 00:00:00"},
      {"J001", "保温杯", 50, 1, "1002", "李四", "小李", "2024-03-03 00:00:01"},
      {"J002", "雨伞", 25, 2, "1001", "张三", "小王", "2024-03-05 23:59:59"},
      {"J003", "O'Neil 杯", 7, 1, "1002", "李四", "小李", "2024-03-06 00:00:00"},
  });
  兑换查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickDate(w->ui.日期框1, QDate(2024, 3, 3));
  query(w);
  EXPECT_TRUE(messages->shown.isEmpty());
  // The start date is 3 March and the end date is still 5 March. Row 1, at exactly midnight on 3
  // March, is left out, while row 2 a second later is listed. Row 4 on 6 March is also left out.
  // The points column shows points times quantity (50×1=50, 25×2=50), which gives totals of 100
  // and 3.
  EXPECT_EQ(listRows(w->ui.超级列表框1),
            (QStringList{QString::fromUtf8("2|J001|保温杯|50|1|1002|李四|小李|2024-03-03 00:00:01"),
                         QString::fromUtf8("3|J002|雨伞|50|2|1001|张三|小王|2024-03-05 23:59:59")}));
  EXPECT_EQ(totals(w), (QStringList{"100", "3"}));
  savePicture(w, "redemption_query_window_rows");

  struct FilterCase {
    int condition;
    const char* typed;
    QStringList ids;  // empty: "没有查找到相关信息"
    QStringList totals;
  };
  // Empty text matches every row: 150+50+50+7=257 points and 3+1+2+1=7 units. Matching is exact,
  // so "J00" finds nothing. The quote in "O'Neil 杯" is matched literally, and so is the whole text
  // "1001' OR '1'='1", which therefore finds no row. For 小李: 50+7=57 points and 2 units.
  const FilterCase cases[] = {
      {0, "", {"1", "2", "3", "4"}, {"257", "7"}},
      {0, "J001", {"1", "2"}, {"200", "4"}},
      {0, "J00", {}, {"", ""}},
      {1, "O'Neil 杯", {"4"}, {"7", "1"}},
      {2, "1001", {"1", "3"}, {"200", "5"}},
      {2, "1001' OR '1'='1", {}, {"", ""}},
      // 操作员 looks in the 操作人 column.
      {3, "小李", {"2", "4"}, {"57", "2"}},
      {3, "张三", {}, {"", ""}},
  };
  pickDate(w->ui.日期框1, QDate(2024, 3, 1));
  pickDate(w->ui.日期框2, QDate(2024, 3, 6));
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.typed);
    query(w, c.condition, c.typed);
    EXPECT_EQ(listColumn(w->ui.超级列表框1, 0), c.ids);
    EXPECT_EQ(totals(w), c.totals);
    // An empty result shows this error and leaves both totals blank.
    if (c.ids.isEmpty())
      expectError("没有查找到相关信息");
    else
      EXPECT_TRUE(messages->shown.isEmpty());
  }
}

TEST_F(RedemptionQueryWindow, RefusedOrFailedQueryKeepsTheLastResult) {
  addRedemptions({{"J001", "保温杯", 50, 3, "1001", "张三", "小王", "2024-03-05 08:00:00"}});
  兑换查询窗口* w = open();
  ASSERT_NE(w, nullptr);
  query(w);
  ASSERT_EQ(totals(w), (QStringList{"150", "3"}));
  // A range of 99 days after 5 March is refused by the date check. The list from the previous
  // query stays on screen.
  pickDate(w->ui.日期框2, QDate(2024, 3, 5).addDays(99));
  query(w);
  expectError("查询日期不能大于100天");
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 1), QStringList{"J001"});
  // 98 days gets past the date check, as the different message below shows. Renaming the table
  // makes the database query itself fail.
  pickDate(w->ui.日期框2, QDate(2024, 3, 5).addDays(98));
  ASSERT_TRUE(db.execute("ALTER TABLE 会员兑换 RENAME TO 旧兑换"));
  query(w);
  expectError("未知原因查询失败，请稍后再试");
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 1), QStringList{"J001"});
  EXPECT_EQ(totals(w), (QStringList{"150", "3"}));
}

}  // namespace
