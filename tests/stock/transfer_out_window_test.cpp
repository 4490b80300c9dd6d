/*
 * Drives the transfer-out window. A code typed into 編辑框1 followed by Enter looks up one goods row
 * and shows its name and stock. A quantity followed by Enter in 编辑框3 then asks for confirmation,
 * lowers 库存数量, writes a 调拨出库 record and closes the window. The looked-up goods is held in
 * ctx->transferGoodsId, and the transfer acts on that, not on the code box text. The fixture
 * inserts goods, reads stock and records back from the database, and checks each shown message's
 * text, icon, title and buttons. Answers are queued on messages before the key press that asks.
 */
#include <QTreeWidget>

#include "support/window_fixture.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search_window.h"
#include "stock/transfer_out_window.h"

namespace {

// Used both to open the window and to find it in the registry, so isOpen tells whether this window
// has closed.
const QString WindowName = QStringLiteral("调拨出库窗口");

// An expected message box; expectShown derives its title and buttons from the text.
struct Shown {
  const char* text;
  MessageIcon icon;
};

class TransferOutWindow : public WindowTest {
 protected:
  调拨出库窗口* open() { return openWindow<调拨出库窗口>(WindowName); }
  bool isOpen(调拨出库窗口* w) const { return windows->window(WindowName) == w; }

  // Adds a goods to the stock and returns its ID.
  QString addGoods(const QString& code, const QString& name, int stock) {
    // Only the code, name and stock vary; prices, the empty attribute and the update time are
    // fixed, and bound parameters keep the code exactly as given.
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, "
                                          "最新更新时间) VALUES (?, ?, 5, 8, ?, '', '2024-03-01 08:00:00')"),
                           {SqlValue::text(code), SqlValue::text(name), SqlValue::integer(stock)}))
        << db.lastError().toStdString();
    // The new row's ID as text, the form in which ctx->transferGoodsId holds it.
    return QString::number(db.lastInsertId());
  }
  QString stockOf(const QString& id) {
    return scalar(QStringLiteral("SELECT 库存数量 FROM 库存管理 WHERE ID=?"), {SqlValue::number(id)});
  }
  // Every transfer record as "code|name|quantity|reason|time", in the order written.
  QStringList records() {
    QStringList out;
    // Ordered by ID so records come back in the order they were written.
    RecordSet rs = db.query(QStringLiteral("SELECT 商品编码,商品名称,出库数量,出库原因,操作时间 FROM 调拨出库 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
      out << QStringList{rs.text("商品编码"), rs.text("商品名称"), rs.text("出库数量"), rs.text("出库原因"),
                         rs.text("操作时间")}
                 .join('|');
    return out;
  }

  // Types a code and presses Enter in the code box, as the clerk does.
  void lookUp(调拨出库窗口* w, const QString& code) {
    // Cleared first so the new code replaces the old one.
    w->ui.编辑框1->clear();
    typeInto(w->ui.编辑框1, code);
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
  // Types the quantity and presses Enter in the quantity box.
  void transfer(调拨出库窗口* w, const QString& quantity, int key = Qt::Key_Return) {
    // key lets a test use keypad Enter in place of Return.
    w->ui.编辑框3->clear();
    typeInto(w->ui.编辑框3, quantity);
    pressKey(w->ui.编辑框3, key);
  }

  // The boxes the user saw, all with the default title unless they are the confirmation.
  void expectShown(const QList<Shown>& expected) {
    QStringList texts;
    for (const Shown& s : expected) texts << QString::fromUtf8(s.text);
    // Texts are compared first, in order; a mismatch stops the helper before shown is indexed
    // below.
    ASSERT_EQ(messages->texts(), texts);
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const ShownMessage& m = messages->shown[i];
      EXPECT_EQ(m.icon, expected[i].icon) << expected[i].text;
      // The confirmation box is told apart from the others only by its text.
      if (m.text == QString::fromUtf8("是否进行出库操作？")) {
        EXPECT_EQ(m.title, QString::fromUtf8("警告"));
        EXPECT_EQ(m.buttons, MessageButtons::YesNo);
      } else {
        EXPECT_EQ(m.title, QString::fromUtf8("信息："));
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
      }
    }
  }
};

// Boxes several tests share: the confirmation question, the success box with no icon, and the
// refusal of a quantity that is not a whole number above 0.
const Shown Question = {"是否进行出库操作？", MessageIcon::Question};
const Shown Done = {"出库成功", MessageIcon::None};
const Shown NotAWholeNumber = {"出库数量必须是大于0的整数", MessageIcon::Error};

TEST_F(TransferOutWindow, OpensEmptyWithTheFirstReason) {
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(430, 205));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX2, "商品编码："}, {w->ui.标签EX1, "商品名称："}, {w->ui.标签EX3, "库存数量："},
      {w->ui.标签EX4, "出库数量："}, {w->ui.标签EX5, "出库原因："}, {w->ui.按钮EX1, "..."},
      {w->ui.编辑框1, ""},           {w->ui.编辑框2, ""},           {w->ui.编辑框3, ""},
      {w->ui.编辑框4, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_TRUE(w->ui.编辑框1->isEnabled());
  EXPECT_TRUE(w->ui.编辑框3->isEnabled());
  // The name and stock boxes only display what the lookup fills in.
  EXPECT_FALSE(w->ui.编辑框2->isEnabled());
  EXPECT_FALSE(w->ui.编辑框4->isEnabled());
  QStringList items;
  for (int i = 0; i < w->ui.组合框1->count(); ++i) items << w->ui.组合框1->itemText(i);
  EXPECT_EQ(items, (QStringList{QString::fromUtf8("差异出库"), QString::fromUtf8("调拨出库"), QString::fromUtf8("其他原因")}));
  // The reason box is editable, so a reason can also be typed instead of picked.
  EXPECT_TRUE(w->ui.组合框1->isEditable());
  EXPECT_EQ(w->ui.组合框1->currentIndex(), 0);
  EXPECT_EQ(w->ui.组合框1->currentText(), QString::fromUtf8("差异出库"));
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "transfer_out_window");
}

TEST_F(TransferOutWindow, LookupShowsTheGoodsAndMovesOnToTheQuantity) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  // Set before the lookup to show that a lookup clears it.
  ctx->pendingDiscountRate = "8.5";
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("矿泉水"));
  EXPECT_EQ(w->ui.编辑框4->text(), "10");
  EXPECT_EQ(ctx->transferGoodsId, id);
  EXPECT_EQ(ctx->pendingDiscountRate, "");
  // A successful lookup moves focus on to the quantity box.
  EXPECT_EQ(w->focusWidget(), w->ui.编辑框3);
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "transfer_out_window_goods");
}

TEST_F(TransferOutWindow, UnknownCodeEmptiesTheGoodsAndIsRefused) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  ASSERT_EQ(ctx->transferGoodsId, id);
  // A code that is not in stock, and one that would break a statement built from text.
  for (const char* code : {"9999", "1001' OR '1'='1"}) {
    messages->shown.clear();
    // Set again each round to show that even a failed lookup clears it.
    ctx->pendingDiscountRate = "9";
    // The quantity box is focused first, and the failed lookup leaves focus there.
    w->ui.编辑框3->setFocus();
    lookUp(w, QString::fromUtf8(code));
    EXPECT_EQ(w->ui.编辑框2->text(), "") << code;
    EXPECT_EQ(w->ui.编辑框4->text(), "") << code;
    // The earlier goods is forgotten too, so the next transfer is refused as if no code had been
    // entered.
    EXPECT_EQ(ctx->transferGoodsId, "") << code;
    EXPECT_EQ(ctx->pendingDiscountRate, "") << code;
    EXPECT_EQ(w->focusWidget(), w->ui.编辑框3) << code;
    EXPECT_TRUE(messages->shown.isEmpty()) << code;

    transfer(w, "1");
    expectShown({{"请输入出库的商品编码再进行操作", MessageIcon::Error}});
    EXPECT_TRUE(isOpen(w));
  }
  EXPECT_EQ(stockOf(id), "10");
  EXPECT_TRUE(records().isEmpty());
}

TEST_F(TransferOutWindow, GoodsWithoutStockIsRefusedWhateverTheQuantity) {
  addGoods("2002", QString::fromUtf8("旧货"), 0);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "2002");
  ASSERT_EQ(w->ui.编辑框4->text(), "0");
  // Stock 0 is checked before the quantity: every input, even an empty or invalid one, gets the
  // no-stock error and no question.
  for (const char* quantity : {"", "0", "1", "-5", "abc"}) {
    messages->shown.clear();
    messages->answer(AnswerYes);
    transfer(w, QString::fromUtf8(quantity));
    expectShown({{"该数据没有库存，不能进行调拨出库", MessageIcon::Error}});
    // The unused Yes is dropped so it cannot answer a later box.
    messages->answers.clear();
  }
  EXPECT_TRUE(isOpen(w));
  EXPECT_TRUE(records().isEmpty());
}

struct QuantityCase {
  const char* typed;
  QList<Shown> shown;
  const char* stockAfter;
  const char* recorded;  // 出库数量 of the record, nullptr for none
};

TEST_F(TransferOutWindow, QuantityDecidesWhetherAndHowMuchGoesOut) {
  // Worked: from stock 10, taking 4 leaves 6, taking 10 leaves 0, and 11 exceeds the stock and is
  // refused.
  const QuantityCase cases[] = {
      // An empty box takes out one unit and stays empty.
      {"", {Question, Done}, "9", "1"},
      {"4", {Question, Done}, "6", "4"},
      {"10", {Question, Done}, "0", "10"},
      {"11", {{"出库数量不能大于库存数量", MessageIcon::Error}}, "10", nullptr},
      // Blanks around the number are no part of it.
      {" 4 ", {Question, Done}, "6", "4"},
      // Only a whole number above 0 takes goods out; anything else is refused before the question.
      {"-5", {NotAWholeNumber}, "10", nullptr},
      {"0", {NotAWholeNumber}, "10", nullptr},
      {"00", {NotAWholeNumber}, "10", nullptr},
      {"5-3", {NotAWholeNumber}, "10", nullptr},
      {"2.5", {NotAWholeNumber}, "10", nullptr},
      {"abc", {NotAWholeNumber}, "10", nullptr},
      {"+", {NotAWholeNumber}, "10", nullptr},
  };
  // Each case starts from empty tables and a new window holding stock 10.
  for (const QuantityCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(db.execute("DELETE FROM 库存管理"));
    ASSERT_TRUE(db.execute("DELETE FROM 调拨出库"));
    const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
    messages->shown.clear();
    调拨出库窗口* w = open();
    ASSERT_NE(w, nullptr);
    lookUp(w, "1001");
    messages->answer(AnswerYes);
    transfer(w, QString::fromUtf8(c.typed));
    expectShown(c.shown);
    EXPECT_EQ(stockOf(id), c.stockAfter);
    const QStringList stored = records();
    if (c.recorded) {
      ASSERT_EQ(stored.size(), 1);
      EXPECT_EQ(stored[0].split('|')[2], c.recorded);
      EXPECT_FALSE(isOpen(w));
    } else {
      EXPECT_TRUE(stored.isEmpty());
      EXPECT_TRUE(isOpen(w));
      // Refused input stays in the box, and the stock shown does not change.
      EXPECT_EQ(w->ui.编辑框3->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(w->ui.编辑框4->text(), "10");
      w->close();
    }
    messages->answers.clear();
  }
}

TEST_F(TransferOutWindow, YesLowersTheStockRecordsTheTransferAndCloses) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  const QString other = addGoods("1002", QString::fromUtf8("面包"), 10);
  // The record's 操作时间 is taken from this clock.
  clock->time = QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5));
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  messages->answer(AnswerYes);
  // Keypad Enter in the quantity box works like Return.
  transfer(w, "4", Qt::Key_Enter);
  expectShown({Question, Done});
  EXPECT_EQ(stockOf(id), "6");
  EXPECT_EQ(stockOf(other), "10");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("1001|矿泉水|4|差异出库|2024-05-06 14:30:05")});
  EXPECT_FALSE(isOpen(w));
  // The goods stays remembered after the window closed; a new window still starts empty.
  EXPECT_EQ(ctx->transferGoodsId, id);
  messages->shown.clear();
  调拨出库窗口* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ui.编辑框2->text(), "");
  // A new window does not use the remembered ID; without a lookup there, the transfer is refused.
  transfer(again, "1");
  expectShown({{"请输入出库的商品编码再进行操作", MessageIcon::Error}});
  EXPECT_EQ(stockOf(id), "6");
}

TEST_F(TransferOutWindow, AnswerNoChangesNothing) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  messages->answer(AnswerNo);
  transfer(w, "3");
  expectShown({Question});
  EXPECT_EQ(stockOf(id), "10");
  EXPECT_TRUE(records().isEmpty());
  EXPECT_TRUE(isOpen(w));
  // Answering No keeps the quantity so the transfer can be tried again.
  EXPECT_EQ(w->ui.编辑框3->text(), "3");
}

TEST_F(TransferOutWindow, StoresTheReasonPickedAndNoneForATypedOne) {
  struct ReasonCase {
    const char* pick;   // item picked from the list, nullptr to leave it
    const char* typed;  // text typed over the field afterwards, nullptr for none
    const char* stored;
  };
  const ReasonCase cases[] = {
      {nullptr, nullptr, "差异出库"},
      {"调拨出库", nullptr, "调拨出库"},
      {"其他原因", nullptr, "其他原因"},
      // Typing in the field selects no item.
      {nullptr, "报损", ""},
      // A pick after typing selects again.
      {"其他原因", nullptr, "其他原因"},
  };
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 100);
  QStringList expected;
  for (const ReasonCase& c : cases) {
    调拨出库窗口* w = open();
    ASSERT_NE(w, nullptr);
    if (c.typed) {
      // Selecting all first makes the typed text replace the shown item.
      w->ui.组合框1->lineEdit()->selectAll();
      typeInto(w->ui.组合框1->lineEdit(), QString::fromUtf8(c.typed));
      ASSERT_EQ(w->ui.组合框1->currentText(), QString::fromUtf8(c.typed));
    }
    if (c.pick) pickItem(w->ui.组合框1, QString::fromUtf8(c.pick));
    lookUp(w, "1001");
    messages->answer(AnswerYes);
    transfer(w, "1");
    EXPECT_FALSE(isOpen(w)) << c.stored;
    // Each run takes out one unit, and the record takes its time from the fixture's clock, which
    // is left unset here.
    expected << QString::fromUtf8("1001|矿泉水|1|%1|2024-03-05 09:07:12").arg(QString::fromUtf8(c.stored));
  }
  // Typing first, then a pick.
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  typeInto(w->ui.组合框1->lineEdit(), QString::fromUtf8("报损"));
  pickItem(w->ui.组合框1, QString::fromUtf8("调拨出库"));
  lookUp(w, "1001");
  messages->answer(AnswerYes);
  transfer(w, "1");
  expected << QString::fromUtf8("1001|矿泉水|1|调拨出库|2024-03-05 09:07:12");
  EXPECT_EQ(records(), expected);
  // Worked: six one-unit transfers leave 100 − 6 = 94.
  EXPECT_EQ(stockOf(id), QString::number(100 - expected.size()));
}

TEST_F(TransferOutWindow, SearchPickWritesOnlyTheCodeUntilEnter) {
  const QString first = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  const QString second = addGoods("3003", QString::fromUtf8("可乐"), 7);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  // The button opens the search window non-modally and records which window asked.
  w->ui.按钮EX1->click();
  EXPECT_EQ(ctx->goodsSearchCaller, GoodsSearchCaller::TransferOutWindow);
  auto* popup = dynamic_cast<模糊搜索窗口*>(windows->window(QStringLiteral("模糊搜索窗口")));
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(windows->opened.last().modal);
  popup->ui.编辑框1->setText("3003");
  ASSERT_EQ(ListRowCount(popup->ui.超级列表框1), 1);
  popup->ui.超级列表框1->setCurrentItem(popup->ui.超级列表框1->topLevelItem(0));
  // Picking writes only the code; the name, the stock and the held ID stay on 1001 until Enter.
  popup->pickSearchResult();

  EXPECT_EQ(w->ui.编辑框1->text(), "3003");
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("矿泉水"));
  EXPECT_EQ(w->ui.编辑框4->text(), "10");
  EXPECT_EQ(ctx->transferGoodsId, first);

  // Enter looks up the picked code.
  pressKey(w->ui.编辑框1, Qt::Key_Return);
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("可乐"));
  EXPECT_EQ(w->ui.编辑框4->text(), "7");
  EXPECT_EQ(ctx->transferGoodsId, second);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(TransferOutWindow, RecordNamesTheGoodsWhoseStockWentDown) {
  // The code box changed after the lookup without Enter: the looked-up goods goes out, and the
  // record carries its stored code.
  const QString first = addGoods("A-1001", QString::fromUtf8("矿泉水"), 10);
  const QString second = addGoods("3003", QString::fromUtf8("可乐"), 7);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The lowercase code still finds A-1001, so the lookup ignores letter case.
  lookUp(w, "a-1001");
  ASSERT_EQ(ctx->transferGoodsId, first);
  // Changing the box without Enter does not change which goods is transferred.
  w->ui.编辑框1->setText("3003");
  messages->answer(AnswerYes);
  transfer(w, "2");
  expectShown({Question, Done});
  EXPECT_EQ(stockOf(first), "8");
  EXPECT_EQ(stockOf(second), "7");
  EXPECT_EQ(records(), QStringList{QString::fromUtf8("A-1001|矿泉水|2|差异出库|2024-03-05 09:07:12")});
}

TEST_F(TransferOutWindow, LongGoodsNameIsRecordedWithItsFirstFiftyCharacters) {
  // 60 characters: 30 copies of one CJK character followed by 30 x's.
  const QString name = QString(30, QChar(0x6C34)) + QString(30, QLatin1Char('x'));
  const QString id = addGoods("1001", name, 10);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  ASSERT_EQ(w->ui.编辑框2->text(), name);
  messages->answer(AnswerYes);
  transfer(w, "1");
  expectShown({Question, Done});
  EXPECT_EQ(stockOf(id), "9");
  EXPECT_EQ(records(), QStringList{"1001|" + name.left(50) + QString::fromUtf8("|1|差异出库|2024-03-05 09:07:12")});
}

TEST_F(TransferOutWindow, FailedRecordLeavesTheStockAsItWas) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  // The trigger makes every insert into 调拨出库 fail, so the record step of a transfer fails.
  ASSERT_TRUE(db.execute("CREATE TRIGGER refuse BEFORE INSERT ON 调拨出库 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  // While the failure is shown, the stock is already back as it was.
  QString stockWhileShown;
  // Captures the stock at the moment the error box is shown.
  messages->onShow = [&](const ShownMessage& m) {
    if (m.icon == MessageIcon::Error) stockWhileShown = stockOf(id);
  };
  messages->answer(AnswerYes);
  transfer(w, "4");
  expectShown({Question, {"未知原因，操作失败，请稍后再试", MessageIcon::Error}});
  EXPECT_EQ(stockWhileShown, "10");
  EXPECT_EQ(stockOf(id), "10");
  EXPECT_TRUE(records().isEmpty());
  EXPECT_TRUE(isOpen(w));

  // Once the record can be written, the same transfer goes through.
  messages->onShow = nullptr;
  ASSERT_TRUE(db.execute("DROP TRIGGER refuse"));
  messages->shown.clear();
  messages->answer(AnswerYes);
  // The quantity 4 is still in the box, so Return alone repeats the transfer.
  pressKey(w->ui.编辑框3, Qt::Key_Return);
  expectShown({Question, Done});
  EXPECT_EQ(stockOf(id), "6");
  EXPECT_EQ(records().size(), 1);
}

TEST_F(TransferOutWindow, GoodsDeletedAfterTheLookupIsNotRecorded) {
  const QString id = addGoods("1001", QString::fromUtf8("矿泉水"), 10);
  调拨出库窗口* w = open();
  ASSERT_NE(w, nullptr);
  lookUp(w, "1001");
  // Deleted after the lookup, while the window still holds its ID.
  ASSERT_TRUE(db.execute("DELETE FROM 库存管理 WHERE ID=?", {SqlValue::number(id)}));
  messages->answer(AnswerYes);
  transfer(w, "1");
  // This failure box has no icon, unlike the box shown when the record cannot be written.
  expectShown({Question, {"未知原因，出库失败", MessageIcon::None}});
  EXPECT_TRUE(records().isEmpty());
  EXPECT_TRUE(isOpen(w));
}

}  // namespace
