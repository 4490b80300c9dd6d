// The function keys on a real X display: they act while another program's window has the
// keyboard focus, a key another program holds is refused, and the lock keys do not matter.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "app/main_window.h"
#include "platform/hotkeys.h"
#include "platform/x11_key_grab.h"
#include "support/window_fixture.h"
#include "support/x_client.h"

namespace {

const QString ChooseGoods = QStringLiteral("选购商品窗口");
const QString Member = QStringLiteral("会员信息窗口");
const xcb_keysym_t F2 = KeysymOfFunctionKey(Qt::Key_F2);
const xcb_keysym_t F3 = KeysymOfFunctionKey(Qt::Key_F3);
const xcb_keysym_t F8 = KeysymOfFunctionKey(Qt::Key_F8);
constexpr xcb_keysym_t NumLock = 0xff7f;
constexpr xcb_keysym_t CapsLock = 0xffe5;

class GlobalKeys : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(other.connect(qEnvironmentVariable("DISPLAY"))) << "no X display to connect to";
  }

  // Lets the program handle what the X server sent it until `done`; false after `timeoutMs`.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    }
    return true;
  }

  bool isOpen(const QString& window) const { return windows->window(window) != nullptr; }
  std::string opened() const { return windows->names().join(',').toStdString(); }

  // Presses the key while the other program's window has the keyboard focus.
  void pressElsewhere(xcb_keysym_t keysym) {
    ASSERT_TRUE(other.takeFocus());
    other.tap(keysym);
  }

  // Opens the choose-goods window with F3 and closes it: every main key is given up and taken back.
  void chooseGoodsOpenedAndClosed() {
    windows->opened.clear();
    pressElsewhere(F3);
    ASSERT_TRUE(waitUntil([&] { return isOpen(ChooseGoods); })) << opened();
    windows->window(ChooseGoods)->close();
    ASSERT_FALSE(isOpen(ChooseGoods));
  }

  XClient other;
};

TEST_F(GlobalKeys, F3ActsWhileAnotherProgramHasTheFocus) {
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ctx->hotkeyLayer().displayWide());
  windows->opened.clear();

  pressElsewhere(F3);
  ASSERT_EQ(other.focus(), other.window());
  ASSERT_TRUE(waitUntil([&] { return isOpen(ChooseGoods); })) << opened();
  EXPECT_EQ(windows->names(), QStringList{ChooseGoods});
  EXPECT_EQ(other.takePresses(F3, 0), 0) << "the press also reached the focused window";

  // While the window is open F3 is given up: it reaches the focused window as an ordinary key.
  // F2 is the window's own and acts from anywhere.
  pressElsewhere(F3);
  EXPECT_EQ(other.takePresses(F3, 3000), 1);
  pressElsewhere(F2);
  ASSERT_TRUE(waitUntil([&] { return !messages->shown.isEmpty(); }));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("商品编码，销售数量不能为空")});
  EXPECT_EQ(other.takePresses(F2, 0), 0);
  EXPECT_EQ(windows->names(), QStringList{ChooseGoods});

  // Closed: F2 goes back to everyone, and the main keys act again.
  windows->window(ChooseGoods)->close();
  pressElsewhere(F2);
  EXPECT_EQ(other.takePresses(F2, 3000), 1);
  pressElsewhere(F8);
  ASSERT_TRUE(waitUntil([&] { return isOpen(Member); })) << opened();
  EXPECT_EQ(windows->names(), (QStringList{ChooseGoods, Member}));
  EXPECT_EQ(other.takePresses(F8, 0), 0);
}

TEST_F(GlobalKeys, AKeyAnotherProgramHoldsIsRefusedUntilItLetsGo) {
  ASSERT_TRUE(other.grabKey(F8));
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  const HotkeyIds& ids = ctx->hotkeys;
  EXPECT_EQ(QList<int>({ids.f3, ids.f8, ids.f4, ids.f1, ids.f5, ids.f9}),
            QList<int>({33001, 0, 33003, 33004, 33005, 33006}));

  // F8 goes to the program that holds it and opens nothing; F3, pressed after it, still acts.
  windows->opened.clear();
  pressElsewhere(F8);
  pressElsewhere(F3);
  ASSERT_TRUE(waitUntil([&] { return isOpen(ChooseGoods); })) << opened();
  EXPECT_EQ(windows->names(), QStringList{ChooseGoods});
  EXPECT_EQ(other.takePresses(F8, 3000), 1);
  windows->window(ChooseGoods)->close();
  // Taken back while the other program still holds it: refused again.
  EXPECT_EQ(ids.f8, 0);
  EXPECT_NE(ids.f3, 0);

  // Once it lets go, the next take-back gets the key.
  other.ungrabKey(F8);
  chooseGoodsOpenedAndClosed();
  EXPECT_NE(ids.f8, 0);
  EXPECT_EQ(ctx->hotkeyLayer().idOfKey(Qt::Key_F8), ids.f8);
  windows->opened.clear();
  pressElsewhere(F8);
  ASSERT_TRUE(waitUntil([&] { return isOpen(Member); })) << opened();
  EXPECT_EQ(other.takePresses(F8, 0), 0);
}

TEST_F(GlobalKeys, KeysActWithNumLockAndCapsLockOn) {
  ASSERT_NE(openMainWindow(), nullptr);
  const uint16_t numLockMask = other.modifierMaskOf(NumLock);
  ASSERT_NE(numLockMask, 0) << "the test server's keyboard has no NumLock modifier";
  struct Case {
    const char* name;
    QList<xcb_keysym_t> locks;
    uint16_t state;
  };
  const Case cases[] = {
      {"NumLock", {NumLock}, numLockMask},
      {"CapsLock", {CapsLock}, XCB_MOD_MASK_LOCK},
      {"NumLock and CapsLock", {NumLock, CapsLock}, static_cast<uint16_t>(numLockMask | XCB_MOD_MASK_LOCK)},
  };
  const uint16_t locks = numLockMask | XCB_MOD_MASK_LOCK;
  for (const Case& c : cases) {
    for (xcb_keysym_t lock : c.locks) other.tap(lock);
    ASSERT_EQ(other.modifierState() & locks, c.state) << c.name;
    chooseGoodsOpenedAndClosed();
    ASSERT_FALSE(HasFatalFailure()) << c.name;
    for (xcb_keysym_t lock : c.locks) other.tap(lock);
    ASSERT_EQ(other.modifierState() & locks, 0) << c.name;
  }
}

}  // namespace
