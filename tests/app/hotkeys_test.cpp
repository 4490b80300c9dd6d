// The function keys as a cashier works them: windows opened by keys over one another and closed
// with Esc in any order, after which every key opens its window again.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/hotkeys.h"
#include "app/main_window.h"
#include "platform/hotkeys.h"
#include "runtime/list_helpers.h"
#include "runtime/window_service.h"
#include "support/window_fixture.h"

namespace {

const QString ChooseGoods = QStringLiteral("选购商品窗口");
const QString Member = QStringLiteral("会员信息窗口");
const QString Payment = QStringLiteral("购物车付款窗口");
const QString Redemption = QStringLiteral("会员兑换窗口");

struct KeyWindow {
  int key;
  const char* name;
  QString window;
};
const KeyWindow WindowKeys[] = {
    {Qt::Key_F3, "F3", ChooseGoods}, {Qt::Key_F8, "F8", Member}, {Qt::Key_F4, "F4", Payment},
    {Qt::Key_F5, "F5", Redemption},
};

int keyNamed(const QString& name) {
  if (name == "Esc") return Qt::Key_Escape;
  for (const KeyWindow& k : WindowKeys)
    if (name == k.name) return k.key;
  ADD_FAILURE() << "no key " << name.toStdString();
  return 0;
}

class FunctionKeySequences : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
    // Something to pay for, so the payment window stays open.
    ListInsertRow(main->ui.超级列表框1, {"6901", QStringLiteral("矿泉水"), "2", "", "1", "10", "2"});
  }

  // The window the keyboard is in: the last one opened that is still open, else the main window.
  QWidget* active() {
    while (!stack.isEmpty() && (stack.last().isNull() || stack.last()->isClosing())) stack.removeLast();
    return stack.isEmpty() ? static_cast<QWidget*>(main) : stack.last().data();
  }

  // Presses a key as the cashier does, in the window that has the focus.
  void press(const QString& name) {
    const int key = keyNamed(name);
    // The redemption window stays open only for a sale with a member, which the member window
    // drops as it opens.
    if (key == Qt::Key_F5) main->ui.标签EX12->setText("13800000001");
    const qsizetype before = windows->opened.size();
    QWidget* target = active();
    pressKey(target->focusWidget() ? target->focusWidget() : target, key);
    if (windows->opened.size() > before)
      if (FormWindow* opened = windows->window(windows->opened.last().name)) stack << opened;
  }

  void pressAll(const QStringList& keys) {
    for (const QString& key : keys) press(key);
  }

  // Each key opens its window, and Esc closes it again.
  void expectEveryKeyOpensItsWindow(const std::string& context) {
    for (const KeyWindow& k : WindowKeys) {
      windows->opened.clear();
      press(k.name);
      ASSERT_EQ(windows->names(), QStringList{k.window}) << context << ", then " << k.name;
      ASSERT_NE(windows->window(k.window), nullptr) << context << ", then " << k.name;
      press("Esc");
      ASSERT_EQ(windows->window(k.window), nullptr) << context << ", then " << k.name << " Esc";
    }
  }

  // Every main key is registered with the id the program compares presses with.
  void expectKeysHeldUnderTheirIds(const std::string& context) {
    const HotkeyIds& ids = ctx->hotkeys;
    const std::pair<int, int> held[] = {{Qt::Key_F3, ids.f3}, {Qt::Key_F8, ids.f8}, {Qt::Key_F4, ids.f4},
                                        {Qt::Key_F1, ids.f1}, {Qt::Key_F5, ids.f5}, {Qt::Key_F9, ids.f9}};
    for (const auto& [key, id] : held) {
      EXPECT_NE(id, 0) << context << ": key " << std::hex << key;
      EXPECT_EQ(ctx->hotkeyLayer().idOfKey(key), id) << context << ": key " << std::hex << key;
    }
  }

  主窗口* main = nullptr;
  QList<QPointer<FormWindow>> stack;
};

TEST_F(FunctionKeySequences, EveryKeyActsAgainOnceItsWindowsHaveClosed) {
  const QStringList cases[] = {
      {"F8", "F3", "Esc", "Esc"},  // choose goods over the member window
      {"F4", "F3", "Esc", "Esc"},  // over the payment window
      {"F5", "F3", "Esc", "Esc"},  // over the redemption window
      {"F3", "F3", "Esc"},         // F3 inside its own window
      {"F5", "F8", "Esc", "Esc"},  // the member window over the redemption window
      {"F4", "F8", "F3", "Esc", "Esc", "Esc"},
      {"F5", "F8", "F4", "F3", "Esc", "Esc", "Esc", "Esc"},
  };
  for (const QStringList& keys : cases) {
    const std::string context = keys.join(' ').toStdString();
    for (int round = 1; round <= 2; ++round) {
      pressAll(keys);
      ASSERT_EQ(active(), main) << context << ": a window stayed open";
      expectKeysHeldUnderTheirIds(context + ", round " + std::to_string(round));
      expectEveryKeyOpensItsWindow(context + ", round " + std::to_string(round));
    }
  }
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join('\n').toStdString();
}

TEST_F(FunctionKeySequences, AKeyStaysReleasedWhileItsWindowIsOpen) {
  struct Case {
    QStringList keys;  // ends with its window open and the choose-goods window closed over it
    QString window;
    int key;
  };
  const Case cases[] = {
      {{"F8", "F3", "Esc"}, Member, Qt::Key_F8},
      {{"F4", "F3", "Esc"}, Payment, Qt::Key_F4},
      {{"F5", "F3", "Esc"}, Redemption, Qt::Key_F5},
      {{"F5", "F8", "Esc"}, Redemption, Qt::Key_F5},
      {{"F5", "F8", "F3", "Esc", "Esc"}, Redemption, Qt::Key_F5},
  };
  for (const Case& c : cases) {
    const std::string context = c.keys.join(' ').toStdString();
    pressAll(c.keys);
    FormWindow* open = windows->window(c.window);
    ASSERT_NE(open, nullptr) << context;
    ASSERT_EQ(active(), open) << context;
    EXPECT_EQ(ctx->hotkeyLayer().idOfKey(c.key), 0) << context;
    // The key reaches the open window as an ordinary key and opens nothing.
    windows->opened.clear();
    press(c.key == Qt::Key_F8 ? "F8" : c.key == Qt::Key_F4 ? "F4" : "F5");
    EXPECT_TRUE(windows->opened.isEmpty()) << context;
    // The other keys still open their windows over it.
    press("F3");
    EXPECT_EQ(windows->names(), QStringList{ChooseGoods}) << context;
    press("Esc");
    press("Esc");
    ASSERT_EQ(active(), main) << context;
    expectKeysHeldUnderTheirIds(context);
  }
}

TEST_F(FunctionKeySequences, AKeyTakenBackWhileStillHeldKeepsItsLiveId) {
  // A window that gives back a key it never gave up, or the main keys registered again while held.
  QObject window;
  const int f8 = ctx->hotkeys.f8;
  takeBackMainHotkey(*ctx, MainHotkey::F8, &window);
  registerMainHotkeys(*ctx);
  EXPECT_EQ(ctx->hotkeys.f8, f8);
  expectKeysHeldUnderTheirIds("taken back while held");
  expectEveryKeyOpensItsWindow("taken back while held");

  // A key given up twice by one window comes back with one take-back.
  releaseMainHotkey(*ctx, MainHotkey::F8, &window);
  releaseMainHotkey(*ctx, MainHotkey::F8, &window);
  EXPECT_EQ(ctx->hotkeyLayer().idOfKey(Qt::Key_F8), 0);
  takeBackMainHotkey(*ctx, MainHotkey::F8, &window);
  expectKeysHeldUnderTheirIds("given up twice");
}

TEST_F(FunctionKeySequences, AWindowGoneWithoutClosingHoldsNoKey) {
  auto* window = new QObject;
  releaseMainHotkey(*ctx, MainHotkey::F4, window);
  delete window;
  // The next window that gives F4 up and takes it back brings it back.
  pressAll({"F3", "Esc"});
  expectKeysHeldUnderTheirIds("after a window went without closing");
  expectEveryKeyOpensItsWindow("after a window went without closing");
}

// The same with the program's own window service: each window runs its own modal loop, and the
// keys arrive inside those loops.
class FunctionKeysInModalLoops : public FunctionKeySequences {
 protected:
  void SetUp() override {
    FunctionKeySequences::SetUp();
    ctx->setWindows(std::make_unique<QtWindowService>(*ctx));
  }

  struct Step {
    QString activeWindow;  // objectName of the modal window the step waits for; empty: none
    QString key;
  };

  static QString activeModalName() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->objectName() : QString();
  }

  // Runs the steps from the event loop; a step that opens a window runs the next ones inside
  // that window's loop. Fails, and closes whatever is left open, when a step never comes due.
  void run(const QList<Step>& steps) {
    QEventLoop outer;
    qsizetype next = 0;
    QDeadlineTimer deadline(10000);
    std::function<void()> tick = [&] {
      // Done once the last window has gone.
      if (next == steps.size() && activeModalName().isEmpty()) return outer.quit();
      if (deadline.hasExpired()) {
        ADD_FAILURE() << "step " << next << " of " << steps.size() << " not due, the active window being '"
                      << activeModalName().toStdString() << "'";
        next = steps.size();
        deadline = QDeadlineTimer(QDeadlineTimer::Forever);
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w != main && w->isVisible()) w->close();
        QTimer::singleShot(5, &outer, tick);
        return;
      }
      if (next == steps.size() || activeModalName() != steps[next].activeWindow) {
        QTimer::singleShot(5, &outer, tick);
        return;
      }
      const Step step = steps[next++];
      // Scheduled first: the key may open a window whose loop runs the next step.
      QTimer::singleShot(5, &outer, tick);
      QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : main;
      if (step.key == "F5") main->ui.标签EX12->setText("13800000001");
      pressKey(target->focusWidget() ? target->focusWidget() : target, keyNamed(step.key));
    };
    QTimer::singleShot(0, &outer, tick);
    outer.exec();
  }
};

TEST_F(FunctionKeysInModalLoops, F8AfterChooseGoodsOverTheMemberWindow) {
  const QList<std::pair<QString, QString>> sequences = {{"F8", Member}, {"F4", Payment}, {"F5", Redemption}};
  for (const auto& [key, window] : sequences) {
    for (int round = 1; round <= 2; ++round) {
      run({{"", key}, {window, "F3"}, {ChooseGoods, "Esc"}, {window, "Esc"}, {"", key}, {window, "Esc"}});
      ASSERT_FALSE(HasFailure()) << key.toStdString() << ", round " << round;
      expectKeysHeldUnderTheirIds(key.toStdString());
    }
  }
}

}  // namespace
