/*
 * Tests 综合设置窗口 against the 综合设置 row with 编号=1. The window loads the shop name, the points rate and
 * three switches from that row. 按钮EX1 saves the name and 按钮EX3 saves the rate, each answering with
 * a message. Each switch writes its own column when a click is released and shows no message.
 * Storage is broken on purpose in some tests, by a trigger that aborts every update, by deleting
 * the row or by closing ctx->db. These show what each box then displays and that the stored value
 * does not change.
 */
#include <QGroupBox>

#include "manage/settings_window.h"
#include "support/window_fixture.h"

namespace {

const MessageIcon Plain = MessageIcon::None;
const MessageIcon Error = MessageIcon::Error;

class SettingsWindow : public WindowTest {
 protected:
  综合设置窗口* open() { return openWindow<综合设置窗口>(QStringLiteral("综合设置窗口")); }
  // The three switch boxes and the columns they stand for.
  static QList<std::pair<QCheckBox*, const char*>> switches(综合设置窗口* w) {
    // Captions and columns differ: 选择框EX1 reads "消费积分" but writes the 开启消费积分 column.
    return {{w->ui.选择框EX1, "开启消费积分"}, {w->ui.选择框EX2, "打印销售小票"}, {w->ui.选择框EX3, "开启商品折扣"}};
  }
  QString setting(const QString& column) {
    // The column name is quoted as an identifier and spliced into the query, and only the fixed
    // names used in these tests are passed. Switch columns read back as "TRUE" or "FALSE".
    return scalar(QStringLiteral("SELECT \"%1\" FROM 综合设置 WHERE 编号=1").arg(column));
  }
};

TEST_F(SettingsWindow, ShowsTheSeedSettingsInItsThreeGroups) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(386, 313));
  EXPECT_EQ(w->windowTitle(), ProgramName);
  const std::pair<QGroupBox*, const char*> groups[] = {
      {w->ui.分组框EX1, "店铺名称设置"}, {w->ui.分组框EX4, "会员积分设置"}, {w->ui.分组框EX2, "软件设置"}};
  for (const auto& [group, title] : groups) EXPECT_EQ(group->title(), QString::fromUtf8(title));
  // Vertical positions fix the on-screen order: shop name group, then points group, then software
  // group.
  EXPECT_LT(w->ui.分组框EX1->y(), w->ui.分组框EX4->y());
  EXPECT_LT(w->ui.分组框EX4->y(), w->ui.分组框EX2->y());
  const std::pair<QWidget*, const char*> captions[] = {
      {w->ui.标签EX1, "店铺名称："}, {w->ui.按钮EX1, "确定"},         {w->ui.标签EX3, "消费："},
      {w->ui.标签EX4, "="},          {w->ui.标签EX5, "1积分"},        {w->ui.按钮EX3, "确认修改"},
      {w->ui.选择框EX1, "消费积分"}, {w->ui.选择框EX2, "打印销售小票"}, {w->ui.选择框EX3, "开启商品折扣"},
      {w->ui.标签EX2, "注：建议打印机型号   芯烨XP-58IIH"},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(caption)) << caption;
  EXPECT_EQ(w->ui.编辑框EX1->text(), QString::fromUtf8("柏川鸣零售终端销售软件"));
  // The seed row has all three switches on and a rate of 110.
  EXPECT_TRUE(w->ui.选择框EX1->isChecked());
  EXPECT_TRUE(w->ui.选择框EX2->isChecked());
  EXPECT_TRUE(w->ui.选择框EX3->isChecked());
  EXPECT_EQ(w->ui.编辑框EX3->text(), "110");
  // Opening the window shows no message.
  EXPECT_TRUE(messages->shown.isEmpty());
  savePicture(w, "settings_window");
}

TEST_F(SettingsWindow, ShopNameIsStoredUpToThirtyBytes) {
  // Fifteen Chinese characters at 2 bytes each make exactly 30 bytes, per the refusal message.
  // Adding one ASCII letter makes 31, which is refused.
  const QString fifteenChinese = QString::fromUtf8("一二三四五六七八九十甲乙丙丁戊");
  const QString seed = QString::fromUtf8("柏川鸣零售终端销售软件");
  struct Case {
    QString typed;
    QString message;
    MessageIcon icon;
    QString stored;
  };
  // A refused name leaves the row with the value stored by the row before it, so after 31 x's the
  // row still holds 30 x's, while the box keeps the typed text. The empty name is accepted and
  // stored as "".
  const Case cases[] = {
      {fifteenChinese, "店铺名字信息更新成功", Plain, fifteenChinese},
      {fifteenChinese + "a", "店铺名字不能超过30个字节，一个汉字为2字节", Error, fifteenChinese},
      {QString(30, QLatin1Char('x')), "店铺名字信息更新成功", Plain, QString(30, QLatin1Char('x'))},
      {QString(31, QLatin1Char('x')), "店铺名字不能超过30个字节，一个汉字为2字节", Error, QString(30, QLatin1Char('x'))},
      {"", "店铺名字信息更新成功", Plain, ""},
      {seed, "店铺名字信息更新成功", Plain, seed},
      {"O'Neil\"s; DROP TABLE 综合设置", "店铺名字信息更新成功", Plain, "O'Neil\"s; DROP TABLE 综合设置"},
  };
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    messages->shown.clear();
    w->ui.编辑框EX1->setText(c.typed);
    w->ui.按钮EX1->click();
    expectMessages({{c.message, c.icon}});
    EXPECT_EQ(setting("店铺名字"), c.stored) << c.typed.toStdString();
    EXPECT_EQ(w->ui.编辑框EX1->text(), c.typed);
  }
  // Checked after every case, including the name with quotes and a semicolon: the column still
  // holds text.
  EXPECT_EQ(scalar("SELECT typeof(店铺名字) FROM 综合设置 WHERE 编号=1"), "text");
}

TEST_F(SettingsWindow, PointsRateMustBeAWholeNumber) {
  struct Case {
    const char* typed;
    const char* message;
    MessageIcon icon;
    const char* stored;
  };
  // Zero and negative whole numbers are stored. Letters, an empty box, a decimal and trailing SQL
  // text all get the failure message and leave the last good value, -5, in place.
  const Case cases[] = {
      {"0", "会员消费积分设置信息更新成功", Plain, "0"},
      {"-5", "会员消费积分设置信息更新成功", Plain, "-5"},
      {"abc", "未知原因，更新失败请稍后再试", Error, "-5"},
      {"", "未知原因，更新失败请稍后再试", Error, "-5"},
      {"1.5", "未知原因，更新失败请稍后再试", Error, "-5"},
      {"5 OR 1=1", "未知原因，更新失败请稍后再试", Error, "-5"},
      {"200", "会员消费积分设置信息更新成功", Plain, "200"},
      // Blanks around the number are no part of it.
      {" 120", "会员消费积分设置信息更新成功", Plain, "120"},
      {"130 ", "会员消费积分设置信息更新成功", Plain, "130"},
  };
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    messages->shown.clear();
    w->ui.编辑框EX3->setText(QString::fromUtf8(c.typed));
    w->ui.按钮EX3->click();
    expectMessages({{QString::fromUtf8(c.message), c.icon}});
    EXPECT_EQ(setting("会员积分设置"), c.stored) << c.typed;
  }
}

TEST_F(SettingsWindow, EachSwitchStoresWhatItsClickShows) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  // Each switch starts ticked from the seed. Its press writes nothing, its release unticks it and
  // stores FALSE, and a full click ticks it and stores TRUE again.
  for (const auto& [box, column] : switches(w)) {
    // The button going down changes nothing yet; the click's release does.
    pressBox(box);
    EXPECT_EQ(setting(QString::fromUtf8(column)), "TRUE") << column;
    EXPECT_TRUE(box->isChecked()) << column;
    releaseBox(box);
    EXPECT_FALSE(box->isChecked()) << column;
    EXPECT_EQ(setting(QString::fromUtf8(column)), "FALSE") << column;
    clickBox(box);
    EXPECT_TRUE(box->isChecked()) << column;
    EXPECT_EQ(setting(QString::fromUtf8(column)), "TRUE") << column;
  }
  // One switch off: only its own column changes.
  clickBox(w->ui.选择框EX2);
  EXPECT_EQ(setting("开启消费积分"), "TRUE");
  EXPECT_EQ(setting("打印销售小票"), "FALSE");
  EXPECT_EQ(setting("开启商品折扣"), "TRUE");
  // Switches never show a message.
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(SettingsWindow, WhateverTheHandDoesTheRowHoldsWhatTheBoxShows) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  for (const auto& [box, column] : switches(w)) {
    // act returns whether the gesture could be made on the box, and changesTheBox says whether it
    // should toggle the box. Whatever happens, the column must afterwards match what the box
    // shows.
    for (const BoxGesture& gesture : boxGestures()) {
      const bool before = box->isChecked();
      // Every switch has room beside its caption, where a press does nothing.
      ASSERT_TRUE(gesture.act(box)) << column << ": " << gesture.name;
      EXPECT_EQ(box->isChecked(), gesture.changesTheBox ? !before : before) << column << ": " << gesture.name;
      EXPECT_EQ(setting(QString::fromUtf8(column)), box->isChecked() ? "TRUE" : "FALSE")
          << column << ": " << gesture.name;
    }
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(SettingsWindow, ASwitchThatCannotBeStoredShowsWhatTheRowHolds) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  // The trigger aborts every UPDATE on 综合设置, so the click's write fails. 选择框EX2 then shows the
  // row's TRUE rather than the unticked state the click made.
  ASSERT_TRUE(db.execute("CREATE TRIGGER refuse_settings BEFORE UPDATE ON 综合设置 BEGIN SELECT RAISE(ABORT, 'no'); END"));
  clickBox(w->ui.选择框EX2);
  EXPECT_TRUE(w->ui.选择框EX2->isChecked());
  EXPECT_EQ(setting("打印销售小票"), "TRUE");

  // Changed elsewhere since the window opened: the box follows the row, not its own last state.
  ASSERT_TRUE(db.execute("DROP TRIGGER refuse_settings"));
  // The row is set to 0 behind the window's back while 选择框EX3 still shows ticked.
  ASSERT_TRUE(db.execute("UPDATE 综合设置 SET 开启商品折扣=0 WHERE 编号=1"));
  ASSERT_TRUE(db.execute("CREATE TRIGGER refuse_settings BEFORE UPDATE ON 综合设置 BEGIN SELECT RAISE(ABORT, 'no'); END"));
  ASSERT_TRUE(w->ui.选择框EX3->isChecked());
  // First click: the box unticks and the write fails, which matches the row's FALSE. Second click:
  // the box ticks and the write fails again, so the box drops back to the row's FALSE.
  clickBox(w->ui.选择框EX3);
  clickBox(w->ui.选择框EX3);
  EXPECT_FALSE(w->ui.选择框EX3->isChecked());
  EXPECT_EQ(setting("开启商品折扣"), "FALSE");

  // Without a row nothing can be stored, and the box stays unticked as the window showed it.
  ASSERT_TRUE(db.execute("DELETE FROM 综合设置"));
  // The first click unticks the seed-ticked box. The second would tick it, but with no row it
  // stays unticked.
  for (int click = 0; click < 2; ++click) {
    clickBox(w->ui.选择框EX1);
    EXPECT_FALSE(w->ui.选择框EX1->isChecked()) << click;
  }

  // With the data file gone the box goes back to what it showed before the click.
  ctx->db.close();
  clickBox(w->ui.选择框EX1);
  EXPECT_FALSE(w->ui.选择框EX1->isChecked());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(SettingsWindow, DoubleClickStoresBothToggles) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  QCheckBox* box = w->ui.选择框EX3;
  const QPoint at = tickSquare(box);
  // The second press of a double click arrives as its own event type and toggles the box again.
  sendMouse(box, QEvent::MouseButtonPress, at);
  sendMouse(box, QEvent::MouseButtonRelease, at);
  sendMouse(box, QEvent::MouseButtonDblClick, at);
  sendMouse(box, QEvent::MouseButtonRelease, at);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(setting("开启商品折扣"), "TRUE");
}

TEST_F(SettingsWindow, OnlyTheLeftButtonStoresASwitch) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  const QPoint at(5, w->ui.选择框EX1->height() / 2);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(at), QPointF(w->ui.选择框EX1->mapToGlobal(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w->ui.选择框EX1, &right);
  EXPECT_EQ(setting("开启消费积分"), "TRUE");
  // Ticking from code, with no mouse release, must not write the column either.
  w->ui.选择框EX1->setChecked(false);
  EXPECT_EQ(setting("开启消费积分"), "TRUE");
}

TEST_F(SettingsWindow, WithoutTheSettingsRowEverythingIsEmptyAndSavesMatchNothing) {
  // With the row deleted before opening, every field is empty and every box is unticked. Both
  // saves still report success although their UPDATE matches nothing, so the table stays empty.
  ASSERT_TRUE(db.execute("DELETE FROM 综合设置"));
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ui.编辑框EX1->text(), "");
  EXPECT_EQ(w->ui.编辑框EX3->text(), "");
  for (QCheckBox* box : {w->ui.选择框EX1, w->ui.选择框EX2, w->ui.选择框EX3}) EXPECT_FALSE(box->isChecked());
  w->ui.编辑框EX1->setText(QString::fromUtf8("新店"));
  w->ui.按钮EX1->click();
  w->ui.编辑框EX3->setText("100");
  w->ui.按钮EX3->click();
  expectMessages({{QString::fromUtf8("店铺名字信息更新成功"), Plain}, {QString::fromUtf8("会员消费积分设置信息更新成功"), Plain}});
  EXPECT_EQ(scalar("SELECT 店铺名字 FROM 综合设置"), "");
}

TEST_F(SettingsWindow, EscClosesWithoutStoring) {
  综合设置窗口* w = open();
  ASSERT_NE(w, nullptr);
  w->ui.编辑框EX1->setText(QString::fromUtf8("别的店"));
  // Escape in the name box closes the window before any save, so the typed name never reaches the
  // row.
  pressKey(w->ui.编辑框EX1, Qt::Key_Escape);
  EXPECT_EQ(windows->window(QStringLiteral("综合设置窗口")), nullptr);
  EXPECT_EQ(setting("店铺名字"), QString::fromUtf8("柏川鸣零售终端销售软件"));
}

}  // namespace
