/*
 * Tests the member query window. It lists members in a six-column tree, with a count and a points
 * total shown under it. Clicking the query button with an empty card box lists every member, while
 * a typed card lists only that member. The right-click delete menu asks a Yes/No question before
 * it deletes the selected row by its ID. The fixture inserts rows straight into the table, and the
 * stored cards and the rendered rows are compared against them.
 */
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidget>

#include "members/member_query_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

namespace {

const char* const NotRegistered = "该会员卡没有注册";
const char* const DeleteQuestion = "是否删除该数据库信息，删除后不可在恢复";

class MemberQueryWindow : public WindowTest {
 public:
  // Public because the test cases' lambdas call it through a MemberQueryWindow pointer.
  void addMember(const char* card, const char* name, double points, const QDate& birthday, const char* remark) {
    ASSERT_TRUE(db.execute(
        QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分, 会员生日, 备注) VALUES (?, ?, ?, ?, ?)"),
        {SqlValue::text(QString::fromUtf8(card)), SqlValue::text(QString::fromUtf8(name)),
         SqlValue::single(static_cast<float>(points)), SqlValue::date(birthday), SqlValue::text(QString::fromUtf8(remark))}))
        << db.lastError().toStdString();
  }
 protected:
  // IDs 1 to 3.
  void addThree() {
    // Rows are inserted in this order, so AllThree's entries line up with IDs 1, 2 and 3.
    addMember("13800000001", "张三", 12.5, QDate(1990, 5, 7), "老顾客");
    addMember("007", "零零七", 3.3, QDate(1985, 12, 31), "");
    addMember("7", "七号", 0, QDate(2001, 1, 1), "O'Neil");
  }

  查询会员窗口* open() { return openWindow<查询会员窗口>(QStringLiteral("查询会员窗口")); }

  // Clears the box before typing, so each query uses exactly the given card.
  static void query(查询会员窗口* w, const QString& card) {
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, card);
    w->ui.按钮1->click();
  }
  static QStringList rows(查询会员窗口* w) { return listRows(w->ui.超级列表框1); }
  // Count and points total as shown.
  static QStringList totals(查询会员窗口* w) { return {w->ui.透明标签3->text(), w->ui.透明标签5->text()}; }

  // Sends press, release and then a context-menu event to the viewport at one point, in the order
  // a real right click produces them, because the menu opens on the context-menu event.
  static void rightClick(QTreeWidget* list, const QPoint& at) {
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
  static void rightClickRow(查询会员窗口* w, int row) {
    QTreeWidget* list = w->ui.超级列表框1;
    // Targets the centre of the row's visual rectangle, so the click lands on that row whatever
    // its height.
    rightClick(list, list->visualItemRect(list->topLevelItem(row)).center());
  }
  // Press and release at the centre of the delete action's geometry, as a user picks it from the
  // open menu. The assert fails early if the right click opened no menu.
  static void clickDeleteItem(查询会员窗口* w) {
    QMenu* menu = w->删除项目;
    ASSERT_TRUE(menu->isVisible());
    const QPoint at = menu->actionGeometry(w->删除).center();
    sendMouse(menu, QEvent::MouseButtonPress, at);
    sendMouse(menu, QEvent::MouseButtonRelease, at);
  }

  // Reads the table directly in ID order, so deletions are checked against storage and not against
  // the list.
  QStringList storedCards() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT 会员卡号 FROM 会员信息 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) out << rs.text(QStringLiteral("会员卡号"));
    return out;
  }

  // The delete question, then what followed it.
  void expectQuestionThen(const char* text, MessageIcon icon) {
    // Exactly two boxes: the Yes/No question titled 提示, then an OK-only box with the outcome.
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(DeleteQuestion));
    EXPECT_EQ(messages->shown[0].title, QString::fromUtf8("提示"));
    EXPECT_EQ(messages->shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages->shown[1].text, QString::fromUtf8(text));
    EXPECT_EQ(messages->shown[1].icon, icon);
    EXPECT_EQ(messages->shown[1].buttons, MessageButtons::Ok);
  }
};

// Expected rows as listRows joins them with "|": points with four decimals, birthdays with a
// midnight time, and an empty remark as an empty last field.
const QStringList AllThree = {
    "1|13800000001|张三|12.5000|1990-05-07 00:00:00|老顾客",
    "2|007|零零七|3.3000|1985-12-31 00:00:00|",
    "3|7|七号|0.0000|2001-01-01 00:00:00|O'Neil",
};

}  // namespace

TEST_F(MemberQueryWindow, OpensWithEmptyListAndTotals) {
  查询会员窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(1127, 585));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.透明标签1, "会员卡号："}, {w->ui.按钮1, "查询"},   {w->ui.透明标签2, "会员总数量："},
      {w->ui.透明标签3, ""},           {w->ui.透明标签4, "会员总积分："}, {w->ui.透明标签5, ""},
      {w->ui.编辑框1, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.分组框1->title(), "");
  EXPECT_EQ(w->ui.分组框2->title(), "");
  QTreeWidget* list = w->ui.超级列表框1;
  const QStringList headers = {"ID", "会员卡号", "会员姓名", "会员积分", "会员生日", "备注"};
  const int widths[] = {100, 200, 130, 200, 270, 220};
  ASSERT_EQ(list->columnCount(), headers.size());
  for (int c = 0; c < headers.size(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), headers[c]);
    EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
    // Only the ID header is left-aligned; every other header is centred.
    EXPECT_EQ(list->headerItem()->textAlignment(c), c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_EQ(w->删除项目->title(), "删除项目");
  EXPECT_EQ(w->删除->text(), "删除");
  // The card box takes only digits and "-".
  typeInto(w->ui.编辑框1, "1a3-x8");
  EXPECT_EQ(w->ui.编辑框1->text(), "13-8");
  // Enter runs nothing in this window.
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  // The totals stay empty because no query ran.
  EXPECT_EQ(totals(w), QStringList({"", ""}));
  // No menu on an empty list.
  rightClick(list, QPoint(50, 20));
  // With no rows under the point, the right click opens no menu and shows no message.
  EXPECT_FALSE(w->删除项目->isVisible());
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "member_query_window");
  pressKey(w->ui.编辑框1, Qt::Key_Escape);
  EXPECT_EQ(windows->window(QStringLiteral("查询会员窗口")), nullptr);
}

TEST_F(MemberQueryWindow, AllMembersWithCountAndPointsTotal) {
  struct Case {
    const char* what;
    std::function<void(MemberQueryWindow*)> setUp;
    QStringList rows;
    QStringList totals;
  };
  // Cases share the table and are not cleared between them, so the third case adds one member and
  // expects all three. With no members the count is 0 and the points total is empty rather than 0.
  // A member with 0 points adds to the count only.
  const Case cases[] = {
      {"no members", [](MemberQueryWindow*) {}, {}, {"0", ""}},
      {"12.5 and 3.3 points",
       [](MemberQueryWindow* t) {
         t->addMember("13800000001", "张三", 12.5, QDate(1990, 5, 7), "老顾客");
         t->addMember("007", "零零七", 3.3, QDate(1985, 12, 31), "");
       },
       AllThree.mid(0, 2),
       {"2", "15.8"}},
      {"a third member without points", [](MemberQueryWindow* t) { t->addMember("7", "七号", 0, QDate(2001, 1, 1), "O'Neil"); },
       AllThree,
       {"3", "15.8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp(this);
    查询会员窗口* w = open();
    w->ui.按钮1->click();
    EXPECT_EQ(rows(w), c.rows);
    EXPECT_EQ(totals(w), c.totals);
    EXPECT_TRUE(messages->shown.isEmpty());
    if (c.rows.size() == 3) savePicture(w, "member_query_window_all");
    w->close();
  }
}

TEST_F(MemberQueryWindow, TheTotalIsRoundedRowByRowAndReadBackAsAFourByteFloat) {
  struct Case {
    QList<double> points;
    const char* total;
  };
  const Case cases[] = {
      // Two decimals, half away from zero.
      {{0.125}, "0.13"},
      // 0.13, then 0.25 (0.13 read back is a little less), then 0.38.
      {{0.125, 0.125, 0.125}, "0.38"},
      // 16777216.25 read back as a 4-byte float loses its 0.25 before 0.3 is added.
      {{0.125, 0.125, 16777216, 0.3}, "16777216.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // Each case starts from an empty table. All members use card "1", since only the points matter
    // here.
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 会员信息")));
    for (double p : c.points) addMember("1", "甲", p, QDate(2000, 1, 1), "");
    查询会员窗口* w = open();
    w->ui.按钮1->click();
    // The count is simply the number of inserted rows.
    EXPECT_EQ(totals(w), QStringList({QString::number(c.points.size()), c.total}));
    w->close();
  }
}

TEST_F(MemberQueryWindow, ACardListsItsMemberAndAnUnknownCardKeepsTheList) {
  addThree();
  查询会员窗口* w = open();
  // Only card 007 matches, and the total covers just the listed member.
  query(w, "007");
  EXPECT_EQ(rows(w), AllThree.mid(1, 1));
  EXPECT_EQ(totals(w), QStringList({"1", "3.3"}));
  query(w, "7");
  EXPECT_EQ(rows(w), AllThree.mid(2, 1));
  // A single member with zero points shows "0". An empty total appears only when nothing is
  // listed.
  EXPECT_EQ(totals(w), QStringList({"1", "0"}));
  EXPECT_TRUE(messages->shown.isEmpty());

  query(w, "13800000001");
  // Each unknown text is refused: "0007" adds a leading zero, "1380000000" is a prefix, and "-7"
  // gets through the box's filter but matches no card. Card 13800000001 stays listed and its total
  // stays in place.
  for (const char* unknown : {"0007", "1380000000", "-7"}) {
    SCOPED_TRACE(unknown);
    messages->shown.clear();
    query(w, QString::fromUtf8(unknown));
    expectMessages({{QString::fromUtf8(NotRegistered), MessageIcon::Error}});
    EXPECT_EQ(rows(w), AllThree.mid(0, 1));
    EXPECT_EQ(totals(w), QStringList({"1", "12.5"}));
  }
}

TEST_F(MemberQueryWindow, DeletingAMemberFoundByCardListsAllMembers) {
  addThree();
  查询会员窗口* w = open();
  query(w, "007");
  ASSERT_EQ(rows(w), AllThree.mid(1, 1));
  // The Yes answer is queued before the menu is used, so the question box returns it.
  messages->answer(AnswerYes);
  rightClickRow(w, 0);
  clickDeleteItem(w);
  expectQuestionThen("数据删除成功", MessageIcon::None);
  EXPECT_EQ(storedCards(), QStringList({"13800000001", "7"}));
  // After the delete the window lists all remaining members, not the searched card, yet the card
  // box keeps "007".
  EXPECT_EQ(rows(w), QStringList({AllThree[0], AllThree[2]}));
  EXPECT_EQ(totals(w), QStringList({"2", "12.5"}));
  EXPECT_EQ(w->ui.编辑框1->text(), "007");
}

TEST_F(MemberQueryWindow, ADeleteNotAnsweredYesOrWithoutASelectedRowDeletesNothing) {
  addThree();
  查询会员窗口* w = open();
  w->ui.按钮1->click();

  // Answered No: no further box, the list as it was.
  rightClickRow(w, 1);
  // No answer is queued here; the delete is expected to go no further than the question.
  clickDeleteItem(w);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(DeleteQuestion));
  EXPECT_EQ(messages->shown[0].title, QString::fromUtf8("提示"));
  EXPECT_EQ(storedCards(), QStringList({"13800000001", "007", "7"}));
  EXPECT_EQ(rows(w), AllThree);

  // Yes, but no row selected: there is no ID to delete by.
  messages->shown.clear();
  // Clearing the selection and then reloading the list leaves no selected row. The delete action
  // is triggered directly because no menu is open.
  w->ui.超级列表框1->clearSelection();
  w->ui.按钮1->click();
  messages->answer(AnswerYes);
  w->删除->trigger();
  // With no selected row there is no ID, so after Yes the outcome is the failure box and the table
  // is left as it was.
  expectQuestionThen("数据删除失败", MessageIcon::Error);
  EXPECT_EQ(storedCards(), QStringList({"13800000001", "007", "7"}));
  EXPECT_EQ(rows(w), AllThree);
}

TEST_F(MemberQueryWindow, DeletingKeepsTheMembersHistory) {
  addThree();
  // A recharge record for the card that will be deleted.
  ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员积分充值 (会员卡号, 充值数量) VALUES ('007', 10)")))
      << db.lastError().toStdString();
  查询会员窗口* w = open();
  query(w, "007");
  messages->answer(AnswerYes);
  rightClickRow(w, 0);
  clickDeleteItem(w);
  expectQuestionThen("数据删除成功", MessageIcon::None);
  // The recharge row for 007 is still there after its member is deleted.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM 会员积分充值")), "1");
}
