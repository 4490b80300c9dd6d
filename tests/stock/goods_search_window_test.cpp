#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include "data/data_file.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search.h"
#include "stock/goods_search_window.h"
#include "support/window_fixture.h"

namespace {

const QString PopupName = QStringLiteral("模糊搜索窗口");

// A window with a goods-code box that opens the popup, as the goods and transfer windows do.
// It counts what the box's own handlers would see.
class StandInCaller : public FormWindow {
 public:
  explicit StandInCaller(AppContext& c) : FormWindow(c, nullptr) {
    resize(320, 120);
    codeBox = new QLineEdit(this);
    codeBox->setGeometry(10, 10, 200, 28);
    otherBox = new QLineEdit(this);
    otherBox->setGeometry(10, 50, 200, 28);
    connect(codeBox, &QLineEdit::textChanged, this, [this](const QString& text) { changes << text; });
    connect(codeBox, &QLineEdit::returnPressed, this, [this] { ++enterPresses; });
  }
  QLineEdit* codeBox;
  QLineEdit* otherBox;
  QStringList changes;
  int enterPresses = 0;
};

// Tells whether the window system keeps clicks and keys away from a window because a modal
// window is in front of it.
class BlockWatch : public QObject {
 public:
  BlockWatch() { QApplication::instance()->installEventFilter(this); }
  ~BlockWatch() override { QApplication::instance()->removeEventFilter(this); }
  bool blocked(QWidget* window) const { return blocked_.contains(window) && blocked_.value(window); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
      if (auto* widget = qobject_cast<QWidget*>(watched))
        blocked_[widget] = event->type() == QEvent::WindowBlocked;
    return false;
  }

 private:
  QHash<QWidget*, bool> blocked_;
};

struct Goods {
  const char* code;
  const char* name;
  int price;
  int stock;
  bool virtualCode;
  const char* attribute;
};

class GoodsSearchPopup : public WindowTest {
 protected:
  void addGoods(const QList<Goods>& goods) {
    for (const Goods& g : goods)
      ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 是否虚拟编码, "
                                            "商品属性, 最新更新时间) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                             {SqlValue::text(QString::fromUtf8(g.code)), SqlValue::text(QString::fromUtf8(g.name)),
                              SqlValue::integer(g.price), SqlValue::integer(g.stock), SqlValue::yesNo(g.virtualCode),
                              SqlValue::text(QString::fromUtf8(g.attribute)),
                              SqlValue::dateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 0)))}))
          << db.lastError().toStdString();
  }

  StandInCaller* newCaller() {
    auto* w = new StandInCaller(*ctx);
    w->show();
    w->otherBox->setFocus();
    return w;
  }

  // The caller's search button: sets the caller and opens or raises the popup.
  模糊搜索窗口* openFrom(StandInCaller* caller, GoodsSearchCaller code) {
    openGoodsSearch(*ctx, code, caller->codeBox);
    return popup();
  }
  模糊搜索窗口* popup() const { return dynamic_cast<模糊搜索窗口*>(windows->window(PopupName)); }

  // Every row of the list as its cells joined by "|".
  static QStringList rows(模糊搜索窗口* w) { return listRows(w->ui.超级列表框1); }
  // Column 0 of every row.
  static QStringList codes(模糊搜索窗口* w) { return listColumn(w->ui.超级列表框1, 0); }

  // A user's double click at a point of the list: press, release, second press, release.
  static void doubleClickAt(模糊搜索窗口* w, const QPoint& at) {
    QWidget* viewport = w->ui.超级列表框1->viewport();
    QPointer<QWidget> alive = viewport;
    sendMouse(viewport, QEvent::MouseButtonPress, at);
    sendMouse(viewport, QEvent::MouseButtonRelease, at);
    sendMouse(viewport, QEvent::MouseButtonDblClick, at);
    if (alive) sendMouse(viewport, QEvent::MouseButtonRelease, at);
  }
  static void doubleClickRow(模糊搜索窗口* w, int row) {
    QTreeWidget* list = w->ui.超级列表框1;
    doubleClickAt(w, list->visualItemRect(list->topLevelItem(row)).center());
  }
  // Below the last row, where no row is.
  static void doubleClickBelowRows(模糊搜索窗口* w) {
    doubleClickAt(w, QPoint(40, w->ui.超级列表框1->viewport()->height() - 5));
  }
};

const QList<Goods> Shelf = {
    {"6901", "可口可乐330ml", 3, 120, false, "饮料"},
    {"1200", "农夫山泉矿泉水", 2, 48, false, "饮料"},
    {"3312", "散装花生", 15, 7, true, "散称"},
    {"7788", "抽纸12包", 25, 0, false, "日用品"},
};

TEST_F(GoodsSearchPopup, OpensEmptyWithItsCaptionsColumnsAndInputRules) {
  StandInCaller* caller = newCaller();
  模糊搜索窗口* w = openFrom(caller, GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(windows->opened.size(), 1);
  EXPECT_EQ(windows->opened[0].name, PopupName);
  EXPECT_FALSE(windows->opened[0].modal);
  EXPECT_EQ(ctx->goodsSearchPopup, w);
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::GoodsWindow);
  EXPECT_EQ(w->size(), QSize(946, 466));
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("模糊搜索"));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w->ui.标签EX1->text(), QString::fromUtf8("商品编码："));
  EXPECT_EQ(w->ui.标签EX2->text(), QString::fromUtf8("商品名称："));
  EXPECT_EQ(w->ui.编辑框1->text(), "");
  EXPECT_EQ(w->ui.编辑框2->text(), "");
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);

  QTreeWidget* list = w->ui.超级列表框1;
  const std::pair<const char*, int> columns[] = {{"商品编码", 150}, {"商品名称", 350}, {"销售价", 100},
                                                 {"库存数量", 100}, {"是否虚拟编码", 100}, {"商品属性", 100}};
  ASSERT_EQ(list->columnCount(), int(std::size(columns)));
  for (int c = 0; c < list->columnCount(); ++c) {
    EXPECT_EQ(list->headerItem()->text(c), QString::fromUtf8(columns[c].first));
    EXPECT_EQ(list->columnWidth(c), columns[c].second) << columns[c].first;
    EXPECT_EQ(list->headerItem()->textAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << columns[c].first;
  }

  // Only digits and minus signs go into the code box; the name box takes anything.
  typeInto(w->ui.编辑框1, "1a-2.x");
  EXPECT_EQ(w->ui.编辑框1->text(), "1-2");
  typeInto(w->ui.编辑框2, "a-1.%'");
  EXPECT_EQ(w->ui.编辑框2->text(), "a-1.%'");
  savePicture(w, "goods_search_empty");
}

TEST_F(GoodsSearchPopup, CodeBoxSearchesAtEveryKeyAndShowsEachColumn) {
  addGoods(Shelf);
  模糊搜索窗口* w = openFrom(newCaller(), GoodsSearchCaller::TransferOutWindow);
  ASSERT_NE(w, nullptr);

  // "1" is in three codes, "12" only in two of them; rows come in the order they were stored.
  typeInto(w->ui.编辑框1, "1");
  EXPECT_EQ(codes(w), (QStringList{"6901", "1200", "3312"}));
  typeInto(w->ui.编辑框1, "2");
  EXPECT_EQ(rows(w), (QStringList{QString::fromUtf8("1200|农夫山泉矿泉水|2|48|否|饮料"),
                                  QString::fromUtf8("3312|散装花生|15|7|是|散称")}));
  for (int c = 0; c < w->ui.超级列表框1->columnCount(); ++c)
    EXPECT_EQ(w->ui.超级列表框1->topLevelItem(1)->textAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << c;
  savePicture(w, "goods_search_rows");

  // A code that matches nothing leaves the list empty.
  typeInto(w->ui.编辑框1, "9");
  EXPECT_EQ(codes(w), QStringList());
  pressKey(w->ui.编辑框1, Qt::Key_Backspace);
  EXPECT_EQ(codes(w), (QStringList{"1200", "3312"}));

  // Emptying the box empties the list: no search for "" that would list every goods.
  for (int i = 0; i < 2; ++i) pressKey(w->ui.编辑框1, Qt::Key_Backspace);
  EXPECT_EQ(w->ui.编辑框1->text(), "");
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);

  // Text written into the box searches as typed text does.
  w->ui.编辑框1->setText("77");
  EXPECT_EQ(rows(w), QStringList{QString::fromUtf8("7788|抽纸12包|25|0|否|日用品")});
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsSearchPopup, NameBoxFindsTextAnywhereInTheName) {
  addGoods(Shelf);
  模糊搜索窗口* w = openFrom(newCaller(), GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  const std::pair<const char*, QStringList> cases[] = {
      {"山泉", {"1200"}},                  // the middle of a name
      {"可口", {"6901"}},                  // its start
      {"包", {"7788"}},                    // its end
      {"ML", {"6901"}},                    // letters in either case
      {"12", {"7788"}},                    // digits in the name, not the code
      {"饼干", {}},                        // nothing
  };
  for (const auto& [typed, expected] : cases) {
    w->ui.编辑框2->clear();
    typeInto(w->ui.编辑框2, QString::fromUtf8(typed));
    EXPECT_EQ(codes(w), expected) << typed;
  }
  w->ui.编辑框2->clear();
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
}

TEST_F(GoodsSearchPopup, EachBoxReplacesTheOthersListWithoutCombining) {
  addGoods(Shelf);
  模糊搜索窗口* w = openFrom(newCaller(), GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框1, "12");
  EXPECT_EQ(codes(w), (QStringList{"1200", "3312"}));
  // The name box looks at its own text only; the code box keeps its "12".
  typeInto(w->ui.编辑框2, QString::fromUtf8("可乐"));
  EXPECT_EQ(codes(w), QStringList{"6901"});
  EXPECT_EQ(w->ui.编辑框1->text(), "12");
  typeInto(w->ui.编辑框1, "0");
  EXPECT_EQ(codes(w), QStringList{"1200"});
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("可乐"));
  // Emptying one box empties the list even while the other still holds a text.
  w->ui.编辑框2->clear();
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
}

TEST_F(GoodsSearchPopup, PatternCharactersAndQuotesAreFoundLiterally) {
  addGoods({
      {"1%2", "100%纯棉", 30, 5, false, ""},
      {"1002", "1002纯棉", 30, 5, false, ""},
      {"a_b", "a_b袜子", 8, 5, false, ""},
      {"axb", "axb袜子", 8, 5, false, ""},
      {"q1", "O'Neil外套", 99, 1, false, ""},
      {"s1", "C:\\路径", 1, 1, false, ""},
      {"s2", "C:路径", 1, 1, false, ""},
  });
  模糊搜索窗口* w = openFrom(newCaller(), GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  const std::pair<const char*, QStringList> cases[] = {
      {"%", {"1%2"}},      {"0%纯", {"1%2"}},   {"_", {"a_b"}},         {"a_b", {"a_b"}},
      {"'", {"q1"}},       {"O'N", {"q1"}},     {"\\", {"s1"}},         {"\"", {}},
      {"%'", {}},          {"纯棉", {"1%2", "1002"}},
  };
  for (const auto& [typed, expected] : cases) {
    w->ui.编辑框2->clear();
    typeInto(w->ui.编辑框2, QString::fromUtf8(typed));
    EXPECT_EQ(codes(w), expected) << typed;
  }
  // Written (not typed) into the code box, a pattern character is plain text there too.
  w->ui.编辑框1->setText("%");
  EXPECT_EQ(codes(w), QStringList{"1%2"});
  w->ui.编辑框1->setText("_");
  EXPECT_EQ(codes(w), QStringList{"a_b"});
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsSearchPopup, FailedSearchLeavesTheListEmptyWithoutAMessage) {
  addGoods(Shelf);
  模糊搜索窗口* w = openFrom(newCaller(), GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框1, "1");
  ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 3);
  ctx->db.close();
  typeInto(w->ui.编辑框1, "2");
  EXPECT_EQ(ListRowCount(w->ui.超级列表框1), 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsSearchPopup, DoubleClickHandsTheCodeToTheCallerAndCloses) {
  addGoods(Shelf);
  StandInCaller* caller = newCaller();
  caller->codeBox->setText("99");
  caller->changes.clear();
  模糊搜索窗口* w = openFrom(caller, GoodsSearchCaller::TransferOutWindow);
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框2, QString::fromUtf8("水"));
  typeInto(w->ui.编辑框1, "3");
  ASSERT_EQ(codes(w), (QStringList{"3312"}));
  w->activateWindow();

  doubleClickRow(w, 0);
  // The box changed once, as typing the code would; Enter was not pressed for it.
  EXPECT_EQ(caller->codeBox->text(), "3312");
  EXPECT_EQ(caller->changes, QStringList{"3312"});
  EXPECT_EQ(caller->enterPresses, 0);
  EXPECT_EQ(caller->otherBox->text(), "");
  EXPECT_EQ(caller->focusWidget(), caller->codeBox);
  // The window system reports the activation after the event that asked for it.
  QApplication::processEvents();
  EXPECT_TRUE(caller->codeBox->hasFocus());
  EXPECT_EQ(QApplication::activeWindow(), caller);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(messages->shown.isEmpty());

  // The next opening starts empty.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ctx->goodsSearchPopup, nullptr);
  模糊搜索窗口* again = openFrom(caller, GoodsSearchCaller::TransferOutWindow);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(windows->opened.size(), 2);
  EXPECT_EQ(again->ui.编辑框1->text(), "");
  EXPECT_EQ(again->ui.编辑框2->text(), "");
  EXPECT_EQ(ListRowCount(again->ui.超级列表框1), 0);
}

TEST_F(GoodsSearchPopup, TheCallerThatOpenedLastGetsThePick) {
  addGoods(Shelf);
  StandInCaller* goodsWindow = newCaller();
  StandInCaller* transferWindow = newCaller();
  模糊搜索窗口* w = openFrom(goodsWindow, GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框1, "7");
  ASSERT_EQ(codes(w), QStringList{"7788"});

  // Opening again while open only brings the popup forward: same window, texts and rows kept.
  EXPECT_EQ(openFrom(transferWindow, GoodsSearchCaller::TransferOutWindow), w);
  EXPECT_EQ(windows->names(), QStringList{PopupName});
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::TransferOutWindow);
  EXPECT_EQ(w->ui.编辑框1->text(), "7");
  EXPECT_EQ(codes(w), QStringList{"7788"});

  doubleClickRow(w, 0);
  EXPECT_EQ(transferWindow->codeBox->text(), "7788");
  EXPECT_EQ(transferWindow->focusWidget(), transferWindow->codeBox);
  EXPECT_EQ(goodsWindow->codeBox->text(), "");
  EXPECT_TRUE(goodsWindow->changes.isEmpty());
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(GoodsSearchPopup, APickWithNowhereToGoDoesNothing) {
  addGoods(Shelf);
  addGoods({{"", "无编码商品", 1, 1, false, ""}});
  StandInCaller* caller = newCaller();
  QPointer<StandInCaller> closing = newCaller();
  模糊搜索窗口* w = openFrom(caller, GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);

  // Nothing selected yet: a double click below the rows picks nothing.
  typeInto(w->ui.编辑框1, "1");
  ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 3);
  ASSERT_EQ(ListSelectedRow(w->ui.超级列表框1), -1);
  doubleClickBelowRows(w);
  ASSERT_EQ(popup(), w);
  EXPECT_TRUE(caller->changes.isEmpty());

  // A row whose code is empty is no pick either.
  typeInto(w->ui.编辑框2, QString::fromUtf8("无编码"));
  ASSERT_EQ(ListRowCount(w->ui.超级列表框1), 1);
  doubleClickRow(w, 0);
  ASSERT_EQ(popup(), w);
  EXPECT_TRUE(caller->changes.isEmpty());

  // The last opener has closed: while it goes and once it is gone, the pick is ignored and
  // the popup stays open with its rows.
  EXPECT_EQ(openFrom(closing, GoodsSearchCaller::TransferOutWindow), w);
  w->ui.编辑框2->clear();
  typeInto(w->ui.编辑框2, QString::fromUtf8("花生"));
  closing->close();
  ASSERT_FALSE(closing.isNull());
  doubleClickRow(w, 0);
  ASSERT_EQ(popup(), w);
  EXPECT_TRUE(closing->changes.isEmpty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(closing.isNull());
  doubleClickRow(w, 0);
  ASSERT_EQ(popup(), w);
  EXPECT_EQ(codes(w), QStringList{"3312"});
  // The earlier caller does not get it either: only the last opener counts.
  EXPECT_TRUE(caller->changes.isEmpty());

  // Opened again from a live window, the same pick goes through.
  EXPECT_EQ(openFrom(caller, GoodsSearchCaller::GoodsWindow), w);
  doubleClickRow(w, 0);
  EXPECT_EQ(caller->codeBox->text(), "3312");
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(GoodsSearchPopup, EscAndTheMinimiseButtonLeaveAsExpected) {
  StandInCaller* caller = newCaller();
  模糊搜索窗口* w = openFrom(caller, GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.编辑框2, "x");
  // A minimised popup comes back, as it was, when its caller's button is pressed again.
  w->showMinimized();
  EXPECT_EQ(openFrom(caller, GoodsSearchCaller::GoodsWindow), w);
  EXPECT_FALSE(w->isMinimized());
  EXPECT_EQ(w->ui.编辑框2->text(), "x");

  pressKey(w->ui.编辑框2, Qt::Key_Escape);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(caller->codeBox->text(), "");
}

TEST_F(GoodsSearchPopup, StaysUsableBesideAModalCaller) {
  addGoods(Shelf);
  BlockWatch watch;
  // The callers are opened modal from the menus; the popup they open must still take clicks.
  StandInCaller* first = new StandInCaller(*ctx);
  first->setWindowModality(Qt::ApplicationModal);
  first->show();
  模糊搜索窗口* w = openFrom(first, GoodsSearchCaller::GoodsWindow);
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  StandInCaller* bystander = newCaller();
  EXPECT_TRUE(watch.blocked(bystander));
  EXPECT_FALSE(watch.blocked(w));

  // The first caller goes, the popup stays; the next modal caller's button makes it usable again.
  first->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  StandInCaller* second = new StandInCaller(*ctx);
  second->setWindowModality(Qt::ApplicationModal);
  second->show();
  QApplication::processEvents();
  EXPECT_EQ(openFrom(second, GoodsSearchCaller::ChooseGoodsWindow), w);
  QApplication::processEvents();
  EXPECT_FALSE(watch.blocked(w));
  typeInto(w->ui.编辑框1, "77");
  doubleClickRow(w, 0);
  EXPECT_EQ(second->codeBox->text(), "7788");
  EXPECT_EQ(popup(), nullptr);
}

}  // namespace
