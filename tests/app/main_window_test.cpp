/*
 * Checks the main window opened by the AppTest fixture after an admin login: its frame, captions
 * and cart columns, the receipt number read from the counter table, the clock text, the operator
 * box, the startup web requests and the function keys. Each test calls openMainWindow and then
 * drives the window with keys, events or the fixture's fakes (clock, messages, http, windows,
 * printer). It checks both the widgets and the shared ctx state. A fake's answer or time must be
 * set before the key press or tick that reads it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/main_window.h"
#include "platform/encoding.h"
#include "platform/hotkeys.h"
#include "runtime/list_helpers.h"
#include "support/app_fixture.h"

namespace {

// Every main-window test logs in as admin before opening the window, because the operator box and
// name label show the logged-in staff member.
class MainWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    logInAs("admin");
  }
  // Appends one fixed row with one value for each of the seven cart columns; the fourth cell stays
  // empty.
  void addCartRow(主窗口* w) {
    ListInsertRow(w->ui.超级列表框1, {"6901", QString::fromUtf8("矿泉水"), "2", "", "1", "10", "2"});
  }
};

TEST_F(MainWindow, ShowsItsFrameAndTheNextReceiptNumber) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("岚禾舟进销存软件"));
  EXPECT_EQ(w->size(), QSize(1026, 714));
  // The shown number is the stored counter plus one, or 10001 when the counter table has no row,
  // as ReceiptNumberFollowsTheCounter shows.
  EXPECT_EQ(w->ui.编辑框EX5->text(), "10001");
  // The fixture clock's time is used here, and its hour, minute and second are all non-zero, so
  // every part appears.
  EXPECT_EQ(w->ui.编辑框EX4->text(), QString::fromUtf8("2024年3月5日9时7分12秒"));
  EXPECT_EQ(w->ui.标签EX16->text(), QString::fromUtf8("系统管理员"));
  EXPECT_EQ(w->ui.编辑框1->text(), "admin");
  // Controls are looked up by object name, so a renamed control fails here even if its caption is
  // right.
  const char* captions[][2] = {{"超级按钮EX1", "库存管理"}, {"超级按钮EX2", "销售管理"}, {"超级按钮EX3", "会员管理"},
                               {"超级按钮EX4", "数据设置"}, {"标签EX4", "F1/清空购物车"},    {"标签EX6", "F3/选购商品"},
                               {"标签EX7", "F4/购物车付款"}, {"标签EX8", "F5/积分兑换"},      {"标签EX5", "F8/会员信息"},
                               {"标签EX1", "F9/重新开票"},   {"标签EX19", "小票号码："},      {"标签EX18", "登记日期："},
                               {"标签EX17", "工号："},       {"标签EX9", "客户姓名："},       {"标签EX11", "会员卡："},
                               {"标签EX13", "积分："}};
  for (const auto& [name, caption] : captions) {
    QWidget* control = w->findChild<QWidget*>(QString::fromUtf8(name));
    // ASSERT ends the test at the first missing control; streaming the name labels the failure.
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << name;
  }
  QTreeWidget* cart = w->ui.超级列表框1;
  const QStringList headers = {"商品编码", "商品名称", "单价", "折扣金额", "销售数量", "库存数量", "金额"};
  const int widths[] = {150, 200, 100, 150, 100, 100, 100};
  ASSERT_EQ(cart->columnCount(), 7);
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(cart->headerItem()->text(c), headers[c]);
    EXPECT_EQ(cart->columnWidth(c), widths[c]);
    // The mask drops the vertical bits: only the first column is left-aligned, and the other six
    // are centred.
    EXPECT_EQ(cart->headerItem()->textAlignment(c) & Qt::AlignHorizontal_Mask,
              c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
  }
  // This box receives the notice text fetched at startup, see RequestsTheCounterAndShowsTheNotice.
  EXPECT_TRUE(w->ui.编辑框2->isReadOnly());
  addCartRow(w);
  savePicture(w, "main_window");
}

TEST_F(MainWindow, ReceiptNumberFollowsTheCounter) {
  // The counter 12345 gives 12346, and an empty table gives 10001.
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE 销售小票号 SET 销售小票号=12345", "12346"},
      {"DELETE FROM 销售小票号", "10001"},
  };
  for (const auto& [statement, shown] : cases) {
    ASSERT_TRUE(db.execute(statement));
    // The number is read when the window opens, so each case opens a new window and deletes it
    // afterwards.
    主窗口* w = openMainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ui.编辑框EX5->text(), shown) << statement;
    delete w;
  }
}

// Trailing zero parts are dropped: 14:05:00 shows hours and minutes, 14:00:00 only hours, and
// midnight only the date.
TEST_F(MainWindow, ClockLeavesOutZeroParts) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  const std::pair<QTime, const char*> cases[] = {
      {QTime(0, 0, 0), "2024年3月5日"},
      {QTime(14, 0, 0), "2024年3月5日14时"},
      {QTime(14, 5, 0), "2024年3月5日14时5分"},
      {QTime(14, 5, 1), "2024年3月5日14时5分1秒"},
  };
  for (const auto& [time, shown] : cases) {
    clock->time = QDateTime(QDate(2024, 3, 5), time);
    // tickClock updates the box at once rather than waiting for the window's timer.
    w->tickClock();
    EXPECT_EQ(w->ui.编辑框EX4->text(), QString::fromUtf8(shown));
  }
}

TEST_F(MainWindow, DataFileThatDoesNotOpenEndsTheProgram) {
  writeSettings({"databasePassword=wrong"});
  // The context keeps its own copy of the settings, so the rewritten file only counts once it is
  // assigned.
  ctx->settings = settings;
  // A data file that will not open gives no window, one message and a normal exit with code 0.
  EXPECT_EQ(openMainWindow(), nullptr);
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("数据库丢失，请用户找到备份的数据库")});
  EXPECT_TRUE(ctx->programEnded());
  EXPECT_EQ(ctx->exitCode(), 0);
}

TEST_F(MainWindow, ClosingOrEscEndsTheProgram) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  pressKey(w, Qt::Key_Escape);
  EXPECT_TRUE(ctx->programEnded());
  EXPECT_EQ(ctx->exitCode(), 0);
  // Ending from Esc also closes the database.
  EXPECT_FALSE(ctx->db.isOpen());
}

TEST_F(MainWindow, OperatorBoxSwitchesToAnotherStaffMember) {
  addStaff("Shop-2", QString::fromUtf8("李四"), "secret6");
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  // Lower-case input still finds the stored "Shop-2", and the box is rewritten with the stored
  // spelling.
  w->ui.编辑框1->setText("shop-2");
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(w->ui.编辑框1->text(), "Shop-2");  // as stored
  EXPECT_EQ(w->ui.标签EX16->text(), QString::fromUtf8("李四"));
  EXPECT_EQ(ctx->currentOperatorAccount, "Shop-2");
  // Only the operator changes; the login stays admin with ID 1.
  EXPECT_EQ(ctx->loggedIn.account, "admin");
  EXPECT_EQ(ctx->loggedIn.id, "1");

  // An unknown account, an empty box and a quote-laden string all get the same message and leave
  // the last valid operator in place.
  for (const char* unknown : {"nobody", "", "' OR '1'='1"}) {
    messages->shown.clear();
    w->ui.编辑框1->setText(QString::fromUtf8(unknown));
    pressKey(w->ui.编辑框1, Qt::Key_Return);
    EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("请输入正确的工号")}) << unknown;
    EXPECT_EQ(w->ui.编辑框1->text(), "Shop-2");
    EXPECT_EQ(w->ui.标签EX16->text(), QString::fromUtf8("李四"));
  }
}

TEST_F(MainWindow, ClickEmptiesTheOperatorBoxAndLeavingItRestoresIt) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->ui.编辑框1->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->ui.编辑框1, &press);
  EXPECT_EQ(w->ui.编辑框1->text(), "");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w->ui.编辑框1, &out);
  EXPECT_EQ(w->ui.编辑框1->text(), "admin");
  EXPECT_EQ(ctx->currentOperatorAccount, "admin");
  // A half-typed account stays until Enter.
  w->ui.编辑框1->setText("10");
  QApplication::sendEvent(w->ui.编辑框1, &out);
  EXPECT_EQ(w->ui.编辑框1->text(), "10");
}

TEST_F(MainWindow, RequestsTheCounterAndShowsTheNotice) {
  // The notice server has a trailing slash and the counter server has none, yet both URLs below
  // have exactly one slash; the account's space and ampersand are percent-encoded.
  writeSettings({"noticeServer=http://127.0.0.1:8080/", "counterServer=http://127.0.0.1:8081",
                 "counterAccount=shop 7&x"});
  ctx->settings = settings;
  const QString notice = "http://127.0.0.1:8080/api/ruanku/rovuveruvererevara/1.txt";
  const QString counter = "http://127.0.0.1:8081/go1?id=shop%207%26x&pvFlag=1";
  // A UTF-8 reply is shown as sent, a NUL cuts the text, invalid UTF-8 shows nothing, an HTML page
  // is shown verbatim and an empty reply is shown empty.
  const std::pair<QByteArray, QString> cases[] = {
      {QString::fromUtf8("今日盘点，请提前结账").toUtf8(), QString::fromUtf8("今日盘点，请提前结账")},
      {QByteArray("ok\0hidden", 9), "ok"},
      {QByteArray("bad \xff\xfe utf-8"), ""},
      {QByteArray("<html><body>404 Not Found</body></html>"), "<html><body>404 Not Found</body></html>"},
      {QByteArray(), ""},
  };
  for (const auto& [reply, shown] : cases) {
    http->requested.clear();
    http->replies[notice] = reply;
    主窗口* w = openMainWindow();
    ASSERT_NE(w, nullptr);
    finishWebRequests(w);
    // The counter request goes out before the notice request.
    EXPECT_EQ(http->requested, (QStringList{counter, notice}));
    EXPECT_EQ(w->ui.编辑框2->text(), shown);
    delete w;
  }
}

TEST_F(MainWindow, NoServersNoRequests) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  // With no server settings, no request object is made at all.
  EXPECT_EQ(w->webRequests(), nullptr);
  EXPECT_TRUE(http->requested.isEmpty());
}

class FunctionKeys : public MainWindow {};

// IDs follow the registration order F3, F8, F4, F1, F5, F9, counting up from 33001.
TEST_F(FunctionKeys, RegisteredInOrderFrom33001) {
  ASSERT_NE(openMainWindow(), nullptr);
  const HotkeyIds& k = ctx->hotkeys;
  EXPECT_EQ(k.f3, 33001);
  EXPECT_EQ(k.f8, 33002);
  EXPECT_EQ(k.f4, 33003);
  EXPECT_EQ(k.f1, 33004);
  EXPECT_EQ(k.f5, 33005);
  EXPECT_EQ(k.f9, 33006);
}

TEST_F(FunctionKeys, OpenTheirWindowsModal) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  // With window building off, the fake only records which window each key asked for.
  windows->buildWindows = false;  // the dispatch itself, not the windows' own key rules
  windows->opened.clear();
  // Keys reach the program from any of its windows, whatever has the focus.
  for (int key : {Qt::Key_F3, Qt::Key_F8, Qt::Key_F4, Qt::Key_F5}) pressKey(w->ui.编辑框1, key);
  EXPECT_EQ(windows->names(), (QStringList{"选购商品窗口", "会员信息窗口", "购物车付款窗口", "会员兑换窗口"}));
  for (const OpenedWindow& o : windows->opened) EXPECT_TRUE(o.modal);
  // Shifted keys are not the bare function keys.
  pressKey(w->ui.编辑框1, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(windows->opened.size(), 4);
  EXPECT_EQ(w->ui.编辑框1->text(), "admin");
}

TEST_F(FunctionKeys, F1EmptiesTheCartOnlyAfterYes) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  // An empty cart asks no question.
  pressKey(w, Qt::Key_F1);
  EXPECT_TRUE(messages->shown.isEmpty());

  addCartRow(w);
  addCartRow(w);
  w->ui.标签EX12->setText("M001");
  ctx->pendingDiscountRate = "9";
  // The answer is set before the press that shows the question.
  messages->answer(AnswerNo);
  pressKey(w, Qt::Key_F1);
  ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("是否清空购物车内容？")});
  EXPECT_EQ(messages->shown.last().buttons, MessageButtons::YesNo);
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 2);

  messages->answer(AnswerYes);
  pressKey(w, Qt::Key_F1);
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  // Emptying the cart keeps the member label and the pending discount rate.
  EXPECT_EQ(w->ui.标签EX12->text(), "M001");
  EXPECT_EQ(ctx->pendingDiscountRate, "9");
}

TEST_F(FunctionKeys, F9PrintsTheLastReceiptThroughThePrintDialog) {
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  pressKey(w, Qt::Key_F9);
  EXPECT_EQ(printer->dialogs, 1);
  ASSERT_EQ(printer->jobs.size(), 1);
  // Before any sale the job holds no bytes, and it still goes to the chosen printer.
  EXPECT_EQ(printer->jobs[0].first, QByteArray());
  EXPECT_EQ(printer->jobs[0].second, "receipt-printer");

  ctx->lastReceiptText = QString::fromUtf8("柏川鸣\r\n合计：12");
  pressKey(w, Qt::Key_F9);
  ASSERT_EQ(printer->jobs.size(), 2);
  // The receipt text is sent converted to GBK.
  EXPECT_EQ(printer->jobs[1].first, TextToGbk(ctx->lastReceiptText));

  // With no printer chosen the dialog still counts, but no job is added.
  printer->chosen.reset();  // Cancel
  pressKey(w, Qt::Key_F9);
  EXPECT_EQ(printer->dialogs, 3);
  EXPECT_EQ(printer->jobs.size(), 2);
}

}  // namespace
