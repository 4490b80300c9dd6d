/*
 * Checks the cart payment window: the payable it shows and the change or remainder as the cashier
 * types. It also checks the refusals and the recording of a paid sale into 销售数据, with its effects
 * on stock, the ticket counter, the printer and the F4 hotkey. PaymentWindow adds two goods on top
 * of SaleTest and opens the window by name through the test's window service. fillCart puts two
 * lines worth 13.5 and 12.6 into the main window's cart, making the payable 26.1. F4 is held while
 * the window is open and given back when it closes. PaymentWithRealWindows swaps in
 * QtWindowService, so the window runs a real modal loop and events queued before a confirmation
 * are handled while it records.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/hotkeys.h"
#include "pos/choose_goods_window.h"
#include "pos/payment_window.h"
#include "pos/sale_fixture.h"

namespace {

const QString WindowName = QStringLiteral("购物车付款窗口");
// This is the refusal for an empty cart, given both on opening and on confirming a cart emptied
// meanwhile.
const QString CartEmpty = QStringLiteral("对不起，购物车没有购物商品，请添加购物商品再尝试");
const QString StillDue = QStringLiteral("对不起，应付金额少于实际金额");

class PaymentWindow : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // The last number, 50, is the stock that the checks later read as 49 after one unit sells, or
    // as 50 when nothing is recorded.
    addGoods("6901", QStringLiteral("牛奶"), 10, 14, 50);
    addGoods("6902", QStringLiteral("苹果"), 10, 13, 50);
  }
  购物车付款窗口* open() { return openWindow<购物车付款窗口>(WindowName); }
  // The pointer must also be the registered window, so a window that has been closed no longer
  // counts as open.
  bool isOpen(购物车付款窗口* w) const { return windows->window(WindowName) == w && w != nullptr; }
  // idOfKey gives 0 while F4 has no binding, which is how the tests see the payment window holding
  // it.
  int f4() const { return ctx->hotkeyLayer().idOfKey(Qt::Key_F4); }
  // The two lines of the balance examples: payable 26.1.
  void fillCart() {
    addToCart("6901", QStringLiteral("牛奶"), "13.5", "", "1", "13.5");
    // The second line's stored amount is the float reading of 12.6, yet the payable still shows
    // 26.1.
    addToCart("6902", QStringLiteral("苹果"), "12.6", "", "1", "12.60000038147");
  }
  void tender(购物车付款窗口* w, const QString& amount) {
    // The box is cleared first so that each amount replaces the previous one instead of being
    // appended to it.
    w->ui.编辑框EX1->clear();
    typeInto(w->ui.编辑框EX1, amount);
  }
  static void click(QWidget* button) {
    // A press and release at the centre make the button emit clicked as a real mouse click would.
    const QPoint centre = button->rect().center();
    sendMouse(button, QEvent::MouseButtonPress, centre);
    sendMouse(button, QEvent::MouseButtonRelease, centre);
  }
  // Change, still due.
  static QStringList balance(购物车付款窗口* w) { return {w->ui.标签EX6->text(), w->ui.标签EX7->text()}; }
};

TEST_F(PaymentWindow, OpensWithThePayableAndHoldsF4WhileOpen) {
  fillCart();
  ASSERT_NE(f4(), 0);
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  EXPECT_EQ(w->size(), QSize(435, 315));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "应收："}, {w->ui.标签EX3, "实收："},  {w->ui.标签EX5, "找零："},
      {w->ui.标签EX8, "剩余："}, {w->ui.标签EX9, "收款金额："}, {w->ui.标签EX10, "支付方式："},
      {w->ui.按钮EX1, "确定"},   {w->ui.按钮EX2, "取消"},      {w->ui.标签EX2, "26.1"},
      {w->ui.标签EX4, ""},       {w->ui.标签EX6, ""},          {w->ui.标签EX7, ""},
      {w->ui.编辑框EX1, ""},
  };
  // The text property serves labels, buttons and the line edit alike, so one loop checks every
  // caption.
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  QStringList methods;
  for (int i = 0; i < w->ui.组合框EX1->count(); ++i) methods << w->ui.组合框EX1->itemText(i);
  EXPECT_EQ(methods, (QStringList{QStringLiteral("现金支付"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付"),
                                  QStringLiteral("其他支付")}));
  EXPECT_EQ(w->ui.组合框EX1->currentText(), QStringLiteral("现金支付"));
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框EX1);
  // Opening the window reads the points setting into ctx->salePoints.
  EXPECT_EQ(ctx->salePoints, "110");
  // Only F4 is taken while paying; F3 and F9 stay bound, so goods can still be added meanwhile.
  EXPECT_EQ(f4(), 0);
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F3), 0);
  EXPECT_NE(ctx->hotkeyLayer().idOfKey(Qt::Key_F9), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  tender(w, "30");
  savePicture(w, "payment_window");

  // 取消 leaves the cart as it was and gives F4 back, which opens the window again.
  click(w->ui.按钮EX2);
  EXPECT_EQ(windows->window(WindowName), nullptr);
  EXPECT_NE(f4(), 0);
  EXPECT_EQ(cart().size(), 2);
  EXPECT_TRUE(saleRows().isEmpty());
  // press returns true when a binding handled the key; here it reopens the payment window.
  EXPECT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F4));
  EXPECT_TRUE(isOpen(dynamic_cast<购物车付款窗口*>(windows->window(WindowName))));
  EXPECT_EQ(f4(), 0);

  // Esc closes it too.
  pressKey(windows->window(WindowName)->focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(windows->window(WindowName), nullptr);
  EXPECT_NE(f4(), 0);
}

TEST_F(PaymentWindow, EmptyCartIsRefusedAndTheWindowCloses) {
  // open returns null because the window closes itself after refusing the empty cart.
  EXPECT_EQ(open(), nullptr);
  expectMessages({{CartEmpty, MessageIcon::Error}});
  EXPECT_EQ(windows->window(WindowName), nullptr);
  EXPECT_NE(f4(), 0);
  // The points setting is read on the way out as well.
  EXPECT_EQ(ctx->salePoints, "110");
}

TEST_F(PaymentWindow, TypingShowsChangeOrWhatIsStillDue) {
  const struct {
    const char* typed;
    const char* change;
    const char* due;
  } cases[] = {
      {"30", "3.9", "0"},  {"26.1", "", "0"},   {"26.06", "", "0"}, {"26.05", "", "0.1"},
      {"abc", "", "26.1"}, {"0", "", "26.1"}, {"5-3", "", "21.1"},
  };
  fillCart();
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  for (const auto& c : cases) {
    tender(w, c.typed);
    // 标签EX4 echoes the typed amount unchanged.
    EXPECT_EQ(w->ui.标签EX4->text(), c.typed);
    EXPECT_EQ(balance(w), (QStringList{c.change, c.due})) << c.typed;
  }
}

TEST_F(PaymentWindow, LargePayableIsShownAndReckonedWithSixDigits) {
  addToCart("6901", QStringLiteral("牛奶"), "1234567", "", "1", "1234567");
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  // The payable keeps six significant digits, so it shows as 1.23457e+06 and balances are reckoned
  // from 1234570. Paying 1234567 leaves 3 due, and paying 1234575 gives 5 change.
  EXPECT_EQ(w->ui.标签EX2->text(), "1.23457e+06");
  const struct {
    const char* typed;
    const char* change;
    const char* due;
  } cases[] = {{"1234567", "", "3"}, {"1234570", "", "0"}, {"1234575", "5", "0"}};
  for (const auto& c : cases) {
    tender(w, c.typed);
    EXPECT_EQ(balance(w), (QStringList{c.change, c.due})) << c.typed;
  }
}

TEST_F(PaymentWindow, ConfirmationIsRefusedWhileAnythingIsDue) {
  fillCart();
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  // A click with nothing typed is refused as well, giving the first of the two messages.
  click(w->ui.按钮EX1);  // nothing typed yet
  tender(w, "26.05");
  pressKey(w->ui.编辑框EX1, Qt::Key_Return);
  expectMessages({{StillDue, MessageIcon::Error}, {StillDue, MessageIcon::Error}});
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(balance(w), (QStringList{"", "0.1"}));
  EXPECT_TRUE(saleRows().isEmpty());
  EXPECT_EQ(cart().size(), 2);
}

TEST_F(PaymentWindow, PaidSaleIsRecordedWithTheCurrentMethod) {
  const struct {
    const char* how;
    const char* method;
    const char* tendered;
  } cases[] = {{"Enter", "现金支付", "26.06"}, {"click", "支付宝支付", "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(db.execute("DELETE FROM 销售数据"));
    fillCart();
    购物车付款窗口* w = open();
    ASSERT_TRUE(isOpen(w));
    // Cash is already selected on opening, so only the other methods need picking.
    if (QString::fromUtf8(c.method) != QStringLiteral("现金支付")) pickItem(w->ui.组合框EX1, QString::fromUtf8(c.method));
    tender(w, c.tendered);
    if (QString(c.how) == "Enter")
      pressKey(w->ui.编辑框EX1, Qt::Key_Return);
    else
      click(w->ui.按钮EX1);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(windows->window(WindowName), nullptr);
    EXPECT_NE(f4(), 0);
    EXPECT_TRUE(cart().isEmpty());
    const QStringList rows = saleRows();
    ASSERT_EQ(rows.size(), 2);
    for (const QString& row : rows)
      EXPECT_TRUE(row.contains(QStringLiteral("|系统管理员|") + QString::fromUtf8(c.method) + "|")) << row.toStdString();
  }
}

TEST_F(PaymentWindow, ASecondConfirmationDuringTheRecordingRecordsNothingMore) {
  fillCart();
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  tender(w, "30");
  // The recording lets pending events run; a second click is waiting among them.
  QPointer<QPushButton> ok = w->ui.按钮EX1;
  bool clickedAgain = false;
  // This timer fires only when the recording pumps events. The QPointer makes it skip the click if
  // the button is already gone by then.
  QTimer::singleShot(0, w, [&] {
    if (!ok) return;
    click(ok);
    clickedAgain = true;
  });
  click(w->ui.按钮EX1);
  // clickedAgain proves that the second click ran during the first one, and the counts below show
  // that it recorded nothing.
  EXPECT_TRUE(clickedAgain);
  EXPECT_EQ(saleRows().size(), 2);
  // One ticket number was used, one unit left 6901's stock of 50, and one print job was sent.
  EXPECT_EQ(counter(), "10001");
  EXPECT_EQ(stockOf("6901"), "49");
  EXPECT_EQ(printer->jobs.size(), 1);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(windows->window(WindowName), nullptr);
}

TEST_F(PaymentWindow, FailedRecordingKeepsTheWindowForAnotherTry) {
  fillCart();
  // The trigger makes the ticket counter update fail, so the whole recording fails.
  ASSERT_TRUE(db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON 销售小票号 BEGIN SELECT RAISE(ABORT, 'no'); END"));
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  pickItem(w->ui.组合框EX1, QStringLiteral("微信支付"));
  tender(w, "30");
  pressKey(w->ui.编辑框EX1, Qt::Key_Return);
  expectMessages({{QStringLiteral("未知原因，数据库记录失败"), MessageIcon::Error}});
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(w->ui.标签EX2->text(), "26.1");
  // After the failure the window keeps the tender, the balance and the method for another try.
  EXPECT_EQ(balance(w), (QStringList{"3.9", "0"}));
  EXPECT_EQ(w->ui.组合框EX1->currentText(), QStringLiteral("微信支付"));
  EXPECT_EQ(f4(), 0);
  EXPECT_EQ(cart().size(), 2);
  EXPECT_TRUE(saleRows().isEmpty());
  // The counter is unchanged, so no ticket number was consumed by the failed attempt.
  EXPECT_EQ(counter(), "10000");

  ASSERT_TRUE(db.execute("DROP TRIGGER refuse"));
  // With the trigger gone the same window records on the next try. The single message is the
  // earlier failure, which is still in the list.
  click(w->ui.按钮EX1);
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(windows->window(WindowName), nullptr);
  EXPECT_EQ(saleRows().size(), 2);
  EXPECT_TRUE(saleRows()[0].contains(QStringLiteral("|微信支付|")));
  EXPECT_EQ(counter(), "10001");
}

TEST_F(PaymentWindow, GoodsAddedWhilePayingRaiseThePayableAndAreRecordedOnlyWhenPaid) {
  addToCart("6902", QStringLiteral("苹果"), "13", "", "1", "13");
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  tender(w, "13");
  ASSERT_EQ(balance(w), (QStringList{"", "0"}));

  // F3 still works while paying: one more line of 15 joins the cart.
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F3));
  auto* goods = dynamic_cast<选购商品窗口*>(windows->window(QStringLiteral("选购商品窗口")));
  ASSERT_NE(goods, nullptr);
  typeInto(goods->ui.编辑框1, "6901");
  pressKey(goods->ui.编辑框1, Qt::Key_Return);
  typeInto(goods->ui.编辑框3, "1");
  typeInto(goods->ui.编辑框5, "15");
  // The Enter in the price box below asks a question, and Yes lets the line join the cart.
  messages->answer(AnswerYes);
  pressKey(goods->ui.编辑框5, Qt::Key_Return);
  ASSERT_EQ(cart().size(), 2);
  // Esc closes the choose-goods window and returns to paying.
  pressKey(goods->ui.编辑框1, Qt::Key_Escape);

  // Enter straight away, before the window has shown the new payable: checked against it all the same.
  messages->shown.clear();
  pressKey(w->ui.编辑框EX1, Qt::Key_Return);
  expectMessages({{StillDue, MessageIcon::Error}});
  // The payable is 13 plus 15, which makes 28; the 13 tendered leaves 15 due.
  EXPECT_EQ(w->ui.标签EX2->text(), "28");
  EXPECT_EQ(balance(w), (QStringList{"", "15"}));
  EXPECT_TRUE(saleRows().isEmpty());
  EXPECT_TRUE(isOpen(w));

  // The window follows every change of the cart.
  addToCart("6901", QStringLiteral("牛奶"), "20", "", "1", "20");
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ui.标签EX2->text(), "48");
  EXPECT_EQ(balance(w), (QStringList{"", "35"}));
  // Removing the third line from the main list brings the payable back to 28.
  delete main->ui.超级列表框1->takeTopLevelItem(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ui.标签EX2->text(), "28");

  tender(w, "30");
  // Paying 30 against 28 gives 2 change.
  EXPECT_EQ(balance(w), (QStringList{"2", "0"}));
  pressKey(w->ui.编辑框EX1, Qt::Key_Return);
  // The one message left is the earlier still-due refusal; this sale added none.
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(windows->window(WindowName), nullptr);
  // What was paid for is what is stored.
  EXPECT_EQ(scalar("SELECT sum(销售价) || '/' || count(*) FROM 销售数据 WHERE 销售小票号=10001"), "28/2");
  EXPECT_EQ(stockOf("6901"), "49");
  EXPECT_EQ(stockOf("6902"), "49");
}

TEST_F(PaymentWindow, ACartEmptiedWhilePayingRecordsNothing) {
  addMember("12345678", QStringLiteral("张三"), 5);
  addToCart("6902", QStringLiteral("苹果"), "13", "", "1", "13");
  chooseMember("12345678", QStringLiteral("张三"), "5.0000");
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  tender(w, "13");

  // F1 while paying, answered Yes.
  messages->answer(AnswerYes);
  // F1 empties the cart once the question it asks is answered Yes.
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F1));
  ASSERT_TRUE(cart().isEmpty());
  QCoreApplication::processEvents();
  // The payable drops to 0, so the 13 already typed now shows as change.
  EXPECT_EQ(w->ui.标签EX2->text(), "0");
  EXPECT_EQ(balance(w), (QStringList{"13", "0"}));

  messages->shown.clear();
  pressKey(w->ui.编辑框EX1, Qt::Key_Return);
  expectMessages({{CartEmpty, MessageIcon::Error}});
  EXPECT_EQ(windows->window(WindowName), nullptr);
  EXPECT_NE(f4(), 0);
  EXPECT_TRUE(saleRows().isEmpty());
  // Nothing was recorded: the counter stays, the next-ticket field still shows 10001, and the
  // member's points, the stock and the printer are untouched.
  EXPECT_EQ(counter(), "10000");
  EXPECT_EQ(main->ui.编辑框EX5->text(), "10001");
  EXPECT_EQ(pointsOf("12345678"), "5.0000");
  EXPECT_EQ(stockOf("6902"), "50");
  EXPECT_TRUE(printer->jobs.isEmpty());
}

TEST_F(PaymentWindow, NothingTypedStaysEmptyWhenTheCartChanges) {
  addToCart("6902", QStringLiteral("苹果"), "13", "", "1", "13");
  购物车付款窗口* w = open();
  ASSERT_TRUE(isOpen(w));
  addToCart("6901", QStringLiteral("牛奶"), "14", "", "1", "14");
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ui.标签EX2->text(), "27");
  // With nothing typed, both balance labels stay blank as the payable changes, yet confirming is
  // still refused as not fully paid.
  EXPECT_EQ(balance(w), (QStringList{"", ""}));
  click(w->ui.按钮EX1);
  expectMessages({{StillDue, MessageIcon::Error}});
}

// The same window opened through the program's own window service: a real modal loop, and the
// recording's message pumps handling what the cashier typed ahead.
class PaymentWithRealWindows : public PaymentWindow {
 protected:
  void SetUp() override {
    PaymentWindow::SetUp();
    // The real window service replaces the fake one. The fixture's windows pointer is dropped, and
    // this test finds the window through QApplication instead.
    ctx->setWindows(std::make_unique<QtWindowService>(*ctx));
    windows = nullptr;
  }
  static 购物车付款窗口* shownPaymentWindow() {
    // Only a visible payment window that is not already closing counts, because a closing window
    // may still be listed among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* payment = dynamic_cast<购物车付款窗口*>(w); payment && payment->isVisible() && !payment->isClosing())
        return payment;
    return nullptr;
  }
};

TEST_F(PaymentWithRealWindows, ACloseArrivingDuringTheRecordingWaitsForTheConfirmationToReturn) {
  enum class Confirm { Enter, OkButton };
  enum class Closer { Esc, Cancel, FrameButton };
  const struct {
    const char* name;
    Confirm confirm;
    Closer closer;
  } cases[] = {
      {"Enter, then Esc", Confirm::Enter, Closer::Esc},
      {"Enter, then 取消", Confirm::Enter, Closer::Cancel},
      {"Enter, then the frame's close button", Confirm::Enter, Closer::FrameButton},
      {"确定, then Esc", Confirm::OkButton, Closer::Esc},
      {"确定, then 取消", Confirm::OkButton, Closer::Cancel},
      {"确定, then the frame's close button", Confirm::OkButton, Closer::FrameButton},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The main list is emptied so that each pass starts from just the two fillCart lines.
    ListClear(main->ui.超级列表框1);
    fillCart();
    const int salesBefore = saleRows().size();
    const QString counterBefore = counter();
    QStringList order;
    // This runs once the modal loop below has started and the window is shown.
    QTimer::singleShot(0, [&] {
      购物车付款窗口* w = shownPaymentWindow();
      if (!w) {
        order << "no window";
        return;
      }
      // This is appended only when the window is actually destroyed, so the order shows whether
      // the window outlived the confirmation.
      QObject::connect(w, &QObject::destroyed, [&order] { order << "destroyed"; });
      tender(w, "30");
      // Typed ahead: waiting in the queue when the confirmation starts, handled by the pumps.
      switch (c.closer) {
        case Closer::Esc:
          QCoreApplication::postEvent(w->ui.编辑框EX1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
          QCoreApplication::postEvent(w->ui.编辑框EX1,
                                      new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
          break;
        case Closer::Cancel: {
          QPushButton* cancel = w->ui.按钮EX2;
          const QPointF at = cancel->rect().center();
          const QPointF global = cancel->mapToGlobal(at);
          QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
          QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
          break;
        }
        case Closer::FrameButton:
          // Posting a QCloseEvent to the window handle acts like the frame's close button.
          QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
          break;
      }
      if (c.confirm == Confirm::Enter)
        pressKey(w->ui.编辑框EX1, Qt::Key_Return);
      else
        click(w->ui.按钮EX1);
      // This is appended after the confirmation returns. The expected order places it before
      // "destroyed", so the queued close must wait until the confirmation finishes.
      order << "confirmed";
      // Should the window stay open, the modal loop must still end for the test to report it.
      QTimer::singleShot(0, [&order] {
        if (购物车付款窗口* left = shownPaymentWindow()) {
          order << "still open";
          left->close();
        }
      });
    });
    ctx->windows().open(WindowName, true);  // returns once the window is gone

    EXPECT_EQ(order, (QStringList{"confirmed", "destroyed"}));
    // As after any paid sale: recorded once, the cart and F4 ready for the next customer.
    EXPECT_EQ(saleRows().size(), salesBefore + 2);
    EXPECT_EQ(counter().toInt(), counterBefore.toInt() + 1);
    EXPECT_TRUE(cart().isEmpty());
    // The next-ticket field reads two past the old counter, which is one past the new one.
    EXPECT_EQ(main->ui.编辑框EX5->text().toInt(), counterBefore.toInt() + 2);
    EXPECT_NE(f4(), 0);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(shownPaymentWindow(), nullptr);
  }
}

}  // namespace
