/*
 * Checks the discount presets window and its add window against the 优惠折扣 table. DiscountPresets
 * stores three presets (9, 08.50 and an empty rate) and opens the list window by name. It reaches
 * the add window only through the list's 添加 button, so both windows are recorded by the same
 * window service. Delete and clear each ask a yes/no question first, and expectQuestionThen checks
 * that question and strips it before comparing the messages that follow. Stored rows are read back
 * as ID|rate|remark and compared with the list, which shows each rate as a number followed by 折.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "discount_window_fixture.h"
#include "pos/add_discount_window.h"
#include "pos/discount_presets_window.h"

namespace {

const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;
const MessageIcon Question = MessageIcon::Question;
const QString PresetsName = QStringLiteral("商品优惠折扣窗口");
// This is the add window's name; it is the second entry in windows->opened after the list window.
const QString AddName = QStringLiteral("添加折扣窗口");
const char* const DeleteQuestion = "是否删除该折扣优惠条码，删除后不可在恢复";
const char* const ClearQuestion = "是否清空优惠折扣信息？清空后不可恢复";

class DiscountPresets : public DiscountWindowTest {
 protected:
  void SetUp() override {
    DiscountWindowTest::SetUp();
    addPreset("9", "九折");
    // The leading and trailing zeros show that the table keeps the typed text while the list
    // reformats it: 08.50 shows as 8.5折.
    addPreset("08.50", "会员价");
    // An empty rate is listed as 0折.
    addPreset("", "空");
  }

  商品优惠折扣窗口* open() { return openWindow<商品优惠折扣窗口>(PresetsName); }
  商品优惠折扣窗口* presets() { return dynamic_cast<商品优惠折扣窗口*>(windows->window(PresetsName)); }
  添加折扣窗口* addWindow() { return dynamic_cast<添加折扣窗口*>(windows->window(AddName)); }

  // Opens the presets window and its add window by the "添加" button.
  添加折扣窗口* openAdd() {
    商品优惠折扣窗口* w = open();
    // A null from open is passed on, so the callers' ASSERT_NE reports that the list window failed
    // to open.
    if (!w) return nullptr;
    w->ui.超级按钮EX1->click();
    return addWindow();
  }

  static void selectRow(商品优惠折扣窗口* w, int row) {
    // The delete handler acts on the current item; a freshly opened window without this call has
    // none.
    w->ui.超级列表框1->setCurrentItem(w->ui.超级列表框1->topLevelItem(row));
  }

  // The question asked, then the boxes after it.
  void expectQuestionThen(const char* question, const QString& title, const QList<QPair<QString, MessageIcon>>& after) {
    // At least the question must be present; removing it leaves only the messages caused by the
    // answer.
    ASSERT_GE(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(question));
    EXPECT_EQ(messages->shown[0].title, title);
    EXPECT_EQ(messages->shown[0].icon, Question);
    EXPECT_EQ(messages->shown[0].buttons, MessageButtons::YesNo);
    messages->shown.removeFirst();
    expectMessages(after);
  }

  // allStored keeps the rates as typed, while allShown is the list's reading of the same three
  // rows.
  const QStringList allStored = texts({"1|9|九折", "2|08.50|会员价", "3||空"});
  const QStringList allShown = texts({"1|9折|九折", "2|8.5折|会员价", "3|0折|空"});
};

TEST_F(DiscountPresets, ListsEveryPresetWithItsShownRate) {
  商品优惠折扣窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(444, 377));
  EXPECT_EQ(listRows(w->ui.超级列表框1), allShown);
  EXPECT_EQ(QStringList({w->ui.超级按钮EX1->text(), w->ui.超级按钮EX2->text(), w->ui.超级按钮EX4->text()}),
            texts({"添加", "删除", "清空"}));
  savePicture(w, QStringLiteral("discount_presets"));
}

TEST_F(DiscountPresets, DeletesTheSelectedPresetOnYesAndReloads) {
  商品优惠折扣窗口* w = open();
  ASSERT_NE(w, nullptr);
  addPreset("7", "七折");  // stored meanwhile: the reload shows it
  selectRow(w, 1);
  // The answer is set before the click because the question is asked inside the click handler.
  messages->answer(AnswerYes);
  w->ui.超级按钮EX2->click();
  expectQuestionThen(DeleteQuestion, QStringLiteral("提示"), {{QStringLiteral("数据删除成功"), Plain}});
  // Row 2 is deleted and the other IDs keep their values, including 4 for the preset stored after
  // the window opened.
  EXPECT_EQ(storedPresets(), texts({"1|9|九折", "3||空", "4|7|七折"}));
  EXPECT_EQ(listRows(w->ui.超级列表框1), texts({"1|9折|九折", "3|0折|空", "4|7折|七折"}));
}

TEST_F(DiscountPresets, DeleteAnsweredNoOrWithoutSelectionDeletesNothing) {
  struct Case {
    const char* what;
    int row;
    int answer;
    QList<QPair<QString, MessageIcon>> after;
  };
  const Case cases[] = {
      {"answered No", 0, AnswerNo, {}},
      {"no row selected: the statement has no ID", -1, AnswerYes, {{QStringLiteral("数据删除失败"), Error}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->shown.clear();
    商品优惠折扣窗口* w = open();
    ASSERT_NE(w, nullptr);
    if (c.row >= 0) selectRow(w, c.row);
    // This preset is stored after the window loaded, so an unchanged list proves that no reload
    // happened.
    addPreset("7", "七折");  // not shown until a reload
    const QStringList stored = storedPresets();
    messages->answer(c.answer);
    w->ui.超级按钮EX2->click();
    expectQuestionThen(DeleteQuestion, QStringLiteral("提示"), c.after);
    EXPECT_EQ(storedPresets(), stored);
    EXPECT_EQ(listRows(w->ui.超级列表框1), allShown) << "the list stays as it was";
    w->close();
    // The extra preset is removed again so the next pass starts from the three presets stored in
    // SetUp.
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 优惠折扣 WHERE 优惠折扣='7'")));
  }
}

TEST_F(DiscountPresets, ClearAnsweredNoKeepsEverythingAndTheWindow) {
  商品优惠折扣窗口* w = open();
  ASSERT_NE(w, nullptr);
  messages->answer(AnswerNo);
  w->ui.超级按钮EX4->click();
  // The clear question carries the default title, whereas the delete question is titled 提示.
  expectQuestionThen(ClearQuestion, DefaultMessageTitle, {});
  EXPECT_EQ(storedPresets(), allStored);
  EXPECT_EQ(presets(), w);
  EXPECT_EQ(listRows(w->ui.超级列表框1), allShown);
}

TEST_F(DiscountPresets, ClearOnYesDeletesAllAndCloses) {
  商品优惠折扣窗口* w = open();
  ASSERT_NE(w, nullptr);
  messages->answer(AnswerYes);
  w->ui.超级按钮EX4->click();
  expectQuestionThen(ClearQuestion, DefaultMessageTitle, {{QStringLiteral("清空数据成功"), Plain}});
  EXPECT_TRUE(storedPresets().isEmpty());
  // A successful clear also closes the list window.
  EXPECT_EQ(presets(), nullptr);
}

TEST_F(DiscountPresets, FailedClearOrDeleteSaysSoAndKeepsTheWindow) {
  商品优惠折扣窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The table is gone under the window, so both statements fail.
  ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE 优惠折扣")));
  messages->answer(AnswerYes);
  w->ui.超级按钮EX4->click();
  expectQuestionThen(ClearQuestion, DefaultMessageTitle, {{QStringLiteral("未知原因，清空失败"), Error}});
  EXPECT_EQ(presets(), w);

  messages->shown.clear();
  // Row 0 is still in the list even though its table is gone, so the delete runs and fails.
  selectRow(w, 0);
  messages->answer(AnswerYes);
  w->ui.超级按钮EX2->click();
  expectQuestionThen(DeleteQuestion, QStringLiteral("提示"), {{QStringLiteral("数据删除失败"), Error}});
  EXPECT_EQ(listRows(w->ui.超级列表框1), allShown);
}

TEST_F(DiscountPresets, AddOpensNotModalBesideTheList) {
  添加折扣窗口* add = openAdd();
  ASSERT_NE(add, nullptr);
  // The list window is first in the record and the add window second.
  ASSERT_EQ(windows->opened.size(), 2);
  EXPECT_EQ(windows->opened[1].name, AddName);
  EXPECT_FALSE(windows->opened[1].modal);
  EXPECT_NE(presets(), nullptr);
  EXPECT_EQ(add->size(), QSize(308, 180));
  EXPECT_EQ(add->ui.标签EX3->text(),
            QStringLiteral("优惠设置：设置9就是9折，8.5就是8.5折\n备注：写下该折扣的名字，防止开单时开错折扣"));
  // Decimal input: only digits, "-" and "." reach the rate box.
  typeInto(add->ui.编辑框1, QStringLiteral("8a.5折"));
  // The letter and the unit are dropped from 8a.5折, leaving 8.5.
  EXPECT_EQ(add->ui.编辑框1->text(), QStringLiteral("8.5"));
  typeInto(add->ui.编辑框2, QStringLiteral("会员日"));
  savePicture(add, QStringLiteral("add_discount"));
}

TEST_F(DiscountPresets, AddStoresTheRateAsTypedBelowTen) {
  struct Case {
    const char* rate;
    const char* remark;
    const char* shown;
  };
  // Each accepted rate is stored exactly as typed, including blank, negative and leading-zero
  // text. A remark with a quote and a percent sign is stored unchanged.
  const Case accepted[] = {
      {"9.99", "九九折", "9.99折"},
      {"", "没有折扣", "0折"},
      {"-3", "负数", "-3折"},
      {"07", "O'Neil's 50% off", "7折"},
  };
  // SetUp's presets take IDs 1 to 3, so the first add gets 4 and each later pass gets one more.
  int id = 4;
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.rate);
    messages->shown.clear();
    添加折扣窗口* add = openAdd();
    ASSERT_NE(add, nullptr);
    typeInto(add->ui.编辑框1, QString::fromUtf8(c.rate));
    typeInto(add->ui.编辑框2, QString::fromUtf8(c.remark));
    add->ui.按钮EX1->click();
    expectMessages({{QStringLiteral("添加商品数据成功"), Plain}});
    const QString key = QString::number(id++);
    EXPECT_EQ(storedPresets().last(), key + "|" + QString::fromUtf8(c.rate) + "|" + QString::fromUtf8(c.remark));
    EXPECT_EQ(addWindow(), nullptr) << "the add window closes";
    ASSERT_NE(presets(), nullptr);
    EXPECT_EQ(listRows(presets()->ui.超级列表框1).last(),
              key + "|" + QString::fromUtf8(c.shown) + "|" + QString::fromUtf8(c.remark));
    // Closing the list window lets the next openAdd open a fresh one.
    presets()->close();
  }
}

TEST_F(DiscountPresets, AddRefusesTenOrMoreAndKeepsTheBoxes) {
  // The limit is numeric, so 10.5 and a fourteen-digit number are refused alike.
  const char* const refused[] = {"10", "10.5", "99", "12345678901234"};
  添加折扣窗口* add = openAdd();
  ASSERT_NE(add, nullptr);
  for (const char* rate : refused) {
    SCOPED_TRACE(rate);
    messages->shown.clear();
    add->ui.编辑框1->clear();
    typeInto(add->ui.编辑框1, QString::fromUtf8(rate));
    add->ui.编辑框2->setText(QStringLiteral("太多"));
    add->ui.按钮EX1->click();
    expectMessages({{QStringLiteral("不能大于或等于10"), Error}});
    EXPECT_EQ(addWindow(), add);
    // A refused rate leaves both boxes as typed so the cashier can correct them.
    EXPECT_EQ(add->ui.编辑框1->text(), QString::fromUtf8(rate));
    EXPECT_EQ(add->ui.编辑框2->text(), QStringLiteral("太多"));
  }
  EXPECT_EQ(storedPresets(), allStored);
}

TEST_F(DiscountPresets, AFailedAddSaysSoEmptiesTheBoxesReloadsAndCloses) {
  添加折扣窗口* add = openAdd();
  ASSERT_NE(add, nullptr);
  addPreset("7", "七折");  // stored meanwhile: the reload shows it
  // 51 characters: more than the rate column holds, yet no number of 10 or more.
  const QString tooLong = QString(51, QLatin1Char('-'));
  typeInto(add->ui.编辑框1, tooLong);
  ASSERT_EQ(add->ui.编辑框1->text(), tooLong);
  typeInto(add->ui.编辑框2, QStringLiteral("太长"));
  add->ui.按钮EX1->click();
  expectMessages({{QStringLiteral("添加商品数据失败，请稍后再试"), Error}});
  // The failed insert stored nothing, but the 七折 row stored meanwhile shows that the list reloaded
  // anyway.
  EXPECT_EQ(storedPresets(), allStored + texts({"4|7|七折"}));
  EXPECT_EQ(listRows(presets()->ui.超级列表框1), allShown + texts({"4|7折|七折"}));
  EXPECT_EQ(addWindow(), nullptr);
}

TEST_F(DiscountPresets, AddAfterTheListClosedStoresWithoutTouchingIt) {
  添加折扣窗口* add = openAdd();
  ASSERT_NE(add, nullptr);
  messages->answer(AnswerYes);
  // Clearing with Yes closes the list window while the add window stays open.
  presets()->ui.超级按钮EX4->click();
  ASSERT_EQ(presets(), nullptr);
  messages->shown.clear();
  typeInto(add->ui.编辑框1, QStringLiteral("9"));
  typeInto(add->ui.编辑框2, QStringLiteral("九折"));
  add->ui.按钮EX1->click();
  expectMessages({{QStringLiteral("添加商品数据成功"), Plain}});
  // Only the new row is stored, and it takes ID 4 after the clear, not 1.
  EXPECT_EQ(storedPresets(), texts({"4|9|九折"}));
  EXPECT_EQ(addWindow(), nullptr);
}

}  // namespace
