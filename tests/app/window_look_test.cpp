// What every window shows besides its own data: its title, where its message boxes stand, and the
// header buttons of the main window once their menu has gone.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <iostream>

#include "app/main_window.h"
#include "members/new_member_window.h"
#include "platform/hotkeys.h"
#include "runtime/message_box.h"
#include "support/window_fixture.h"

namespace {

const QString Program = QString::fromUtf8("岚禾舟进销存软件");

class WindowLook : public WindowTest {
 protected:
  static void moveMouseTo(QWidget* widget, const QPoint& at) {
    // The offscreen screen passes a cursor move on as the window system would: enter and leave.
    QCursor::setPos(widget->mapToGlobal(at));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
};

TEST_F(WindowLook, EveryWindowWithoutATitleOfItsOwnShowsTheProgramsName) {
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle(), Program);
  for (const auto& [name, make] : ctx->windowFactories) {
    if (name == QStringLiteral("主窗口")) continue;
    SCOPED_TRACE(name.toStdString());
    // Built as the window service builds it; some close again at once (no member, no cart).
    QPointer<FormWindow> w = make(*ctx, ctx->mainWidget);
    w->runCreated();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), name == QStringLiteral("模糊搜索窗口") ? QString::fromUtf8("模糊搜索") : Program);
    EXPECT_NE(w->windowTitle(), QCoreApplication::applicationName());
    delete w.data();
  }
}

// Also run with the machine set to English (tests/CMakeLists.txt).
TEST_F(WindowLook, CalendarsDateBoxesAndStandardDialogsAreChinese) {
  std::cerr << "system language: " << QLocale::system().name().toStdString() << "\n";
  clock->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
  auto* w = openWindow<新建会员窗口>(QStringLiteral("新建会员窗口"));
  ASSERT_NE(w, nullptr);
  QDateTimeEdit* birthday = w->ui.日期框1;
  EXPECT_EQ(birthday->text(), QString::fromUtf8("2024年3月5日"));
  QCalendarWidget* calendar = birthday->calendarWidget();
  ASSERT_NE(calendar, nullptr);
  auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text(), QString::fromUtf8("三月"));
  // The day names stand in the first row of the calendar's table.
  auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(days, nullptr);
  QStringList header;
  for (int column = 0; column < days->model()->columnCount(); ++column)
    header << days->model()->data(days->model()->index(0, column)).toString();
  for (const char* day : {"周一", "周二", "周三", "周四", "周五", "周六", "周日"})
    EXPECT_TRUE(header.contains(QString::fromUtf8(day))) << day << " in " << header.join(' ').toStdString();
  calendar->resize(calendar->sizeHint());
  savePicture(calendar, "new_member_calendar");

  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("是")));
  EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QString::fromUtf8("否")));
}

TEST_F(WindowLook, TheF5RefusalIsShownOverTheMainWindow) {
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->ui.标签EX12->text().isEmpty());
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F5));
  expectMessages({{QString::fromUtf8("请输入会员卡号才能使用积分兑换功能"), MessageIcon::Error}});
  // The window that refused was never on screen.
  EXPECT_EQ(messages->shown[0].parent, main);
  EXPECT_EQ(windows->window(QStringLiteral("会员兑换窗口")), nullptr);
}

TEST_F(WindowLook, TheF5RefusalBoxStandsInTheMiddleOfTheMainWindow) {
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  ctx->setMessages(std::make_unique<QtMessageBoxService>());
  // The clerk's Enter, once the box stands: the test never waits on the box's own loop.
  QString text;
  QRect box;
  QTimer clerk;
  clerk.setInterval(20);
  QObject::connect(&clerk, &QTimer::timeout, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!shown || !shown->isVisible()) return;
    text = shown->text();
    box = shown->frameGeometry();
    shown->button(QMessageBox::Ok)->click();
  });
  clerk.start();
  ASSERT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F5));
  clerk.stop();
  EXPECT_EQ(text, QString::fromUtf8("请输入会员卡号才能使用积分兑换功能"));
  const QRect frame = main->frameGeometry();
  EXPECT_TRUE(frame.contains(box)) << box.x() << "," << box.y() << " in " << frame.x() << "," << frame.y();
  EXPECT_LE(std::abs(box.center().x() - frame.center().x()), 20);
}

TEST_F(WindowLook, AHeaderButtonLosesItsHighlightWhenItsMenuCloses) {
  主窗口* main = openMainWindow();
  ASSERT_NE(main, nullptr);
  struct Way {
    const char* how;
    std::function<void(QMenu&, QAction*)> close;
  };
  const Way ways[] = {
      {"an item picked",
       [](QMenu& menu, QAction* item) { clickAt(&menu, menu.actionGeometry(item).center()); }},
      {"Esc", [](QMenu& menu, QAction*) { pressKey(&menu, Qt::Key_Escape); }},
  };
  // The header on the screen, where the mouse can reach it.
  main->move(0, 0);
  QApplication::processEvents();
  const std::pair<QToolButton*, QMenu*> headers[] = {{main->ui.超级按钮EX1, &main->库存管理},
                                                     {main->ui.超级按钮EX3, &main->会员管理}};
  for (const auto& [button, menu] : headers) {
    const QImage plain = button->grab().toImage();
    for (const Way& way : ways) {
      SCOPED_TRACE(button->text().toStdString() + ", menu closed by " + way.how);
      const QPoint centre = button->rect().center();
      moveMouseTo(button, centre);
      ASSERT_TRUE(button->underMouse());
      ASSERT_NE(button->grab().toImage(), plain);  // highlighted under the mouse
      clickAt(button, centre);
      ASSERT_TRUE(menu->isVisible());
      // Under X11 the open menu grabs the mouse and the button hears of no leave, so it stays
      // highlighted; the offscreen screen tells it of one, so the test puts that state back.
      button->setAttribute(Qt::WA_UnderMouse, true);
      // The last item: a query window, which the administrator may open.
      QAction* item = menu->actions().last();
      moveMouseTo(menu, menu->actionGeometry(item).center());
      way.close(*menu, item);
      QApplication::processEvents();
      EXPECT_FALSE(menu->isVisible());
      EXPECT_FALSE(button->underMouse());
      EXPECT_EQ(button->grab().toImage(), plain);
      for (const QString& name : {QStringLiteral("查询调拨出库窗口"), QStringLiteral("会员积分充值查询窗口")})
        if (FormWindow* opened = windows->window(name)) opened->close();
    }
  }
}

}  // namespace
