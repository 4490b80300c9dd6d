/*
 * Tests the new-staff window 新建工号窗口. Each test opens the window through the registry that
 * WindowTest provides, fills its four boxes with account, name, password and confirmation, then
 * clicks 按钮EX1. The checks cover the messages shown, the box contents, whether the window stays
 * open, and the rows in 登录数据. Refusals come in a fixed order: empty account or name, then
 * passwords unequal or empty, then a short password, then a failed insert. A success stores a
 * hashed password, the test clock's time and no rights, and closes the window. The last test logs
 * in with a new account and checks that every gated menu item refuses it.
 */
#include <QMenu>

#include "app/login_window.h"
#include "app/main_window.h"
#include "data/password_hash.h"
#include "manage/new_staff_window.h"
#include "support/window_fixture.h"

namespace {

// A success message carries no icon, and every refusal carries the error icon.
const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;

class NewStaffWindow : public WindowTest {
 protected:
  新建工号窗口* open() { return openWindow<新建工号窗口>(QStringLiteral("新建工号窗口"), false); }
  // The boxes are filled in screen order: account, name, password, confirmation.
  static void fill(新建工号窗口* w, const QString& account, const QString& name, const QString& password,
                   const QString& confirmed) {
    w->ui.编辑框1->setText(account);
    w->ui.编辑框2->setText(name);
    w->ui.编辑框3->setText(password);
    w->ui.编辑框4->setText(confirmed);
  }
  static QStringList boxTexts(新建工号窗口* w) {
    return {w->ui.编辑框1->text(), w->ui.编辑框2->text(), w->ui.编辑框3->text(), w->ui.编辑框4->text()};
  }
  // The window counts as open only while the registry still returns this same pointer, so closing
  // it after a success makes this false.
  bool isOpen(新建工号窗口* w) { return windows->window(QStringLiteral("新建工号窗口")) == w; }
  // The ID of the named account, "" when it is not stored.
  QString idOf(const QString& account) {
    return scalar("SELECT ID FROM 登录数据 WHERE 账号=?", {SqlValue::text(account)});
  }
};

TEST_F(NewStaffWindow, ShowsFourEmptyBoxes) {
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The window has a fixed size; the captions come from the labels' and the button's text
  // property.
  EXPECT_EQ(w->size(), QSize(379, 226));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "工号："}, {w->ui.标签EX2, "姓名："}, {w->ui.标签EX3, "创建密码："},
      {w->ui.标签EX4, "确认密码："}, {w->ui.按钮EX1, "确认添加"},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(boxTexts(w), QStringList(4, QString()));
  EXPECT_EQ(w->ui.编辑框1->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(w->ui.编辑框2->echoMode(), QLineEdit::Normal);
  // Only the two password boxes hide what is typed.
  EXPECT_EQ(w->ui.编辑框3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->ui.编辑框4->echoMode(), QLineEdit::Password);
  // The boxes are filled only for the picture saved next; the empty check above has already
  // passed.
  fill(w, "1001", QString::fromUtf8("张三"), "secret6", "secret6");
  savePicture(w, "new_staff_window");
}

TEST_F(NewStaffWindow, AccountBoxTakesOnlyDigitsAndMinus) {
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  // typeInto sends the characters one at a time, so the box's filter drops letters, the blank, the
  // full-width three and the dot, leaving "1-24-".
  typeInto(w->ui.编辑框1, QString::fromUtf8("1a-2 B３.4-"));
  EXPECT_EQ(w->ui.编辑框1->text(), "1-24-");
  // The name box has no filter and keeps everything.
  typeInto(w->ui.编辑框2, QString::fromUtf8("张三 Li-1"));
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("张三 Li-1"));
}

TEST_F(NewStaffWindow, EnterMovesToTheNextControl) {
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  fill(w, "1001", QString::fromUtf8("张三"), "secret6", "secret6");
  w->ui.编辑框1->setFocus();
  // Enter moves focus through the boxes to the button and wraps from the button back to the
  // account box.
  QWidget* const order[] = {w->ui.编辑框2, w->ui.编辑框3, w->ui.编辑框4, w->ui.按钮EX1, w->ui.编辑框1};
  for (QWidget* next : order) {
    pressKey(w->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), next) << next->objectName().toStdString();
  }
  // Enter on the button moved on without adding the account.
  EXPECT_TRUE(messages->shown.isEmpty());
  // Enter on the button only moved focus: no message appeared and no row for 1001 was stored.
  EXPECT_EQ(idOf("1001"), "");
}

TEST_F(NewStaffWindow, RefusesInTheOrderOfItsChecks) {
  // 1001 already exists, so every case below uses a different account and no refusal comes from
  // the duplicate check.
  addStaff("1001", QString::fromUtf8("张三"), "secret6");
  const QString noName = QString::fromUtf8("工号姓名不能为空");
  const QString mismatch = QString::fromUtf8("创建密码与确认密码必须一样且不能为空");
  const QString tooShort = QString::fromUtf8("用户密码不能少于6位数");
  const QString failed = QString::fromUtf8("未知原因，添加失败，请稍后再试");
  const QString a50 = QString(50, QLatin1Char('a'));
  struct Case {
    QString account, name, password, confirmed, message;
  };
  // Each case fails the first check it reaches. The first case has blank account and name and also
  // unequal passwords, yet shows only the name message.
  const Case cases[] = {
      {"", "", "abc", "xyz", noName},
      {"", QString::fromUtf8("李四"), "secret6", "secret6", noName},
      {"1002", "", "secret6", "secret7", noName},
      {"1002", QString::fromUtf8("李四"), "secret6", "secret7", mismatch},
      {"1002", QString::fromUtf8("李四"), "", "", mismatch},
      {"1002", QString::fromUtf8("李四"), "secret6", "", mismatch},
      {"1002", QString::fromUtf8("李四"), "", "secret6", mismatch},
      {"1002", QString::fromUtf8("李四"), "12345", "12345", tooShort},
      {"1002", QString::fromUtf8("李四"), QString::fromUtf8("密码"), QString::fromUtf8("密码"), tooShort},
      // A password of 51 characters passes every check before the insert, which refuses it.
      {"1002", QString::fromUtf8("李四"), a50 + "b", a50 + "b", failed},
      {QString(51, QLatin1Char('9')), QString::fromUtf8("李四"), "secret6", "secret6", failed},
      {"1002", QString(51, QChar(0x674E)), "secret6", "secret6", failed},
  };
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The boxes keep what was typed after each refusal, and the same window stays open for the next
  // case.
  for (const Case& c : cases) {
    messages->shown.clear();
    fill(w, c.account, c.name, c.password, c.confirmed);
    w->ui.按钮EX1->click();
    expectMessages({{c.message, Error}});
    EXPECT_EQ(boxTexts(w), (QStringList{c.account, c.name, c.password, c.confirmed})) << c.message.toStdString();
    EXPECT_TRUE(isOpen(w));
  }
  // No case added a row: only the seed and 1001 are stored.
  EXPECT_EQ(storedAccounts(), (QStringList{"admin", "1001"}));
}

TEST_F(NewStaffWindow, StoresTheAccountWithAHashedPasswordAndNoRights) {
  const char* const rights[] = {"是否管理员", "新增修改库存", "查询库存", "调拨出库", "进货价", "利润查看", "查询销售",
                                "零售退货", "商品折扣", "新建会员", "查看会员", "会员积分充值", "积分兑换",
                                "查看会员积分充值"};
  struct Case {
    const char* account;
    const char* name;
    const char* password;
  };
  const Case cases[] = {
      {"1001", "张三", "123456"},                                    // six bytes
      {"1002", "李四", "密码好"},                                    // three Chinese characters, six bytes
      {"-7", "O'Brien", "it's 'quoted'"},                            // quotes are stored as typed
      {"1003", "王五", "12345678901234567890123456789012345678901234567890"},  // fifty characters
  };
  // The test clock is fixed, so 创建时间 can be compared exactly.
  clock->time = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3));
  for (const Case& c : cases) {
    messages->shown.clear();
    // A fresh window is opened each time because a success closes the previous one.
    新建工号窗口* w = open();
    ASSERT_NE(w, nullptr);
    const QString password = QString::fromUtf8(c.password);
    fill(w, c.account, QString::fromUtf8(c.name), password, password);
    w->ui.按钮EX1->click();
    expectMessages({{QString::fromUtf8("添加成功"), Plain}});
    EXPECT_FALSE(isOpen(w));
    const QString id = idOf(c.account);
    ASSERT_NE(id, "") << c.account;
    EXPECT_EQ(staffColumn(id, "员工姓名"), QString::fromUtf8(c.name));
    EXPECT_EQ(staffColumn(id, "创建时间"), "2024-05-07 09:05:03");
    const QString stored = staffColumn(id, "密码");
    EXPECT_NE(stored, password);
    // The stored text must not hold the password even as a part of it, not just differ from it.
    EXPECT_FALSE(stored.contains(password));
    EXPECT_TRUE(VerifyPassword(password, stored)) << c.account;
    EXPECT_FALSE(VerifyPassword(password + "x", stored));
    // Every right column of the new account reads "FALSE", including 是否管理员.
    for (const char* right : rights) EXPECT_EQ(staffColumn(id, QString::fromUtf8(right)), "FALSE") << right;
  }
}

TEST_F(NewStaffWindow, AnExistingAccountEmptiesAllFourBoxes) {
  addStaff("1001", QString::fromUtf8("张三"), "secret6");
  const QString nameless = addStaff("1002", "", "secret6");
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  fill(w, "1001", QString::fromUtf8("李四"), "another1", "another1");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8("该工号信息已存在，添加失败"), Error}});
  // A duplicate account empties all four boxes, unlike the other refusals, which keep them.
  EXPECT_EQ(boxTexts(w), QStringList(4, QString()));
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(staffColumn(idOf("1001"), "员工姓名"), QString::fromUtf8("张三"));
  // The stored 1001 row keeps its name and password.
  EXPECT_TRUE(VerifyPassword("secret6", staffColumn(idOf("1001"), "密码")));

  // A row without a name does not count as the account.
  messages->shown.clear();
  // The existing 1002 row has no name, so the duplicate check passes it by and a second 1002 row
  // is added.
  fill(w, "1002", QString::fromUtf8("王五"), "another1", "another1");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8("添加成功"), Plain}});
  EXPECT_EQ(storedAccounts(), (QStringList{"admin", "1001", "1002", "1002"}));
  EXPECT_EQ(staffColumn(nameless, "员工姓名"), "");
}

TEST_F(NewStaffWindow, NewAccountLogsInButPassesNoGate) {
  新建工号窗口* w = open();
  ASSERT_NE(w, nullptr);
  fill(w, "2001", QString::fromUtf8("赵六"), "kasa01", "kasa01");
  w->ui.按钮EX1->click();
  expectMessages({{QString::fromUtf8("添加成功"), Plain}});

  messages->shown.clear();
  ctx->windows().open(QStringLiteral("登录窗口"), false);
  auto* login = static_cast<登录窗口*>(windows->window(QStringLiteral("登录窗口")));
  ASSERT_NE(login, nullptr);
  login->ui.编辑框1->setText("2001");
  login->ui.编辑框2->setText("kasa01");
  login->ui.按钮EX1->click();
  ASSERT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
  ASSERT_TRUE(ctx->mainWindow);
  // The login took the new account without any message, and it is not an admin.
  EXPECT_EQ(ctx->loggedIn.account, "2001");
  EXPECT_EQ(ctx->loggedIn.name, QString::fromUtf8("赵六"));
  EXPECT_EQ(ctx->loggedIn.isAdmin, 0);
  EXPECT_EQ(ctx->mainWindow->ui.标签EX16->text(), QString::fromUtf8("赵六"));

  const QString noRight = QString::fromUtf8("对不起，你没有权限操作该项目");
  const QString adminOnly = QString::fromUtf8("对不起，你没有权限操作该项目，该项目需要开通管理员功能才能使用");
  struct Gate {
    // A pointer to a member picks which of the main window's menus holds the item.
    QMenu 主窗口::*menu;
    const char* item;
    QString refusal;
  };
  const Gate gates[] = {
      {&主窗口::库存管理, "新增/修改商品", adminOnly}, {&主窗口::库存管理, "查询库存", noRight},
      {&主窗口::库存管理, "调拨出库", noRight},        {&主窗口::销售管理, "查询销售", noRight},
      {&主窗口::销售管理, "零售退换货", noRight},      {&主窗口::销售管理, "商品优惠折扣", noRight},
      {&主窗口::会员管理, "新建会员", noRight},        {&主窗口::会员管理, "查询会员", noRight},
      {&主窗口::会员管理, "会员积分充值", noRight},    {&主窗口::会员管理, "会员积分充值查询", noRight},
  };
  // The list of open windows is saved so the test can show at the end that no refused item opened
  // one.
  const QStringList openedBefore = windows->names();
  for (const Gate& g : gates) {
    messages->shown.clear();
    QAction* item = nullptr;
    // The action is found by its text; if two had the same text, the last one would be used.
    for (QAction* a : (ctx->mainWindow->*g.menu).actions())
      if (a->text() == QString::fromUtf8(g.item)) item = a;
    ASSERT_NE(item, nullptr) << g.item;
    // Triggering the action runs the same handler as choosing it from the menu, and each item must
    // show its refusal.
    item->trigger();
    expectMessages({{g.refusal, Error}});
  }
  messages->shown.clear();
  // This button is gated as admin-only, like adding or changing goods.
  ctx->mainWindow->ui.超级按钮EX4->click();
  expectMessages({{adminOnly, Error}});
  EXPECT_EQ(windows->names(), openedBefore);
}

}  // namespace
