/*
 * Tests 修改密码窗口 on top of the WindowTest fixture. Each test fills 编辑框3 and 编辑框4, clicks 按钮EX1, and
 * then checks three things: the shown messages, whether the window is still registered, and the 密码
 * column of the selected account. That column is checked through VerifyPassword. A refused change
 * keeps the typed text, the open window and the old password. A successful one closes the window
 * and stores a value that verifies without holding the typed text. The account changed is
 * whichever ctx->selectedStaffId names, whether SetUp set it or a pick in 工号设置窗口 did.
 */
#include "data/password_hash.h"
#include "manage/password_window.h"
#include "manage/staff_window.h"
#include "support/window_fixture.h"

namespace {

const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;

class PasswordWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every test starts with this account selected, and "secret6" is the password the refusal
    // tests expect to survive.
    staffId = addStaff("1001", QString::fromUtf8("张三"), "secret6");
    ctx->selectedStaffId = staffId;
  }
  // Returns the window registered under this name, or null, which every test checks with ASSERT_NE
  // before use.
  修改密码窗口* open() { return openWindow<修改密码窗口>(QStringLiteral("修改密码窗口"), false); }
  // Compares the registry entry with w, so a closed or replaced window counts as not open.
  bool isOpen(修改密码窗口* w) { return windows->window(QStringLiteral("修改密码窗口")) == w; }
  // Verifies against the stored column rather than comparing text, because the column holds a hash
  // and not the password.
  bool passwordIs(const QString& id, const QString& password) {
    return VerifyPassword(password, staffColumn(id, "密码"));
  }

  QString staffId;
};

TEST_F(PasswordWindow, ShowsTwoEmptyPasswordBoxes) {
  修改密码窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(380, 161));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX3, "创建密码："}, {w->ui.标签EX4, "确认密码："}, {w->ui.按钮EX1, "确认修改"},
      {w->ui.编辑框3, ""}, {w->ui.编辑框4, ""},
  };
  // Labels, the button and both line edits all expose a text property, so one loop checks every
  // caption and that both boxes start empty.
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.编辑框3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->ui.编辑框4->echoMode(), QLineEdit::Password);
  // The boxes are filled only so the saved picture shows them masked.
  w->ui.编辑框3->setText("newpass");
  w->ui.编辑框4->setText("newpass");
  savePicture(w, "password_window");
}

TEST_F(PasswordWindow, RefusesShortMismatchedAndOverlongPasswords) {
  const QString tooShort = QString::fromUtf8("用户密码不能少于6位数");
  const QString mismatch = QString::fromUtf8("密码不一致");
  // One character past the 50-character password that StoresTheNewPasswordAsAHash accepts, and it
  // is refused with the same message as a missing account.
  const QString a51 = QString(51, QLatin1Char('a'));
  struct Case {
    QString password, confirmed, message;
  };
  // The rows pin the order of the checks. A confirmation under 6 characters gives tooShort
  // whatever the first box holds, as with "" against "12345" or "abc" against two characters. A
  // confirmation of 6 or more that differs gives mismatch, as with "" against "123456". Case
  // counts, as "ABCDEF" against "abcdef" shows.
  const Case cases[] = {
      {"", "123456", mismatch},
      {"1234567", "123456", mismatch},
      {"ABCDEF", "abcdef", mismatch},
      {"12345", "12345", tooShort},
      {"", "12345", tooShort},
      {"abc", QString::fromUtf8("密码"), tooShort},
      {"", "", tooShort},
      {a51, a51, QString::fromUtf8("修改失败，请稍后再试")},
  };
  修改密码窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    // One window serves every case, so the message log is cleared each round.
    messages->shown.clear();
    w->ui.编辑框3->setText(c.password);
    w->ui.编辑框4->setText(c.confirmed);
    w->ui.按钮EX1->click();
    expectMessages({{c.message, Error}});
    EXPECT_EQ(w->ui.编辑框3->text(), c.password);
    EXPECT_EQ(w->ui.编辑框4->text(), c.confirmed);
    EXPECT_TRUE(isOpen(w));
    EXPECT_TRUE(passwordIs(staffId, "secret6")) << c.message.toStdString();
  }
}

TEST_F(PasswordWindow, StoresTheNewPasswordAsAHash) {
  // The cases are the 6-character minimum, Chinese text, both kinds of quote, and exactly 50
  // digits.
  const char* const passwords[] = {"123456", "新密码好", "it's \"new\"", "12345678901234567890123456789012345678901234567890"};
  for (const char* typed : passwords) {
    messages->shown.clear();
    // A fresh window opens each round, since a success closes it.
    修改密码窗口* w = open();
    ASSERT_NE(w, nullptr);
    const QString password = QString::fromUtf8(typed);
    w->ui.编辑框3->setText(password);
    w->ui.编辑框4->setText(password);
    w->ui.按钮EX1->click();
    expectMessages({{QString::fromUtf8("修改成功"), Plain}});
    EXPECT_FALSE(isOpen(w));
    EXPECT_TRUE(passwordIs(staffId, password)) << typed;
    EXPECT_FALSE(passwordIs(staffId, "secret6"));
    // The typed text must not appear anywhere in the stored column.
    EXPECT_FALSE(staffColumn(staffId, "密码").contains(password));
  }
  // Only the selected account changed.
  EXPECT_TRUE(passwordIs("1", "tovuk"));
}

TEST_F(PasswordWindow, AnAccountThatIsGoneIsNotChanged) {
  // "999" names no account and "" is no selection, and both get the generic failure.
  const char* const selections[] = {"999", ""};
  for (const char* selected : selections) {
    messages->shown.clear();
    ctx->selectedStaffId = selected;
    修改密码窗口* w = open();
    ASSERT_NE(w, nullptr);
    w->ui.编辑框3->setText("newpass");
    w->ui.编辑框4->setText("newpass");
    w->ui.按钮EX1->click();
    expectMessages({{QString::fromUtf8("修改失败，请稍后再试"), Error}});
    EXPECT_TRUE(isOpen(w)) << selected;
    // Closed by hand so the next round's open() builds a new window.
    w->close();
  }
  EXPECT_TRUE(passwordIs(staffId, "secret6"));
  EXPECT_TRUE(passwordIs("1", "tovuk"));
}

TEST_F(PasswordWindow, ChangesTheAccountPickedInTheStaffWindow) {
  const QString other = addStaff("1002", QString::fromUtf8("李四"), "secret6");
  // Cleared so that only the pick in 工号设置窗口 can point the password window at 1002.
  ctx->selectedStaffId.clear();
  ctx->windows().open(QStringLiteral("工号设置窗口"), true);
  auto* staff = static_cast<工号设置窗口*>(windows->window(QStringLiteral("工号设置窗口")));
  ASSERT_NE(staff, nullptr);
  pickItem(staff->ui.组合框1, QString::fromUtf8("1002  李四"));
  // 按钮3 opens 修改密码窗口 itself, so the test fetches it from the registry instead of opening it.
  staff->ui.按钮3->click();
  auto* w = static_cast<修改密码窗口*>(windows->window(QStringLiteral("修改密码窗口")));
  ASSERT_NE(w, nullptr);
  w->ui.编辑框3->setText("lisi-new");
  w->ui.编辑框4->setText("lisi-new");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8("修改成功"), Plain}});
  EXPECT_TRUE(passwordIs(other, "lisi-new"));
  // staffId keeps its old password, showing that the picked account was changed and not the one
  // SetUp selected.
  EXPECT_TRUE(passwordIs(staffId, "secret6"));
}

}  // namespace
