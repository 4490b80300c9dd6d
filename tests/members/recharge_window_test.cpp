/*
 * Tests the member points recharge window against the fixture's database, fixed clock, fake
 * message box and window registry. SetUp fixes the time and adds two members. The helpers drive
 * the window as a user would: type a card and press Return to look it up, then type an amount and
 * click 按钮EX1 to recharge. Each test then reads back the stored points and the rows in 会员积分充值 and
 * checks whether the window is still registered. A lookup must come before a recharge for the name
 * to be filled and the card box to be locked.
 */
#include <QLabel>

#include "members/recharge_window.h"
#include "runtime/elided_label.h"
#include "support/window_fixture.h"

namespace {

const QString WindowName = QStringLiteral("会员积分充值窗口");
const char* const Failed = "未知原因，充值失败";
const char* const Done = "充值成功";

class RechargeWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every recharge record is stamped with this moment, so the expected rows all end in
    // "2024-05-06 14:30:05".
    clock->time = QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5));
    addMember("13800000001", "张三", 120);
    // The second member is a bystander: each recharge case checks that its points stay at 8.5000.
    addMember("13900000002", "李四", 8.5);
  }

  // A failed ASSERT here only returns from this helper, so the database error is streamed into the
  // failure message to show why.
  void addMember(const char* card, const char* name, float points) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分) VALUES (?, ?, ?)"),
                           {SqlValue::text(QString::fromUtf8(card)), SqlValue::text(QString::fromUtf8(name)),
                            SqlValue::single(points)}))
        << db.lastError().toStdString();
  }
  // The column comes back as text, which is why the assertions compare against four-decimal
  // strings such as "120.0000".
  QString pointsOf(const char* card) {
    return scalar(QStringLiteral("SELECT 会员积分 FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
  }
  // Every recharge record as "card|name|amount|operator|time", in the order written.
  QStringList records() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT 会员卡号,会员姓名,充值数量,操作员,操作时间 FROM 会员积分充值 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
      out << QStringList{rs.text("会员卡号"), rs.text("会员姓名"), rs.text("充值数量"), rs.text("操作员"), rs.text("操作时间")}
                 .join('|');
    return out;
  }

  会员积分充值窗口* open() { return openWindow<会员积分充值窗口>(WindowName); }
  // The test compares against this exact pointer, so a different window registered under the same
  // name does not count as open.
  bool isOpen(会员积分充值窗口* w) const { return windows->window(WindowName) == w; }

  // The box is cleared first so the typed card replaces any earlier text instead of being appended
  // to it. Return is what starts the lookup.
  void lookUp(会员积分充值窗口* w, const char* card) {
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, QString::fromUtf8(card));
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
  // Unlike the lookup, the recharge is started by clicking the button, not by pressing Return.
  void recharge(会员积分充值窗口* w, const char* amount) {
    w->ui.编辑框2->clear();
    typeInto(w->ui.编辑框2, QString::fromUtf8(amount));
    w->ui.按钮EX1->click();
  }
  // Card box, name, points and amount as the window shows them.
  static QStringList fields(会员积分充值窗口* w) {
    // The index order matters: the refused-recharge test replaces item 3, the amount, with what it
    // typed.
    return {w->ui.编辑框1->text(), w->ui.标签EX4->text(), w->ui.标签EX6->text(), w->ui.编辑框2->text()};
  }
};

TEST_F(RechargeWindow, OpensEmptyWithItsCaptionsAndInputRules) {
  会员积分充值窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(380, 196));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "会员账号："}, {w->ui.标签EX2, "充值金额："}, {w->ui.标签EX3, "会员姓名："},
      {w->ui.标签EX5, "会员积分："}, {w->ui.按钮EX1, "确认充值"},   {w->ui.标签EX4, ""},
      {w->ui.标签EX6, ""},           {w->ui.编辑框1, ""},           {w->ui.编辑框2, ""},
  };
  // Labels, the button and the line edits all expose a "text" property, so a single loop can check
  // every control.
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_TRUE(w->ui.编辑框1->isEnabled());
  // The card takes digits and the minus sign, the amount the decimal point as well.
  typeInto(w->ui.编辑框1, "13a8-0.0 ");
  EXPECT_EQ(w->ui.编辑框1->text(), "138-00");
  typeInto(w->ui.编辑框2, "1a2.5-x");
  EXPECT_EQ(w->ui.编辑框2->text(), "12.5-");
  // The boxes are cleared before the picture is saved, so the picture shows the window as it first
  // opened.
  w->ui.编辑框1->clear();
  w->ui.编辑框2->clear();
  savePicture(w, "recharge_window");
}

TEST_F(RechargeWindow, LookupShowsTheMemberAndLocksTheCard) {
  会员积分充值窗口* w = open();
  ASSERT_NE(w, nullptr);
  // An unknown card shows an error and fills nothing. The card box stays editable so the user can
  // correct it.
  lookUp(w, "999");
  ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("查询失败，请核对会员账号")});
  EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(fields(w), (QStringList{"999", "", "", ""}));
  EXPECT_TRUE(w->ui.编辑框1->isEnabled());

  // Clearing the messages means the next check sees only what the second lookup shows.
  messages->shown.clear();
  lookUp(w, "13800000001");
  EXPECT_TRUE(messages->shown.isEmpty());
  // The window shows points to four decimal places, so 120 appears as "120.0000".
  EXPECT_EQ(fields(w), (QStringList{"13800000001", QString::fromUtf8("张三"), "120.0000", ""}));
  EXPECT_FALSE(w->ui.编辑框1->isEnabled());
  savePicture(w, "recharge_window_member");
}

TEST_F(RechargeWindow, ALongNameStaysWithinItsLabelAndIsRecordedWhole) {
  const char* const longName = "欧阳诸葛司马上官长孙慕容端木";
  addMember("13700000003", longName, 5);
  // What the points caption looks like beside a short name.
  会员积分充值窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "13800000001");
  // The caption's geometry and pixels are taken from a window showing a short name, then compared
  // against a fresh window that shows the long name.
  const QRect caption = w->ui.标签EX5->geometry();
  const QImage beside = w->grab(caption).toImage();
  w->close();

  w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "13700000003");
  EXPECT_EQ(w->ui.标签EX4->text(), QString::fromUtf8(longName));
  // The name is cut within its own label, which ends before the points caption begins.
  EXPECT_LE(w->ui.标签EX4->geometry().right(), caption.left());
  auto* name = dynamic_cast<ElidedLabel*>(w->ui.标签EX4);
  ASSERT_NE(name, nullptr);
  // U+2026 is the ellipsis character. text() keeps the whole name, while shownText() holds the
  // shortened form that is painted.
  EXPECT_TRUE(name->shownText().endsWith(QChar(0x2026))) << name->shownText().toStdString();
  EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->contentsRect().width());
  // The grabbed pixels match only if the name painted nothing over the points caption.
  EXPECT_EQ(w->grab(caption).toImage(), beside);
  savePicture(w, "recharge_window_long_name");

  recharge(w, "10");
  // The record holds the full name from the lookup, not the shortened shown text.
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("13700000003|%1|10.0000|系统管理员|2024-05-06 14:30:05")
                                       .arg(QString::fromUtf8(longName))});
}

TEST_F(RechargeWindow, RechargeAddsTheAmountRecordsItAndCloses) {
  struct AmountCase {
    const char* typed;
    const char* pointsAfter;
    const char* recorded;
  };
  // Each case starts from 120 points: 120+50=170, 120−20=100, 120+0.25=120.25 and 120−200=−80. The
  // last case shows that points may go below zero.
  const AmountCase cases[] = {
      {"50", "170.0000", "50.0000"},
      // A minus sign takes points away and is recorded as a negative recharge.
      {"-20", "100.0000", "-20.0000"},
      {"0.25", "120.2500", "0.2500"},
      {"-200", "-80.0000", "-200.0000"},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case resets the points and empties the records, because every successful recharge
    // changes both.
    ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分=120 WHERE 会员卡号='13800000001'"));
    ASSERT_TRUE(db.execute("DELETE FROM 会员积分充值"));
    messages->shown.clear();
    会员积分充值窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "13800000001");
    recharge(w, c.typed);
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(Done)});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
    EXPECT_EQ(pointsOf("13800000001"), c.pointsAfter);
    EXPECT_EQ(pointsOf("13900000002"), "8.5000");
    // The operator is the logged-in staff member's name, not the account.
    EXPECT_EQ(records(), QStringList{QString::fromUtf8("13800000001|张三|%1|系统管理员|2024-05-06 14:30:05")
                                         .arg(QString::fromUtf8(c.recorded))});
    EXPECT_FALSE(isOpen(w));
  }
}

// With no lookup the name stays empty and is recorded as empty. The points are still added:
// 8.5+1.5=10.
TEST_F(RechargeWindow, RechargeWithoutLookupRecordsNoName) {
  会员积分充值窗口* w = open();
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框1, "13900000002");
  recharge(w, "1.5");
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(Done)});
  EXPECT_EQ(pointsOf("13900000002"), "10.0000");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("13900000002||1.5000|系统管理员|2024-05-06 14:30:05")});
  EXPECT_FALSE(isOpen(w));
}

TEST_F(RechargeWindow, RefusedRechargeWritesNothingAndKeepsTheFields) {
  struct RefusedCase {
    const char* card;  // looked up when it is a member's card, typed otherwise
    const char* amount;
  };
  // The first five cases give amounts the input rules let through but a recharge refuses: empty, a
  // minus after digits, a lone sign, a lone point and two points.
  const RefusedCase cases[] = {
      {"13800000001", ""},
      {"13800000001", "5-3"},
      {"13800000001", "-"},
      {"13800000001", "."},
      {"13800000001", "1.2.3"},
      // No member has the card: no points reached anyone, so nothing is recorded.
      {"555", "50"},
      {"", "50"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.card) + " / " + c.amount);
    messages->shown.clear();
    会员积分充值窗口* w = open();
    ASSERT_NE(w, nullptr);
    // Only the member's card is looked up, which also locks its box. Other cards are just typed,
    // so their box stays editable.
    const bool member = QString::fromUtf8(c.card) == "13800000001";
    if (member)
      lookUp(w, c.card);
    else
      typeInto(w->ui.编辑框1, QString::fromUtf8(c.card));
    const QStringList before = fields(w);
    // Cleared again so that an error from a failed lookup is not counted as the recharge's
    // message.
    messages->shown.clear();
    recharge(w, c.amount);
    ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(Failed)});
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
    EXPECT_EQ(pointsOf("13800000001"), "120.0000");
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(isOpen(w));
    QStringList expected = before;
    // The refused recharge keeps every field as it was, and the amount box keeps what was typed.
    expected[3] = QString::fromUtf8(c.amount);
    EXPECT_EQ(fields(w), expected);
    EXPECT_EQ(w->ui.编辑框1->isEnabled(), !member);
    w->close();
  }
}

TEST_F(RechargeWindow, FailedRecordTakesThePointsBackAndOpensTheCardAgain) {
  // This trigger aborts every insert into the records table, so the recharge fails after the
  // points may already have been changed.
  ASSERT_TRUE(db.execute("CREATE TRIGGER refuse BEFORE INSERT ON 会员积分充值 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  会员积分充值窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "13800000001");
  QString pointsWhileShown;
  // The points are read at the moment the message appears. This proves they were restored before
  // the user sees the failure, not afterwards.
  messages->onShow = [&](const ShownMessage&) { pointsWhileShown = pointsOf("13800000001"); };
  recharge(w, "50");
  ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8(Failed)});
  EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
  EXPECT_EQ(pointsWhileShown, "120.0000");
  EXPECT_EQ(pointsOf("13800000001"), "120.0000");
  EXPECT_TRUE(records().isEmpty());
  EXPECT_TRUE(isOpen(w));
  // After this failure all four fields are emptied and the card box is unlocked, unlike a refused
  // amount, which keeps the fields.
  EXPECT_EQ(fields(w), (QStringList{"", "", "", ""}));
  EXPECT_TRUE(w->ui.编辑框1->isEnabled());

  // Another member can be looked up and recharged once the record can be written.
  messages->onShow = nullptr;
  ASSERT_TRUE(db.execute("DROP TRIGGER refuse"));
  messages->shown.clear();
  lookUp(w, "13900000002");
  // 8.5+2=10.5, so the window recovers fully once the trigger is gone.
  recharge(w, "2");
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(Done)});
  EXPECT_EQ(pointsOf("13900000002"), "10.5000");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("13900000002|李四|2.0000|系统管理员|2024-05-06 14:30:05")});
}

}  // namespace
