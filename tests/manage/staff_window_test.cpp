/*
 * Tests 工号设置窗口. Its editable combo lists every account in 登录数据, and picking an item does three
 * things: it sets ctx->selectedStaffId, fills the 14 permission boxes from that account's columns,
 * and enables the boxes unless the seed account "1" is picked. Each box click writes only its own
 * column and shows no message. 按钮2 deletes after a Yes/No question, while 按钮1 and 按钮3 open another
 * window and close this one. The Permissions table ties each box to its caption and column, so
 * loops can cover all 14 boxes of any window instance.
 */
#include "manage/staff_window.h"
#include "support/window_fixture.h"

namespace {

const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;

// A pointer to a Ui member reaches the same box in any window through w->ui.*box. In the table
// below, caption and column differ only for 选择框10 (查询会员 shown, 查看会员 stored), and 选择框13 comes
// before 选择框12.
struct PermissionCase {
  QCheckBox* Ui::工号设置窗口::*box;
  const char* caption;
  const char* column;
};

// Read left to right, row by row, as they stand in the window.
const PermissionCase Permissions[] = {
    {&Ui::工号设置窗口::选择框1, "新增修改库存", "新增修改库存"},
    {&Ui::工号设置窗口::选择框2, "查询库存", "查询库存"},
    {&Ui::工号设置窗口::选择框3, "调拨出库", "调拨出库"},
    {&Ui::工号设置窗口::选择框4, "进货价", "进货价"},
    {&Ui::工号设置窗口::选择框5, "利润查看", "利润查看"},
    {&Ui::工号设置窗口::选择框6, "查询销售", "查询销售"},
    {&Ui::工号设置窗口::选择框7, "零售退货", "零售退货"},
    {&Ui::工号设置窗口::选择框8, "商品折扣", "商品折扣"},
    {&Ui::工号设置窗口::选择框9, "新建会员", "新建会员"},
    {&Ui::工号设置窗口::选择框10, "查询会员", "查看会员"},
    {&Ui::工号设置窗口::选择框11, "会员积分充值", "会员积分充值"},
    {&Ui::工号设置窗口::选择框13, "积分兑换", "积分兑换"},
    {&Ui::工号设置窗口::选择框12, "查看会员积分充值", "查看会员积分充值"},
    {&Ui::工号设置窗口::选择框14, "是否管理员", "是否管理员"},
};

class StaffWindow : public WindowTest {
 protected:
  工号设置窗口* open() { return openWindow<工号设置窗口>(QStringLiteral("工号设置窗口")); }
  // Opens the window and picks the account listed as `item`.
  工号设置窗口* openAndPick(const QString& item) {
    工号设置窗口* w = open();
    // Picks only when the window opened, so a null window still reaches the caller's ASSERT.
    if (w) pickItem(w->ui.组合框1, item);
    return w;
  }
  static QStringList itemTexts(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  // Enabled and ticked state of every permission box, in window order, as "+x" / "-." marks.
  static QStringList boxStates(工号设置窗口* w) {
    QStringList out;
    for (const PermissionCase& p : Permissions) {
      QCheckBox* box = w->ui.*p.box;
      // Marks read as, for example, "-." for a disabled, unticked box and "+x" for an enabled,
      // ticked one.
      out << QString(box->isEnabled() ? "+" : "-") + (box->isChecked() ? "x" : ".");
    }
    return out;
  }
  // One copy of the mark for each of the 14 permissions, for comparison with boxStates.
  static QStringList all(const char* state) { return QStringList(std::size(Permissions), QString(state)); }
  bool isOpen(工号设置窗口* w) { return windows->window(QStringLiteral("工号设置窗口")) == w; }
};

TEST_F(StaffWindow, ListsEveryAccountWithNothingPicked) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  addStaff("1002", "", "secret6");
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(374, 381));
  // Items are the account and the name joined by two spaces, so an empty name leaves "1002  " with
  // its trailing blanks. The seed account comes first.
  EXPECT_EQ(itemTexts(w->ui.组合框1),
            (QStringList{QString::fromUtf8("admin  系统管理员"), QString::fromUtf8("1001  张三"), "1002  "}));
  // The item data holds the numeric ID, which addStaff returns as text.
  EXPECT_EQ(w->ui.组合框1->itemData(1).toInt(), id.toInt());
  EXPECT_TRUE(w->ui.组合框1->isEditable());
  // Nothing is picked at open, so every permission box is disabled and unticked.
  EXPECT_EQ(w->ui.组合框1->currentIndex(), -1);
  EXPECT_EQ(w->ui.组合框1->currentText(), "");
  EXPECT_EQ(boxStates(w), all("-."));
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.按钮1, "新建工号"}, {w->ui.按钮2, "删除工号"},       {w->ui.按钮3, "修改密码"},
      {w->ui.标签1, "工号："},   {w->ui.透明标签1, "工号创建时间："}, {w->ui.透明标签2, ""},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.分组框3->title(), QString::fromUtf8("工号权限设置"));
  for (const PermissionCase& p : Permissions) EXPECT_EQ((w->ui.*p.box)->text(), QString::fromUtf8(p.caption));
  for (QPushButton* button : {w->ui.按钮1, w->ui.按钮2, w->ui.按钮3}) EXPECT_TRUE(button->isEnabled());

  // Without a pick, 删除工号 and 修改密码 do nothing at all.
  w->ui.按钮2->click();
  w->ui.按钮3->click();
  EXPECT_TRUE(messages->shown.isEmpty());
  // Only this window is registered, so neither button opened another one.
  EXPECT_EQ(windows->names(), QStringList{"工号设置窗口"});
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(ctx->selectedStaffId, "");
  savePicture(w, "staff_window");
}

TEST_F(StaffWindow, BoxesStandInRowsOfThree) {
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  // An entry whose index is not a multiple of 3 shares the row of the entry before it, to the
  // right of that entry's size hint. Indexes 3, 6, 9 and 12 start a row below the one three
  // entries back. For example, index 13 (选择框14) sits beside index 12 (选择框12).
  for (size_t i = 0; i < std::size(Permissions); ++i) {
    QCheckBox* box = w->ui.*Permissions[i].box;
    if (i % 3 != 0) {
      QCheckBox* left = w->ui.*Permissions[i - 1].box;
      EXPECT_EQ(box->y(), left->y()) << Permissions[i].caption;
      EXPECT_GE(box->x(), left->x() + left->sizeHint().width()) << Permissions[i].caption;
    } else if (i > 0) {
      EXPECT_GT(box->y(), (w->ui.*Permissions[i - 3].box)->y()) << Permissions[i].caption;
    }
    // Every box must fit within the width of 分组框3.
    EXPECT_LE(box->x() + box->sizeHint().width(), w->ui.分组框3->width()) << Permissions[i].caption;
  }
  // The creation-time label lies below the last row of boxes.
  EXPECT_GT(w->ui.透明标签1->y(), w->ui.选择框14->y());
}

TEST_F(StaffWindow, TypingAnAccountIntoTheFieldPicksNothing) {
  addStaff("1001", QString::fromUtf8("张三"), "secret6");
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Typing the item's text into the combo's line edit is not a pick: the boxes stay disabled,
  // nothing is selected, and 按钮2 stays silent.
  typeInto(w->ui.组合框1->lineEdit(), QString::fromUtf8("1001  张三"));
  EXPECT_EQ(boxStates(w), all("-."));
  EXPECT_EQ(ctx->selectedStaffId, "");
  w->ui.按钮2->click();
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StaffWindow, SeedAccountShowsItsRightsButCannotBeChangedOrDeleted) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"进货价", "是否管理员"});
  // The stored creation time must appear verbatim in 透明标签2 once this account is picked.
  ASSERT_TRUE(db.execute("UPDATE 登录数据 SET 创建时间='2024-03-05 09:07:12' WHERE ID=?", {SqlValue::number(id)}));
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);

  pickItem(w->ui.组合框1, QString::fromUtf8("admin  系统管理员"));
  // The seed account shows every right ticked but locked. 按钮2 is disabled, the time label is empty
  // and the selection becomes "1".
  EXPECT_EQ(boxStates(w), all("-x"));
  EXPECT_FALSE(w->ui.按钮2->isEnabled());
  EXPECT_TRUE(w->ui.按钮1->isEnabled());
  EXPECT_TRUE(w->ui.按钮3->isEnabled());
  EXPECT_EQ(w->ui.透明标签2->text(), "");
  EXPECT_EQ(ctx->selectedStaffId, "1");
  savePicture(w, "staff_window_seed");

  pickItem(w->ui.组合框1, QString::fromUtf8("1001  张三"));
  QStringList expected = all("+.");
  expected[3] = "+x";   // 进货价
  expected[13] = "+x";  // 是否管理员
  EXPECT_EQ(boxStates(w), expected);
  EXPECT_TRUE(w->ui.按钮2->isEnabled());
  EXPECT_EQ(w->ui.透明标签2->text(), "2024-03-05 09:07:12");
  EXPECT_EQ(ctx->selectedStaffId, id);
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "staff_window_account");
}

TEST_F(StaffWindow, EachPressWritesThatBoxsOwnColumn) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickItem(w->ui.组合框1, QString::fromUtf8("1001  张三"));
  for (const PermissionCase& p : Permissions) {
    QCheckBox* box = w->ui.*p.box;
    const QString column = QString::fromUtf8(p.column);
    // Each flag is read from the row before the click, so the loop works whatever addStaff set.
    // For example, 查询库存 starts TRUE and must end FALSE.
    const bool wasTicked = staffColumn(id, column) == "TRUE";
    ASSERT_EQ(box->isChecked(), wasTicked) << p.caption;
    clickBox(box);
    EXPECT_EQ(box->isChecked(), !wasTicked) << p.caption;
    EXPECT_EQ(staffColumn(id, column), wasTicked ? "FALSE" : "TRUE") << p.caption;
  }
  // Every flag of the account was flipped once, and the administrator kept all of his.
  EXPECT_EQ(staffColumn(id, "查询库存"), "FALSE");
  // 选择框10 writes 查看会员, so this column flipped from FALSE to TRUE.
  EXPECT_EQ(staffColumn(id, "查看会员"), "TRUE");
  // Account "1" keeps TRUE in every column.
  for (const PermissionCase& p : Permissions) EXPECT_EQ(staffColumn("1", QString::fromUtf8(p.column)), "TRUE");
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StaffWindow, QueryMemberBoxPressedTwiceStoresYesThenNo) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6");
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickItem(w->ui.组合框1, QString::fromUtf8("1001  张三"));
  ASSERT_EQ(w->ui.选择框10->text(), QString::fromUtf8("查询会员"));
  // The press alone writes nothing and leaves the box as the pick showed it. The release ticks it
  // and stores TRUE, and a full click then stores FALSE.
  pressBox(w->ui.选择框10);
  EXPECT_EQ(staffColumn(id, "查看会员"), "FALSE");
  EXPECT_FALSE(w->ui.选择框10->isChecked());
  releaseBox(w->ui.选择框10);
  EXPECT_TRUE(w->ui.选择框10->isChecked());
  EXPECT_EQ(staffColumn(id, "查看会员"), "TRUE");
  clickBox(w->ui.选择框10);
  EXPECT_EQ(staffColumn(id, "查看会员"), "FALSE");
  EXPECT_FALSE(w->ui.选择框10->isChecked());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StaffWindow, WhateverTheHandDoesTheAccountHoldsWhatTheBoxShows) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  工号设置窗口* w = openAndPick(QString::fromUtf8("1001  张三"));
  ASSERT_NE(w, nullptr);
  // Counts boxes that offer a blank point beside their caption. Gestures that cannot be made on a
  // box are skipped.
  int blankParts = 0;
  for (const PermissionCase& p : Permissions) {
    QCheckBox* box = w->ui.*p.box;
    for (const BoxGesture& gesture : boxGestures()) {
      const bool before = box->isChecked();
      if (!gesture.act(box)) continue;
      EXPECT_EQ(box->isChecked(), gesture.changesTheBox ? !before : before) << p.caption << ": " << gesture.name;
      EXPECT_EQ(staffColumn(id, QString::fromUtf8(p.column)), box->isChecked() ? "TRUE" : "FALSE")
          << p.caption << ": " << gesture.name;
    }
    if (blankPoint(box)) ++blankParts;
  }
  // The press that made a new account an administrator: beside the caption of 是否管理员.
  ASSERT_TRUE(blankPoint(w->ui.选择框14).has_value());
  // At least 10 of the 14 boxes must offer such a point, so the blank-area gestures really run.
  EXPECT_GE(blankParts, 10);
  EXPECT_EQ(staffColumn(id, "是否管理员"), "FALSE");
  EXPECT_FALSE(w->ui.选择框14->isChecked());
  // The administrator's own rights were never touched.
  for (const PermissionCase& p : Permissions) EXPECT_EQ(staffColumn("1", QString::fromUtf8(p.column)), "TRUE");
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StaffWindow, AFlagThatCannotBeWrittenShowsWhatTheAccountHolds) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6", {"查询库存"});
  工号设置窗口* w = openAndPick(QString::fromUtf8("1001  张三"));
  ASSERT_NE(w, nullptr);
  // The trigger aborts every UPDATE on 登录数据, so the click on 选择框14 fails and the box falls back to
  // the stored FALSE.
  const QString refuse = "CREATE TRIGGER refuse_staff BEFORE UPDATE ON 登录数据 BEGIN SELECT RAISE(ABORT, 'no'); END";
  ASSERT_TRUE(db.execute(refuse));
  clickBox(w->ui.选择框14);
  EXPECT_FALSE(w->ui.选择框14->isChecked());
  EXPECT_EQ(staffColumn(id, "是否管理员"), "FALSE");

  // Changed elsewhere since the pick: the box follows the account.
  ASSERT_TRUE(db.execute("DROP TRIGGER refuse_staff"));
  // 查询库存 is cleared behind the window while 选择框2 still shows ticked. Two refused clicks then both
  // leave the box on the row's FALSE.
  ASSERT_TRUE(db.execute("UPDATE 登录数据 SET 查询库存=0 WHERE ID=?", {SqlValue::number(id)}));
  ASSERT_TRUE(db.execute(refuse));
  ASSERT_TRUE(w->ui.选择框2->isChecked());
  clickBox(w->ui.选择框2);
  clickBox(w->ui.选择框2);
  EXPECT_FALSE(w->ui.选择框2->isChecked());
  EXPECT_EQ(staffColumn(id, "查询库存"), "FALSE");

  // The account deleted meanwhile: nothing is written and the box shows what it showed.
  ASSERT_TRUE(db.execute("DROP TRIGGER refuse_staff"));
  // With the account deleted the write matches no row. The box stays unticked and only the seed
  // account remains, so nothing is inserted.
  ASSERT_TRUE(db.execute("DELETE FROM 登录数据 WHERE ID=?", {SqlValue::number(id)}));
  clickBox(w->ui.选择框9);
  EXPECT_FALSE(w->ui.选择框9->isChecked());
  EXPECT_EQ(scalar("SELECT count(*) FROM 登录数据"), "1");
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StaffWindow, PressesOnDisabledBoxesWriteNothing) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6");
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Before a pick every box is disabled. After picking the seed account, its disabled 选择框14 stays
  // ticked, and neither account's columns change.
  clickBox(w->ui.选择框1);  // nothing picked yet
  pickItem(w->ui.组合框1, QString::fromUtf8("admin  系统管理员"));
  clickBox(w->ui.选择框14);
  EXPECT_EQ(staffColumn("1", "是否管理员"), "TRUE");
  EXPECT_EQ(staffColumn(id, "新增修改库存"), "FALSE");
  EXPECT_TRUE(w->ui.选择框14->isChecked());
}

TEST_F(StaffWindow, DeleteAsksAndOnlyYesDeletes) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6");
  // Each round uses a fresh window. No keeps both accounts and leaves the window open, to be
  // closed by hand. Yes deletes the account, reports success and closes the window.
  for (const int answer : {AnswerNo, AnswerYes}) {
    messages->shown.clear();
    工号设置窗口* w = open();
    ASSERT_NE(w, nullptr);
    pickItem(w->ui.组合框1, QString::fromUtf8("1001  张三"));
    messages->answer(answer);
    w->ui.按钮2->click();
    const QString question = QString::fromUtf8("是否删除该工号信息？");
    if (answer == AnswerNo) {
      expectMessages({{question, MessageIcon::Question}});
      EXPECT_EQ(storedAccounts(), (QStringList{"admin", "1001"}));
      EXPECT_TRUE(isOpen(w));
      w->close();
    } else {
      expectMessages({{question, MessageIcon::Question}, {QString::fromUtf8("删除成功"), Plain}});
      EXPECT_EQ(storedAccounts(), QStringList{"admin"});
      EXPECT_FALSE(isOpen(w));
    }
    // The question offers Yes and No in both rounds.
    EXPECT_EQ(messages->shown.first().buttons, MessageButtons::YesNo);
  }
  工号设置窗口* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(itemTexts(again->ui.组合框1), QStringList{QString::fromUtf8("admin  系统管理员")});
  // A deleted ID reads back as an empty account.
  EXPECT_EQ(staffColumn(id, "账号"), "");
}

TEST_F(StaffWindow, FailedDeleteSaysSoAndStaysOpen) {
  addStaff("1001", QString::fromUtf8("张三"), "secret6");
  工号设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  pickItem(w->ui.组合框1, QString::fromUtf8("1001  张三"));
  // With ctx->db closed the delete fails after a Yes. The error follows the question, the window
  // stays open and the account list is unchanged.
  ctx->db.close();
  messages->answer(AnswerYes);
  w->ui.按钮2->click();
  expectMessages({{QString::fromUtf8("是否删除该工号信息？"), MessageIcon::Question},
                  {QString::fromUtf8("未知原因，删除失败，请稍后重试"), Error}});
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(storedAccounts(), (QStringList{"admin", "1001"}));
}

TEST_F(StaffWindow, ButtonsHandOverAndClose) {
  const QString id = addStaff("1001", QString::fromUtf8("张三"), "secret6");
  struct Case {
    QPushButton* Ui::工号设置窗口::*button;
    const char* pick;
    const char* opens;
  };
  // The new-account button works with or without a pick, and the password button with either
  // account. Each click must leave exactly this window and the new one registered, with the new
  // one non-modal and this one closed.
  const Case cases[] = {
      {&Ui::工号设置窗口::按钮1, nullptr, "新建工号窗口"},
      {&Ui::工号设置窗口::按钮1, "1001  张三", "新建工号窗口"},
      {&Ui::工号设置窗口::按钮3, "admin  系统管理员", "修改密码窗口"},
      {&Ui::工号设置窗口::按钮3, "1001  张三", "修改密码窗口"},
  };
  for (const Case& c : cases) {
    // Cleared so that last() is the window this click opened.
    windows->opened.clear();
    工号设置窗口* w = open();
    ASSERT_NE(w, nullptr);
    if (c.pick) pickItem(w->ui.组合框1, QString::fromUtf8(c.pick));
    (w->ui.*c.button)->click();
    ASSERT_EQ(windows->names(), (QStringList{"工号设置窗口", QString::fromUtf8(c.opens)})) << c.opens;
    EXPECT_FALSE(windows->opened.last().modal);
    EXPECT_FALSE(isOpen(w));
    FormWindow* opened = windows->window(QString::fromUtf8(c.opens));
    ASSERT_NE(opened, nullptr);
    opened->close();
  }
  // The last pick outlives the window.
  EXPECT_EQ(ctx->selectedStaffId, id);
  EXPECT_TRUE(messages->shown.isEmpty());
}

}  // namespace
