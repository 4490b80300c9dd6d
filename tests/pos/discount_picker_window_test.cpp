/*
 * Checks the discount picker: the refusals that openDiscountPicker gives before opening it, the
 * preset list it shows, and how a double click or a close sets ctx->pendingDiscountRate.
 * DiscountPicker stores two goods, one carrying the special-price attribute, and each test stores
 * its own presets with addPreset before asking. askForPicker fills three line edits in a throwaway
 * GoodsBoxes window and calls openDiscountPicker as the choose-goods window would, while
 * openPicker skips those checks and opens the window by name. The tests then read the recorded
 * messages and windows->opened, or the picker's list and the pending rate.
 */
#include <QLineEdit>
#include <QTreeWidget>
#include <memory>

#include "discount_window_fixture.h"
#include "pos/discount_picker_window.h"
#include "stock/transfer_out_window.h"

namespace {

const MessageIcon Error = MessageIcon::Error;
// The picker is both opened and looked up by this name, and windows->opened records it under the
// same name.
const QString PickerName = QStringLiteral("选择折扣窗口");

// The choose-goods window's three boxes that the checks read, in a window of their own.
struct GoodsBoxes {
  // The unique_ptr owns the parent widget and the three edits are its Qt children, so all four are
  // deleted when a GoodsBoxes leaves scope at the end of each loop pass.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QLineEdit* code = new QLineEdit(window.get());
  QLineEdit* name = new QLineEdit(window.get());
  QLineEdit* quantity = new QLineEdit(window.get());
};

class DiscountPicker : public DiscountWindowTest {
 protected:
  void SetUp() override {
    DiscountWindowTest::SetUp();
    // 6901 is ordinary goods and 6902 carries the special-price attribute that the refusal cases
    // rely on.
    addGoods("6901", "可乐", "正常");
    addGoods("6902", "雪碧", "特价");
  }

  void addGoods(const char* code, const char* name, const char* attribute) {
    // Every goods row gets the same prices, a stock of 10 and a fixed update time; only the code,
    // name and attribute vary.
    ASSERT_TRUE(db.execute(
        QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 销售提成, 库存数量, 是否虚拟编码, "
                       "商品属性, 最新更新时间) VALUES (?, ?, 2, 3, 1, 10, 0, ?, ?)"),
        {SqlValue::text(QString::fromUtf8(code)), SqlValue::text(QString::fromUtf8(name)),
         SqlValue::text(QString::fromUtf8(attribute)), SqlValue::dateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))}))
        << db.lastError().toStdString();
  }

  void setDiscountsAllowed(bool allowed) {
    // Row 1 of the settings table holds the discount switch that the picker checks; the refusal
    // cases set it on each pass.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 综合设置 SET 开启商品折扣=? WHERE 编号=1"), {SqlValue::yesNo(allowed)}));
  }

  // Asks for the picker as the cashier does with the goods filled in.
  void askForPicker(GoodsBoxes& boxes, const char* code, const char* name, const char* quantity) {
    boxes.code->setText(QString::fromUtf8(code));
    boxes.name->setText(QString::fromUtf8(name));
    boxes.quantity->setText(QString::fromUtf8(quantity));
    openDiscountPicker(*ctx, boxes.code, boxes.name, boxes.quantity);
  }

  // This returns null once the picker has closed, which is how the tests see that a pick or Esc
  // closed it.
  选择折扣窗口* picker() { return dynamic_cast<选择折扣窗口*>(windows->window(PickerName)); }

  // Opens the picker by name, as the choose-goods window does once its checks pass.
  选择折扣窗口* openPicker() { return openWindow<选择折扣窗口>(PickerName, false); }
};

// Each refusal case sets the goods boxes, the discount switch and whether a preset exists, and
// gives the single error text expected.
struct Refusal {
  const char* what;
  const char* code;
  const char* name;
  const char* quantity;
  bool discountsAllowed;
  bool withPreset;
  const char* message;
};

TEST_F(DiscountPicker, RefusesInTheOrderOfItsChecksAndOpensNothing) {
  // The cases fix the order of the checks. Each later-named row also turns off the conditions
  // checked after it. For example, "special price before the switch" has discounts off and no
  // preset, yet it must still report the special price.
  const Refusal cases[] = {
      {"code typed but not looked up", "6901", "", "1", true, true, "商品编码，销售数量不能为空"},
      {"no code", "", "可乐", "1", true, true, "商品编码，销售数量不能为空"},
      {"no quantity", "6901", "可乐", "", true, true, "商品编码，销售数量不能为空"},
      {"empty boxes before the other checks", "", "", "", false, false, "商品编码，销售数量不能为空"},
      {"special-price goods", "6902", "雪碧", "1", true, true, "特价商品不能做折扣"},
      {"special price before the switch", "6902", "雪碧", "1", false, false, "特价商品不能做折扣"},
      {"discounts switched off", "6901", "可乐", "2", false, true, "对不起，管理员没有开通折扣权限"},
      {"switch before the presets", "6901", "可乐", "2", false, false, "对不起，管理员没有开通折扣权限"},
      {"no preset", "6901", "可乐", "1", true, false, "对不起,管理没有设置任何折扣信息"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Presets are emptied on each pass so that withPreset alone decides whether one exists.
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM 优惠折扣")));
    if (c.withPreset) addPreset("9", "九折");
    setDiscountsAllowed(c.discountsAllowed);
    // Messages left from the previous pass would otherwise fail expectMessages.
    messages->shown.clear();
    GoodsBoxes boxes;
    askForPicker(boxes, c.code, c.name, c.quantity);
    expectMessages({{QString::fromUtf8(c.message), Error}});
    EXPECT_TRUE(windows->opened.isEmpty());
  }
}

TEST_F(DiscountPicker, OpensNotModalWithThePresetsAlsoForGoodsNotInStock) {
  addPreset("9", "九折");
  addPreset("8.5", "会员价");
  const char* const codes[] = {"6901", "7777"};  // 7777 matches no goods: its attribute reads empty
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    GoodsBoxes boxes;
    askForPicker(boxes, code, "可乐", "1");
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->lastText().toStdString();
    ASSERT_EQ(windows->opened.size(), 1);
    EXPECT_EQ(windows->opened[0].name, PickerName);
    EXPECT_FALSE(windows->opened[0].modal);
    ASSERT_NE(picker(), nullptr);
    // Rows read ID, shown rate and remark; the stored 8.5 appears with the 折 unit appended.
    EXPECT_EQ(listRows(picker()->ui.超级列表框1), texts({"1|9折|九折", "2|8.5折|会员价"}));
    // Closing the picker and clearing the record lets the next code start with no window open.
    picker()->close();
    windows->opened.clear();
  }
}

TEST_F(DiscountPicker, AskingAgainWhileOpenChecksAgainAndKeepsTheOpenList) {
  addPreset("9", "九折");
  GoodsBoxes boxes;
  askForPicker(boxes, "6901", "可乐", "1");
  选择折扣窗口* first = picker();
  ASSERT_NE(first, nullptr);
  // This preset is stored while the picker is open. The unchanged list below shows that the second
  // request neither reopened nor reloaded the picker.
  addPreset("7", "七折");

  askForPicker(boxes, "6901", "可乐", "1");
  EXPECT_EQ(windows->opened.size(), 1);
  EXPECT_EQ(picker(), first);
  EXPECT_EQ(listRows(first->ui.超级列表框1), texts({"1|9折|九折"}));

  // The checks still run first: a special-price goods is refused with the picker open.
  askForPicker(boxes, "6902", "雪碧", "1");
  expectMessages({{QStringLiteral("特价商品不能做折扣"), Error}});
  EXPECT_EQ(picker(), first);
}

struct ShownRate {
  const char* stored;
  const char* shown;
  const char* picked;
};

TEST_F(DiscountPicker, ShowsRatesAsFloatsAndPicksThemWithoutTheirUnit) {
  // Each row gives the stored text, the rate column and what a pick writes. Blank and non-numeric
  // text read as 0, leading zeros drop, and 8.123456 keeps six significant digits, giving 8.12346.
  const ShownRate rates[] = {
      {"9", "9折", "9"},       {"08.50", "8.5折", "8.5"}, {"", "0折", "0"},          {"abc", "0折", "0"},
      {"9.99", "9.99折", "9.99"}, {"-3", "-3折", "-3"},  {"8.123456", "8.12346折", "8.12346"},
  };
  for (const ShownRate& r : rates) addPreset(QString::fromUtf8(r.stored), QStringLiteral("备注"));
  for (int row = 0; row < static_cast<int>(std::size(rates)); ++row) {
    SCOPED_TRACE(rates[row].stored);
    // The rate is reset to 5 before every pick, so the check after the pick proves that the pick
    // wrote the value.
    ctx->pendingDiscountRate = QStringLiteral("5");
    // Cells are read by row index, so row i of each fresh picker must be the i-th stored preset.
    选择折扣窗口* w = openPicker();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ListGetCell(w->ui.超级列表框1, row, 1), QString::fromUtf8(rates[row].shown));
    doubleClickRow(w->ui.超级列表框1, row);
    EXPECT_EQ(ctx->pendingDiscountRate, QString::fromUtf8(rates[row].picked));
    EXPECT_EQ(picker(), nullptr) << "the picker closes after the pick";
  }
}

TEST_F(DiscountPicker, DoubleClickWithNoRowSelectedEmptiesThePendingRate) {
  addPreset("9", "九折");
  ctx->pendingDiscountRate = QStringLiteral("8");
  选择折扣窗口* w = openPicker();
  ASSERT_NE(w, nullptr);
  // Nothing is selected on opening, so the double click below lands on no row.
  ASSERT_EQ(ListSelectedRow(w->ui.超级列表框1), -1);
  // Below the only row.
  doubleClickAt(w->ui.超级列表框1, QPoint(40, w->ui.超级列表框1->viewport()->height() - 10));
  // A double click over empty space still counts as a pick: it writes an empty rate and closes the
  // picker.
  EXPECT_EQ(ctx->pendingDiscountRate, QString());
  EXPECT_EQ(picker(), nullptr);
}

TEST_F(DiscountPicker, ClosedWithoutAPickLeavesThePendingRate) {
  addPreset("9", "九折");
  ctx->pendingDiscountRate = QStringLiteral("8.5");
  选择折扣窗口* w = openPicker();
  ASSERT_NE(w, nullptr);
  // Esc closes the picker without picking, so the rate set before opening survives.
  pressKey(w->ui.超级列表框1, Qt::Key_Escape);
  EXPECT_EQ(picker(), nullptr);
  EXPECT_EQ(ctx->pendingDiscountRate, QStringLiteral("8.5"));
}

TEST_F(DiscountPicker, APickedRateStaysUntilACodeEnterEmptiesIt) {
  addPreset("8.5", "会员价");
  选择折扣窗口* w = openPicker();
  ASSERT_NE(w, nullptr);
  doubleClickRow(w->ui.超级列表框1, 0);
  ASSERT_EQ(ctx->pendingDiscountRate, QStringLiteral("8.5"));

  // Opening and closing other windows leaves it; the transfer-out code box's Enter empties it.
  auto* transfer = openWindow<调拨出库窗口>(QStringLiteral("调拨出库窗口"));
  ASSERT_NE(transfer, nullptr);
  EXPECT_EQ(ctx->pendingDiscountRate, QStringLiteral("8.5"));
  typeInto(transfer->ui.编辑框1, QStringLiteral("6901"));
  pressKey(transfer->ui.编辑框1, Qt::Key_Return);
  EXPECT_EQ(ctx->pendingDiscountRate, QString());
}

TEST_F(DiscountPicker, Picture) {
  addPreset("9", "九折");
  addPreset("8.5", "会员价");
  选择折扣窗口* w = openPicker();
  ASSERT_NE(w, nullptr);
  // The size, the remark column and the header texts fix the layout, and savePicture keeps a
  // snapshot of it.
  EXPECT_EQ(w->size(), QSize(445, 272));
  EXPECT_EQ(listColumn(w->ui.超级列表框1, 2), texts({"九折", "会员价"}));
  QTreeWidgetItem* header = w->ui.超级列表框1->headerItem();
  EXPECT_EQ(QStringList({header->text(0), header->text(1), header->text(2)}), texts({"ID", "优惠折扣", "备注"}));
  savePicture(w, QStringLiteral("discount_picker"));
}

}  // namespace
