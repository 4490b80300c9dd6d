/*
 * Tests the member lookup window opened from the main window. The fixture seeds four members,
 * including a leading-zero card and a card with a quote. Each test opens the window, types a card
 * and presses Enter to look it up, then confirms with the button. The checks cover the window's
 * own labels, the sale member shown in the main window's labels, the registration of the F8
 * hotkey, and the message boxes recorded while the window is open.
 */
#include <QLabel>

#include "app/main_window.h"
#include "members/member_info_window.h"
#include "platform/hotkeys.h"
#include "support/window_fixture.h"

namespace {

// Error text expected whenever confirming is refused, whatever the reason.
const char* const Refusal = "请填写正确的会员卡号，按回车键获取会员信息";

class MemberInfoWindow : public WindowTest {
 protected:
  // Windows opened while the main window starts are forgotten, so windows->names() in a test lists
  // only the windows that test opens.
  void SetUp() override {
    WindowTest::SetUp();
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
    windows->opened.clear();
    // "007" and "7" differ only by leading zeros, so an exact match on card text is needed to find
    // the right member.
    addMember("13800000001", "张三", 120);
    addMember("007", "零零七", 12.5);
    addMember("7", "七号", 3.3);
    addMember("ab'c", "O'Neil", 0);
  }

  // A null QVariant name is stored as SQL NULL rather than an empty string, and points are stored
  // as a 4-byte float, so 3.3 reads back slightly off and must still show as 3.3000.
  void addMember(const QString& card, const QVariant& name, double points) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分) VALUES (?, ?, ?)"),
                           {SqlValue::text(card), name.isNull() ? SqlValue::null() : SqlValue::text(name.toString()),
                            SqlValue::single(static_cast<float>(points))}))
        << db.lastError().toStdString();
  }

  会员信息窗口* open() { return openWindow<会员信息窗口>(QStringLiteral("会员信息窗口")); }
  bool isOpen() const { return windows->window(QStringLiteral("会员信息窗口")) != nullptr; }

  // Writes straight into the main window's three sale-member labels, so a test can show that
  // opening the window empties them.
  void setSaleMember(const char* card, const char* name, const char* points) {
    main->ui.标签EX12->setText(QString::fromUtf8(card));
    main->ui.标签EX10->setText(QString::fromUtf8(name));
    main->ui.标签EX14->setText(QString::fromUtf8(points));
  }
  // Card, name and points of the sale's member as the main window shows them.
  QStringList saleMember() const {
    return {main->ui.标签EX12->text(), main->ui.标签EX10->text(), main->ui.标签EX14->text()};
  }
  // Name and points as the lookup window shows them after Enter; both are empty when nothing has
  // been found.
  static QStringList found(会员信息窗口* w) { return {w->ui.标签EX2->text(), w->ui.标签EX4->text()}; }

  // Clearing first makes the typed card replace the old text instead of adding to it.
  void lookUp(会员信息窗口* w, const QString& card) {
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, card);
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }

  主窗口* main = nullptr;
};

}  // namespace

// F8 must be registered before the window opens, so that its removal while open can be observed.
TEST_F(MemberInfoWindow, OpensEmptyDropsTheSaleMemberAndHoldsF8Back) {
  setSaleMember("13800000001", "张三", "120.0000");
  ASSERT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F8), 0);
  会员信息窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(430, 183));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "会员卡号："}, {w->ui.标签EX8, "会员姓名："}, {w->ui.标签EX3, "会员积分："},
      {w->ui.标签EX2, ""},           {w->ui.标签EX4, ""},           {w->ui.按钮EX1, "确认"},
      {w->ui.编辑框1, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(saleMember(), QStringList({"", "", ""}));
  // F8 does not reach the main window while this window is open.
  EXPECT_EQ(ctx->hotkeyLayer().idOfKey(Qt::Key_F8), 0);
  EXPECT_FALSE(ctx->hotkeyLayer().press(Qt::Key_F8));
  // Only F8 is held back; F4 keeps its registration.
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F4), 0);
  savePicture(w, "member_info_window");

  // Closed without confirming: still no member, and F8 is back under a new id.
  const int oldId = ctx->hotkeys.f8;
  pressKey(w->ui.编辑框1, Qt::Key_Escape);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(saleMember(), QStringList({"", "", ""}));
  EXPECT_NE(ctx->hotkeys.f8, oldId);
  EXPECT_EQ(ctx->hotkeyLayer().idOfKey(Qt::Key_F8), ctx->hotkeys.f8);
  EXPECT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F8));
  // The first entry comes from open(), the second from the F8 press that reopened the window after
  // Escape.
  EXPECT_EQ(windows->names(), QStringList({"会员信息窗口", "会员信息窗口"}));
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(MemberInfoWindow, ConfirmedLookupBecomesTheSaleMemberExactlyAsRead) {
  struct Case {
    const char* card;
    int key;
    QStringList member;
  };
  // Points always show with four decimals. Key_Enter is the keypad key, so it is sent with
  // KeypadModifier, while the other cases use Return.
  const Case cases[] = {
      {"13800000001", Qt::Key_Return, {"13800000001", "张三", "120.0000"}},
      {"007", Qt::Key_Enter, {"007", "零零七", "12.5000"}},
      {"7", Qt::Key_Return, {"7", "七号", "3.3000"}},
      {"ab'c", Qt::Key_Return, {"ab'c", "O'Neil", "0.0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // A previous sale member is put in place so each case shows that opening the window drops it.
    setSaleMember("1", "someone", "1.0000");
    会员信息窗口* w = open();
    ASSERT_NE(w, nullptr);
    typeInto(w->ui.编辑框1, QString::fromUtf8(c.card));
    pressKey(w->ui.编辑框1, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(found(w), c.member.mid(1));
    // A lookup alone does not touch the sale member. Only the button copies card, name and points
    // into the main window.
    EXPECT_EQ(saleMember(), QStringList({"", "", ""}));
    if (QString::fromUtf8(c.card) == "007") savePicture(w, "member_info_window_found");
    w->ui.按钮EX1->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(saleMember(), c.member);
    EXPECT_TRUE(messages->shown.isEmpty());
  }
}

TEST_F(MemberInfoWindow, ConfirmIsRefusedUntilTheCurrentCardWasLookedUp) {
  struct Case {
    const char* what;
    std::function<void(会员信息窗口*)> act;
  };
  // Each case leaves the found labels empty, or empties them, before the button is clicked.
  const Case cases[] = {
      {"nothing typed", [](会员信息窗口*) {}},
      {"typed without Enter", [](会员信息窗口* w) { typeInto(w->ui.编辑框1, "007"); }},
      {"one character changed after the lookup",
       [this](会员信息窗口* w) {
         lookUp(w, "13800000001");
         ASSERT_EQ(found(w), QStringList({"张三", "120.0000"}));
         pressKey(w->ui.编辑框1, Qt::Key_Backspace);
         // Backspace and then "2" turn the looked-up card into "13800000002". The text changed
         // since the lookup, so the earlier result no longer counts.
         typeInto(w->ui.编辑框1, "2");
       }},
      {"card not registered", [this](会员信息窗口* w) { lookUp(w, "999"); }},
      {"other keys do not look up",
       [](会员信息窗口* w) {
         typeInto(w->ui.编辑框1, "007");
         pressKey(w->ui.编辑框1, Qt::Key_Tab);
         // Tab and F2 move or do nothing, but only Return or Enter runs a lookup.
         pressKey(w->ui.编辑框1, Qt::Key_F2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages are cleared per case so expectMessages sees only the refusal from this case.
    messages->shown.clear();
    会员信息窗口* w = open();
    ASSERT_NE(w, nullptr);
    c.act(w);
    EXPECT_EQ(found(w), QStringList({"", ""}));
    w->ui.按钮EX1->click();
    expectMessages({{QString::fromUtf8(Refusal), MessageIcon::Error}});
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(saleMember(), QStringList({"", "", ""}));
    // Closing makes the next case open a fresh window with an empty card box.
    w->close();
  }
}

TEST_F(MemberInfoWindow, EveryEditEmptiesTheFoundMemberAndLookupsRepeat) {
  会员信息窗口* w = open();
  lookUp(w, "007");
  EXPECT_EQ(found(w), QStringList({"零零七", "12.5000"}));
  // An unregistered card after a registered one: the edit emptied both and nothing is found.
  lookUp(w, "0071");
  EXPECT_EQ(found(w), QStringList({"", ""}));
  // Enter twice on the same card gives the same values.
  lookUp(w, "7");
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  EXPECT_EQ(found(w), QStringList({"七号", "3.3000"}));
  // A card written by code counts as a change too.
  w->ui.编辑框1->setText("13800000001");
  EXPECT_EQ(found(w), QStringList({"", ""}));
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(MemberInfoWindow, SeveralMembersWithOneCardShowTheLastAndEmptyValuesCannotBeConfirmed) {
  // Two rows share card 555. The lookup shows the row inserted last.
  addMember("555", "先来", 1);
  addMember("555", "后到", 2);
  addMember("666", QVariant(), 5);
  会员信息窗口* w = open();
  lookUp(w, "555");
  EXPECT_EQ(found(w), QStringList({"后到", "2.0000"}));

  lookUp(w, "666");
  // A NULL name reads back as an empty label. Since a found value is empty, confirming is refused
  // even though points were found.
  EXPECT_EQ(found(w), QStringList({"", "5.0000"}));
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8(Refusal), MessageIcon::Error}});
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(saleMember(), QStringList({"", "", ""}));
}
