/*
 * Checks the four menus of the main window and the checks each item runs before opening its
 * window. Items may need a permission column in the staff table, the administrator flag, or a
 * member card (redemption), and the settings menu is for administrators only. The same file checks
 * releasing and taking back the function keys through the hotkey layer. MainMenus opens the window
 * with window building on, then turns building off, so select records only which window a check
 * asked for and which message it showed. The Gates table drives both permission tests.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "app/hotkeys.h"
#include "app/main_window.h"
#include "platform/hotkeys.h"
#include "support/app_fixture.h"

namespace {

// Shown when a permission column is missing; the longer text is shown where the administrator flag
// is also needed.
const QString NoPermission = QString::fromUtf8("对不起，你没有权限操作该项目");
const QString AdminOnly = QString::fromUtf8("对不起，你没有权限操作该项目，该项目需要开通管理员功能才能使用");

class MainMenus : public AppTest {
 protected:
  // Building is on only while the main window opens. It is then switched off and the list cleared,
  // so later checks see only what the menu items asked for.
  主窗口* openAs(const QString& account) {
    logInAs(account);
    windows->buildWindows = true;
    主窗口* w = openMainWindow();
    // These tests look at the gates' decisions, not at the windows behind them.
    windows->buildWindows = false;
    windows->opened.clear();
    return w;
  }
  // Any name other than the first three maps to the settings menu.
  QMenu* menuOf(主窗口* w, const char* name) {
    const QString n = QString::fromUtf8(name);
    if (n == "库存管理") return &w->库存管理;
    if (n == "销售管理") return &w->销售管理;
    if (n == "会员管理") return &w->会员管理;
    return &w->系统设置;
  }
  QStringList itemsOf(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
  }
  // Selects an item; returns the window it opened ("" for none) and the message it showed.
  std::pair<QString, QString> select(主窗口* w, const char* menu, const char* item) {
    // Both lists are cleared first, so the result belongs to this one selection.
    windows->opened.clear();
    messages->shown.clear();
    for (QAction* a : menuOf(w, menu)->actions())
      if (a->text() == QString::fromUtf8(item)) a->trigger();
    EXPECT_LE(windows->opened.size(), 1);
    EXPECT_LE(messages->shown.size(), 1);
    for (const OpenedWindow& o : windows->opened) EXPECT_TRUE(o.modal);
    // An empty QString means no window opened; lastText gives the message, compared against ""
    // when none was shown.
    return {windows->opened.isEmpty() ? QString() : windows->opened.first().name, messages->lastText()};
  }
};

TEST_F(MainMenus, HoldTheirItemsInOrder) {
  主窗口* w = openAs("admin");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(itemsOf(&w->库存管理), (QStringList{"新增/修改商品", "查询库存", "调拨出库", "查询调拨出库"}));
  EXPECT_EQ(itemsOf(&w->销售管理), (QStringList{"选购商品", "购物车付款", "查询销售", "零售退换货", "商品优惠折扣"}));
  EXPECT_EQ(itemsOf(&w->会员管理), (QStringList{"新建会员", "查询会员", "会员信息", "会员兑换", "兑换查询",
                                                 "会员积分充值", "会员积分充值查询"}));
  EXPECT_EQ(itemsOf(&w->系统设置), (QStringList{"综合设置", "工号设置", "意见反馈", "数据库备份教程",
                                                 "打开第一数据路径 ( 搜索lanhe.key )"}));
}

struct Gate {
  const char* menu;
  const char* item;
  // The column name can differ from the item text, as in the retail return item.
  const char* column;  // the permission it needs, nullptr for none
  const char* window;
};

// These 14 items open a window of their own; goods editing, redemption and the settings items are
// checked separately because they have other conditions.
const Gate Gates[] = {
    {"库存管理", "查询库存", "查询库存", "查询库存窗口"},
    {"库存管理", "调拨出库", "调拨出库", "调拨出库窗口"},
    {"库存管理", "查询调拨出库", nullptr, "查询调拨出库窗口"},
    {"销售管理", "选购商品", nullptr, "选购商品窗口"},
    {"销售管理", "购物车付款", nullptr, "购物车付款窗口"},
    {"销售管理", "查询销售", "查询销售", "查询销售窗口"},
    {"销售管理", "零售退换货", "零售退货", "零售退换货窗口"},
    {"销售管理", "商品优惠折扣", "商品折扣", "商品优惠折扣窗口"},
    {"会员管理", "新建会员", "新建会员", "新建会员窗口"},
    {"会员管理", "查询会员", "查看会员", "查询会员窗口"},
    {"会员管理", "会员信息", nullptr, "会员信息窗口"},
    {"会员管理", "兑换查询", nullptr, "兑换查询窗口"},
    {"会员管理", "会员积分充值", "会员积分充值", "会员积分充值窗口"},
    {"会员管理", "会员积分充值查询", "查看会员积分充值", "会员积分充值查询窗口"},
};

TEST_F(MainMenus, GatesFollowThePermissionColumns) {
  QStringList all;
  for (const Gate& g : Gates)
    if (g.column) all << QString::fromUtf8(g.column);
  addStaff("2001", QString::fromUtf8("无权限"), "secret6");
  // 2001 has no permission columns and 2002 has every column used below; admin is expected to pass
  // every check.
  addStaff("2002", QString::fromUtf8("全权限"), "secret6", all);
  for (const char* account : {"admin", "2001", "2002"}) {
    主窗口* w = openAs(account);
    ASSERT_NE(w, nullptr);
    const bool granted = QString(account) != "2001";
    for (const Gate& g : Gates) {
      const auto [opened, message] = select(w, g.menu, g.item);
      if (!g.column || granted) {
        EXPECT_EQ(opened, QString::fromUtf8(g.window)) << account << " " << g.item;
        EXPECT_EQ(message, "") << account << " " << g.item;
      } else {
        EXPECT_EQ(opened, "") << account << " " << g.item;
        EXPECT_EQ(message, NoPermission) << account << " " << g.item;
        // Refusals carry the error icon.
        EXPECT_EQ(messages->shown.last().icon, MessageIcon::Error);
      }
    }
    delete w;
  }
}

TEST_F(MainMenus, EachGateReadsItsOwnColumn) {
  for (const Gate& g : Gates) {
    if (!g.column) continue;
    // The account is "30" followed by the gate's index: index 0 gives 300 and index 13 gives 3013.
    const QString account = QStringLiteral("30%1").arg(&g - Gates);
    addStaff(account, QString::fromUtf8("单项"), "secret6", {QString::fromUtf8(g.column)});
    主窗口* w = openAs(account);
    for (const Gate& other : Gates) {
      if (!other.column) continue;
      const auto [opened, message] = select(w, other.menu, other.item);
      // Only the item whose column was granted may open.
      EXPECT_EQ(opened.isEmpty(), &other != &g) << g.column << " / " << other.item;
    }
    delete w;
  }
}

TEST_F(MainMenus, FlagSwitchedOnDuringTheRunCountsAtTheNextSelection) {
  const QString id = addStaff("2003", QString::fromUtf8("张三"), "secret6");
  主窗口* w = openAs("2003");
  EXPECT_EQ(select(w, "销售管理", "查询销售").second, NoPermission);
  // The flag is read again at each selection, so the same open window now lets the item through.
  ASSERT_TRUE(db.execute("UPDATE 登录数据 SET 查询销售=1 WHERE ID=?", {SqlValue::number(id)}));
  EXPECT_EQ(select(w, "销售管理", "查询销售").first, QString::fromUtf8("查询销售窗口"));
  // A deleted account finds no row and is refused.
  ASSERT_TRUE(db.execute("DELETE FROM 登录数据 WHERE ID=?", {SqlValue::number(id)}));
  EXPECT_EQ(select(w, "销售管理", "查询销售").second, NoPermission);
}

// Goods editing needs both the column and the administrator flag. 2004 has only the column, 2005
// (inserted directly) only the flag, and both get the administrator text.
TEST_F(MainMenus, GoodsEditingNeedsTheFlagAndTheAdministrator) {
  addStaff("2004", QString::fromUtf8("有权限非管理员"), "secret6", {"新增修改库存"});
  ASSERT_TRUE(db.execute("INSERT INTO 登录数据 (账号, 员工姓名, 是否管理员) VALUES ('2005', '管理员无权限', 1)"));
  const std::pair<const char*, bool> cases[] = {{"admin", true}, {"2004", false}, {"2005", false}};
  for (const auto& [account, opens] : cases) {
    主窗口* w = openAs(account);
    const auto [opened, message] = select(w, "库存管理", "新增/修改商品");
    EXPECT_EQ(opened, opens ? QString::fromUtf8("新增修改商品窗口") : QString()) << account;
    EXPECT_EQ(message, opens ? QString() : AdminOnly) << account;
    delete w;
  }
}

TEST_F(MainMenus, RedemptionNeedsAMemberBeforeAnyPermission) {
  addStaff("2006", QString::fromUtf8("无权限"), "secret6");
  主窗口* w = openAs("2006");
  // With no member card, the card message comes before any permission check, even for staff
  // without permission.
  EXPECT_EQ(select(w, "会员管理", "会员兑换"), std::make_pair(QString(), QString::fromUtf8("请输入会员卡号才能使用积分兑换功能")));
  w->ui.标签EX12->setText("M001");
  EXPECT_EQ(select(w, "会员管理", "会员兑换").second, NoPermission);
  delete w;
  w = openAs("admin");
  w->ui.标签EX12->setText("M001");
  EXPECT_EQ(select(w, "会员管理", "会员兑换").first, QString::fromUtf8("会员兑换窗口"));
}

TEST_F(MainMenus, SettingsMenuIsForAdministratorsOnly) {
  addStaff("2007", QString::fromUtf8("店员"), "secret6");
  主窗口* w = openAs("2007");
  messages->shown.clear();
  // For staff who are not administrators, the header button shows the refusal and the menu stays
  // hidden.
  w->ui.超级按钮EX4->click();
  EXPECT_EQ(messages->texts(), QStringList{AdminOnly});
  EXPECT_FALSE(w->系统设置.isVisible());
  delete w;

  w = openAs("admin");
  messages->shown.clear();
  w->ui.超级按钮EX4->click();
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(w->系统设置.isVisible());
  // The menu is hidden before the item selections.
  w->系统设置.hide();
  EXPECT_EQ(select(w, "系统设置", "综合设置").first, QString::fromUtf8("综合设置窗口"));
  EXPECT_EQ(select(w, "系统设置", "工号设置").first, QString::fromUtf8("工号设置窗口"));
}

TEST_F(MainMenus, SettingsItemsThatOpenNoWindow) {
  writeSettings({"feedbackAccount=800123", "dataDirectory=" + path("shopdata"), "backupDirectory=" + path("copies")});
  ctx->settings = settings;
  // The data file is copied into the configured data folder.
  copyFreshDataFile(path("shopdata/lanhe.key"));
  主窗口* w = openAs("admin");
  ASSERT_NE(w, nullptr);
  select(w, "系统设置", "意见反馈");
  select(w, "系统设置", "打开第一数据路径 ( 搜索lanhe.key )");
  ASSERT_EQ(shell->opened.size(), 2);
  // The feedback item opens a URL built from feedbackAccount; the string check also proves the
  // query is kept exactly as written.
  EXPECT_EQ(shell->opened[0], QUrl("tencent://AddContact/?fromId=50&fromSubId=1&subcmd=all&uin=800123"));
  EXPECT_TRUE(shell->opened[0].toString().endsWith("?fromId=50&fromSubId=1&subcmd=all&uin=800123"));
  // The data-path item opens the data folder itself, not the file.
  EXPECT_EQ(shell->opened[1], QUrl::fromLocalFile(path("shopdata")));

  select(w, "系统设置", "数据库备份教程");
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
  EXPECT_EQ(messages->shown[0].title, QString::fromUtf8("信息："));
  // The text names both folders from the settings, each followed by a slash.
  EXPECT_EQ(messages->shown[0].text,
            QString::fromUtf8("本软件数据库名为：lanhe.key，以保险为前提设置了前后2个数据\r\n第一个在 ") + path("shopdata") +
                "/\r\n" + QString::fromUtf8("第二个自动创建到") + path("copies") + "/\r\n" +
                QString::fromUtf8("第一个为本次关闭软件时的数据，第二个为上次关闭软件时的数据\r\n"
                                  "如需安装系统请注意一定要手动备份第一数据！！！"));
  EXPECT_TRUE(windows->opened.isEmpty());
}

class HotkeyRelease : public AppTest {};

TEST_F(HotkeyRelease, ReleasedKeyIsTakenBackUnderANewId) {
  logInAs("admin");
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  windows->buildWindows = false;
  windows->opened.clear();
  QObject window;
  releaseMainHotkey(*ctx, MainHotkey::F8, &window);
  // While released, the key keeps its old ID but no longer fires, and the other keys still work.
  EXPECT_EQ(ctx->hotkeys.f8, 33002);  // keeps the old id while released
  EXPECT_FALSE(ctx->hotkeyLayer().press(Qt::Key_F8));
  EXPECT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F4));  // the others stay
  takeBackMainHotkey(*ctx, MainHotkey::F8, &window);
  // Taking it back registers it again under the next unused number, 33007, after the six first
  // IDs.
  EXPECT_EQ(ctx->hotkeys.f8, 33007);
  EXPECT_TRUE(ctx->hotkeyLayer().press(Qt::Key_F8));
  // F4's window from the earlier press, then F8's.
  EXPECT_EQ(windows->names(), (QStringList{"购物车付款窗口", "会员信息窗口"}));

  releaseAllMainHotkeys(*ctx, &window);
  for (int key : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F8, Qt::Key_F9})
    EXPECT_FALSE(ctx->hotkeyLayer().press(key));
  takeBackAllMainHotkeys(*ctx, &window);
  const HotkeyIds& k = ctx->hotkeys;
  // Taking them all back hands out 33008 to 33013 in the original registration order.
  EXPECT_EQ(QList<int>({k.f3, k.f8, k.f4, k.f1, k.f5, k.f9}), QList<int>({33008, 33009, 33010, 33011, 33012, 33013}));
}

TEST_F(HotkeyRelease, AKeyAlreadyHeldIsRefusedButUsesItsNumber) {
  HotkeyLayer& layer = ctx->hotkeyLayer();
  QWidget window;
  QList<int> seen;
  auto sink = [&](int id) { seen << id; };
  EXPECT_EQ(layer.registerHotkey(&window, sink, 0, Qt::Key_F2), 33001);
  // A refused registration returns 0, yet it uses up a number: the two refusals take 33002 and
  // 33003, so F7 gets 33004.
  EXPECT_EQ(layer.registerHotkey(&window, sink, 0, Qt::Key_F2), 0);
  EXPECT_EQ(layer.registerHotkey(&window, sink, Qt::ShiftModifier, Qt::Key_F6), 0);
  EXPECT_EQ(layer.registerHotkey(&window, sink, 0, Qt::Key_F7), 33004);
  EXPECT_TRUE(layer.press(Qt::Key_F2));
  EXPECT_FALSE(layer.press(Qt::Key_F6));
  EXPECT_EQ(seen, QList<int>{33001});
  // After unregistering, F2 no longer reaches the sink.
  layer.unregisterHotkey(&window, 33001);
  EXPECT_FALSE(layer.press(Qt::Key_F2));
}

}  // namespace
