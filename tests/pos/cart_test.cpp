/*
 * Drives the main window's cart list with synthetic right clicks and a click on the single action
 * of the 删除项目 menu. The checks cover when the menu shows, that deleting first asks a Yes/No
 * question, and which rows remain. SetUp opens the main window. messages records each message
 * shown and answers questions with values queued by answer() before the click that asks them.
 */
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidget>

#include "app/main_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

namespace {

class CartMenu : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
  }
  QTreeWidget* cart() const { return main->ui.超级列表框1; }
  // Row i gets code 7000 + i and seven cells, so addRows(3) gives codes 7001 to 7003.
  void addRows(int count) {
    for (int i = 1; i <= count; ++i)
      ListInsertRow(cart(), {QString::number(7000 + i), QString::fromUtf8("商品%1").arg(i), "10", "", "1", "9", "10"});
  }

  // A right click as the mouse gives it: press, release, then the context menu request.
  void rightClick(const QPoint& at) {
    QWidget* viewport = cart()->viewport();
    const QPointF global = viewport->mapToGlobal(at);
    // Press and release reach the viewport before the menu request so the list's own mouse
    // handling can select the row under the point first, as a real right click would.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
  }
  // Clicks 删除 in the menu, which must be showing.
  void clickDelete() {
    QMenu& menu = main->删除项目;
    ASSERT_TRUE(menu.isVisible());
    ASSERT_EQ(menu.actions().size(), 1);
    // Pressing and releasing at the centre of the only action's rectangle triggers it as a mouse
    // click would.
    const QPoint at = menu.actionGeometry(menu.actions().first()).center();
    sendMouse(&menu, QEvent::MouseButtonPress, at);
    sendMouse(&menu, QEvent::MouseButtonRelease, at);
  }

  主窗口* main = nullptr;
};

TEST_F(CartMenu, EmptyCartShowsNoMenu) {
  // The cart has no rows, so this click lands on empty space.
  rightClick(QPoint(100, 40));
  EXPECT_FALSE(main->删除项目.isVisible());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(CartMenu, DeleteRemovesTheSelectedRowAfterYes) {
  addRows(3);
  QTreeWidget* list = cart();
  // topLevelItem(1) is the middle row, code 7002.
  rightClick(list->visualItemRect(list->topLevelItem(1)).center());
  ASSERT_TRUE(main->删除项目.isVisible());
  EXPECT_EQ(main->删除项目.title(), QString::fromUtf8("删除项目"));
  EXPECT_EQ(main->删除项目.actions().first()->text(), QString::fromUtf8("删除"));
  savePicture(&main->删除项目, "cart_menu");

  // Answering No must leave all three rows in place even though the question was shown.
  messages->answer(AnswerNo);
  clickDelete();
  ASSERT_EQ(messages->texts(), QStringList{QString::fromUtf8("是否删除该信息？")});
  EXPECT_EQ(messages->shown.last().buttons, MessageButtons::YesNo);
  EXPECT_EQ(messages->shown.last().title, QString::fromUtf8("信息："));
  EXPECT_EQ(listColumn(list, 0), (QStringList{"7001", "7002", "7003"}));

  rightClick(list->visualItemRect(list->topLevelItem(1)).center());
  messages->answer(AnswerYes);
  clickDelete();
  EXPECT_EQ(listColumn(list, 0), (QStringList{"7001", "7003"}));
  // The other rows keep their cells as they were.
  EXPECT_EQ(listRows(list).last(), QString::fromUtf8("7003|商品3|10||1|9|10"));
}

TEST_F(CartMenu, DeleteWithNoRowSelectedAsksAndRemovesNothing) {
  addRows(2);
  cart()->clearSelection();
  cart()->setCurrentItem(nullptr);
  // Five pixels above the viewport's bottom lies below both rows, so no row is hit. The selection
  // is cleared again afterwards in case the press selected anything.
  rightClick(QPoint(100, cart()->viewport()->height() - 5));
  cart()->clearSelection();
  messages->answer(AnswerYes);
  clickDelete();
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("是否删除该信息？")});
  // Even after Yes, nothing is removed when no row is selected.
  EXPECT_EQ(ListRowCount(cart()), 2);
}

}  // namespace
