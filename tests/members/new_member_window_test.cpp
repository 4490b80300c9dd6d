/*
 * Tests the new member window: card, name, birthday and remark are filled in, and the add button
 * stores a member with zero points. The fixture fills the boxes directly or key by key and reads
 * back every stored member in ID order. The checks cover which boxes are kept or emptied after
 * each outcome: added, missing fields, card already registered, or a failed insert.
 */
#include <QDateTimeEdit>
#include <QKeyEvent>

#include "members/new_member_window.h"
#include "support/window_fixture.h"

namespace {

// The four message texts the add button can show.
const char* const Missing = "请输入会员卡号，会员姓名";
const char* const Registered = "该会员号码已注册,不能重复注册";
const char* const Added = "成功添加会员";
const char* const Failed = "添加失败，请稍后再试";

class NewMemberWindow : public WindowTest {
 protected:
  新建会员窗口* open() { return openWindow<新建会员窗口>(QStringLiteral("新建会员窗口")); }

  // What the user fills in: card, name, birthday and remark.
  static void fill(新建会员窗口* w, const QString& card, const QString& name, const QDate& birthday,
                   const QString& remark) {
    w->ui.编辑框1->clear();
    w->ui.编辑框2->clear();
    w->ui.编辑框3->clear();
    typeInto(w->ui.编辑框1, card);
    typeInto(w->ui.编辑框2, name);
    w->ui.日期框1->setDate(birthday);
    typeInto(w->ui.编辑框3, remark);
  }
  static QStringList boxes(新建会员窗口* w) {
    return {w->ui.编辑框1->text(), w->ui.编辑框2->text(), w->ui.编辑框3->text()};
  }

  // Every member as 卡号|姓名|积分|生日|备注, in the order stored.
  QStringList storedMembers() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT * FROM 会员信息 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
      out << QStringList({rs.text("会员卡号"), rs.text("会员姓名"), rs.text("会员积分"), rs.text("会员生日"),
                          rs.text("备注")})
                 .join('|');
    return out;
  }
};

}  // namespace

TEST_F(NewMemberWindow, OpensWithEmptyBoxesAndTheBirthdayAtTheMomentOfOpening) {
  clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  新建会员窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(379, 256));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "会员卡号："}, {w->ui.标签EX2, "会员姓名："}, {w->ui.标签EX3, "会员生日："},
      {w->ui.标签EX4, "备注："},     {w->ui.标签EX5, "注：会员卡号建议使用手机号码统一管理"},
      {w->ui.按钮EX1, "确认添加"},   {w->ui.编辑框1, ""},           {w->ui.编辑框2, ""},
      {w->ui.编辑框3, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  // The date box starts at the full clock time, including 09:07:12, not just the date.
  EXPECT_EQ(w->ui.日期框1->dateTime(), clock->time);
  EXPECT_TRUE(w->ui.日期框1->calendarPopup());
  // The card box takes only digits and "-", anywhere in the text.
  typeInto(w->ui.编辑框1, "13a8-0 0.1");
  // Letters, the space and the dot are all dropped, leaving only digits and "-" in their order.
  EXPECT_EQ(w->ui.编辑框1->text(), "138-001");
  typeInto(w->ui.编辑框2, "O'Neil 张");
  EXPECT_EQ(w->ui.编辑框2->text(), "O'Neil 张");
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "new_member_window");
  pressKey(w->ui.编辑框2, Qt::Key_Escape);
  EXPECT_EQ(windows->window(QStringLiteral("新建会员窗口")), nullptr);
}

TEST_F(NewMemberWindow, RegistrationStoresTheBirthdayAtMidnightAndNoPoints) {
  clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  新建会员窗口* w = open();
  fill(w, "13800000001", "O'Neil 张", QDate(1990, 5, 7), "老顾客 50%_off");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Added), MessageIcon::None}});
  // The birthday is stored at midnight even though the date box holds 09:07:12, and points start
  // at 0.0000. The quote, % and _ in name and remark are stored unchanged.
  EXPECT_EQ(storedMembers(), QStringList({"13800000001|O'Neil 张|0.0000|1990-05-07 00:00:00|老顾客 50%_off"}));
  // Card and name are emptied; remark and birthday stay for the next member.
  EXPECT_EQ(boxes(w), QStringList({"", "", "老顾客 50%_off"}));
  // Only the date changed, so the box keeps the opening time of day.
  EXPECT_EQ(w->ui.日期框1->dateTime(), QDateTime(QDate(1990, 5, 7), QTime(9, 7, 12)));
}

TEST_F(NewMemberWindow, TabWalksTheBoxesAndLeavesTheBirthdayForTheRemark) {
  clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  新建会员窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Typed as a clerk types: into whichever box has the focus, Tab between the boxes.
  auto type = [w](const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w->focusWidget(), &press);
    }
  };
  w->ui.编辑框1->setFocus();
  type("13800000001");
  pressKey(w->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框2);
  type(QString::fromUtf8("张三"));
  pressKey(w->focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(w->focusWidget(), w->ui.日期框1);
  // The arrow keys still step through the date's fields.
  pressKey(w->focusWidget(), Qt::Key_Up);
  pressKey(w->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
  type(QString::fromUtf8("老客户"));
  EXPECT_EQ(boxes(w), QStringList({"13800000001", QString::fromUtf8("张三"), QString::fromUtf8("老客户")}));
  // Back again with Shift+Tab, through the birthday to the name.
  pressKey(w->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w->focusWidget(), w->ui.日期框1);
  pressKey(w->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框2);

  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Added), MessageIcon::None}});
  EXPECT_EQ(storedMembers(), QStringList({"13800000001|张三|0.0000|2025-03-05 00:00:00|老客户"}));
}

TEST_F(NewMemberWindow, CardAndNameAreBothNeeded) {
  struct Case {
    const char* card;
    const char* name;
  };
  // Card only, name only, and neither.
  const Case cases[] = {{"138", ""}, {"", "张三"}, {"", ""}};
  新建会员窗口* w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.card) + "/" + c.name);
    messages->shown.clear();
    fill(w, QString::fromUtf8(c.card), QString::fromUtf8(c.name), QDate(2000, 1, 2), "备注");
    w->ui.按钮EX1->click();
    expectMessages({{QString::fromUtf8(Missing), MessageIcon::Error}});
    // The filled box is emptied too.
    EXPECT_EQ(boxes(w), QStringList({"", "", "备注"}));
    // A refusal leaves the birthday as filled in.
    EXPECT_EQ(w->ui.日期框1->date(), QDate(2000, 1, 2));
    EXPECT_TRUE(storedMembers().isEmpty());
  }
}

TEST_F(NewMemberWindow, ARegisteredCardIsRefusedButOnlyTheWholeSameText) {
  新建会员窗口* w = open();
  fill(w, "7", "七号", QDate(1990, 1, 1), "");
  w->ui.按钮EX1->click();
  // 007 is another card than 7.
  fill(w, "007", "零零七", QDate(1991, 2, 3), "");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Added), MessageIcon::None}, {QString::fromUtf8(Added), MessageIcon::None}});

  messages->shown.clear();
  fill(w, "007", "又一个", QDate(1992, 12, 31), "第二张卡");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Registered), MessageIcon::Error}});
  // The refused card and name are emptied, while the remark and date stay for the next try.
  EXPECT_EQ(boxes(w), QStringList({"", "", "第二张卡"}));
  EXPECT_EQ(w->ui.日期框1->date(), QDate(1992, 12, 31));
  EXPECT_EQ(storedMembers(), QStringList({"7|七号|0.0000|1990-01-01 00:00:00|", "007|零零七|0.0000|1991-02-03 00:00:00|"}));
}

TEST_F(NewMemberWindow, AFailedInsertKeepsEveryBoxFilled) {
  新建会员窗口* w = open();
  // 51 characters, so the insert fails on the database side rather than in the window's own
  // checks.
  const QString longName = QString(51, QChar(u'名'));  // longer than the column allows
  fill(w, "138", longName, QDate(1990, 5, 7), "备注");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Failed), MessageIcon::Error}});
  // Unlike the other outcomes, a failed insert keeps every box filled for a retry.
  EXPECT_EQ(boxes(w), QStringList({"138", longName, "备注"}));
  EXPECT_TRUE(storedMembers().isEmpty());
}
