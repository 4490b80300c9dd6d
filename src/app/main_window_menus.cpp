// The main window's four menus and the permission gates in front of the feature windows.
#include <QCursor>
#include <QDir>
#include <QUrl>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "platform/shell.h"
#include "runtime/window_service.h"

namespace {

// Shown when the staff member's permission column is not TRUE.
const QString NoPermission = QStringLiteral("对不起，你没有权限操作该项目");
// Shown for the settings menu and for goods editing, which also need the administrator flag.
const QString AdminOnly = QStringLiteral("对不起，你没有权限操作该项目，该项目需要开通管理员功能才能使用");
// The configured feedback account is appended to this link before it goes to the shell.
const char* const FeedbackLink = "tencent://AddContact/?fromId=50&fromSubId=1&subcmd=all&uin=";

}  // namespace

// Builds every menu item once; the open and gated helpers return closures that keep the window
// name, and the column, by value, so each action outlives the temporaries it was built from.
void 主窗口::connectMenus() {
  库存管理.setObjectName(QStringLiteral("库存管理"));
  销售管理.setObjectName(QStringLiteral("销售管理"));
  会员管理.setObjectName(QStringLiteral("会员管理"));
  系统设置.setObjectName(QStringLiteral("系统设置"));
  auto open = [this](const QString& window) { return [this, window] { ctx.windows().open(window, true); }; };
  // Gated items read the permission at each click, not when the menu is built.
  auto gated = [this](const QString& column, const QString& window) {
    return [this, column, window] { checkPermission(column, window); };
  };

  // Goods editing has its own gate: the column and the administrator flag must both pass.
  库存管理.addAction(QStringLiteral("新增/修改商品"), this, [this] { openGoodsEditing(); });
  库存管理.addAction(QStringLiteral("查询库存"), this, gated(QStringLiteral("查询库存"), QStringLiteral("查询库存窗口")));
  库存管理.addAction(QStringLiteral("调拨出库"), this, gated(QStringLiteral("调拨出库"), QStringLiteral("调拨出库窗口")));
  // Items built with open ask for no permission.
  库存管理.addAction(QStringLiteral("查询调拨出库"), this, open(QStringLiteral("查询调拨出库窗口")));

  销售管理.addAction(QStringLiteral("选购商品"), this, open(QStringLiteral("选购商品窗口")));
  销售管理.addAction(QStringLiteral("购物车付款"), this, open(QStringLiteral("购物车付款窗口")));
  销售管理.addAction(QStringLiteral("查询销售"), this, gated(QStringLiteral("查询销售"), QStringLiteral("查询销售窗口")));
  // The column need not match the item text: this item reads 零售退货, and 查询会员 below reads 查看会员.
  销售管理.addAction(QStringLiteral("零售退换货"), this,
                     gated(QStringLiteral("零售退货"), QStringLiteral("零售退换货窗口")));
  销售管理.addAction(QStringLiteral("商品优惠折扣"), this,
                     gated(QStringLiteral("商品折扣"), QStringLiteral("商品优惠折扣窗口")));

  会员管理.addAction(QStringLiteral("新建会员"), this, gated(QStringLiteral("新建会员"), QStringLiteral("新建会员窗口")));
  会员管理.addAction(QStringLiteral("查询会员"), this, gated(QStringLiteral("查看会员"), QStringLiteral("查询会员窗口")));
  会员管理.addAction(QStringLiteral("会员信息"), this, open(QStringLiteral("会员信息窗口")));
  // Redemption first needs 标签EX12 filled, then the 积分兑换 column.
  会员管理.addAction(QStringLiteral("会员兑换"), this, [this] { openRedemption(); });
  会员管理.addAction(QStringLiteral("兑换查询"), this, open(QStringLiteral("兑换查询窗口")));
  会员管理.addAction(QStringLiteral("会员积分充值"), this,
                     gated(QStringLiteral("会员积分充值"), QStringLiteral("会员积分充值窗口")));
  会员管理.addAction(QStringLiteral("会员积分充值查询"), this,
                     gated(QStringLiteral("查看会员积分充值"), QStringLiteral("会员积分充值查询窗口")));

  系统设置.addAction(QStringLiteral("综合设置"), this, open(QStringLiteral("综合设置窗口")));
  系统设置.addAction(QStringLiteral("工号设置"), this, open(QStringLiteral("工号设置窗口")));
  系统设置.addAction(QStringLiteral("意见反馈"), this, [this] { openFeedbackLink(); });
  系统设置.addAction(QStringLiteral("数据库备份教程"), this, [this] { showBackupHelp(); });
  系统设置.addAction(QStringLiteral("打开第一数据路径 ( 搜索lanhe.key )"), this, [this] { openDataFolder(); });

  // Only the buttons open the menus: there is no menu bar, so no key reaches 系统设置 past the
  // administrator test.
  connect(ui.超级按钮EX1, &QToolButton::clicked, this, [this] { popupMainMenu(库存管理); });
  connect(ui.超级按钮EX2, &QToolButton::clicked, this, [this] { popupMainMenu(销售管理); });
  connect(ui.超级按钮EX3, &QToolButton::clicked, this, [this] { popupMainMenu(会员管理); });
  connect(ui.超级按钮EX4, &QToolButton::clicked, this, [this] { popupSettingsMenu(); });

  // An open menu holds the mouse, so its button never hears the mouse leave: unless the mouse
  // is back on the button, its highlight goes as the menu closes.
  const std::pair<QToolButton*, QMenu*> headerMenus[] = {
      {ui.超级按钮EX1, &库存管理}, {ui.超级按钮EX2, &销售管理}, {ui.超级按钮EX3, &会员管理}, {ui.超级按钮EX4, &系统设置}};
  for (const auto& [button, menu] : headerMenus)
    connect(menu, &QMenu::aboutToHide, button, [button = button] {
      // Cursor still over the button: the highlight stays, as the hover is real.
      if (button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
      // Clearing the attribute and repainting drops the hover look the button kept while the menu
      // held the mouse.
      button->setAttribute(Qt::WA_UnderMouse, false);
      button->update();
    });
}

// Opens at the cursor, which right after a click is over the button.
void 主窗口::popupMainMenu(QMenu& menu) { menu.popup(QCursor::pos()); }

void 主窗口::popupSettingsMenu() {
  // Any isAdmin other than 1 is refused before the menu appears.
  if (ctx.loggedIn.isAdmin != 1) {
    showError(AdminOnly);
    return;
  }
  popupMainMenu(系统设置);
}

void 主窗口::checkPermission(const QString& column, const QString& window) {
  // The column is one of the fixed permission names above; the staff ID is bound.
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT \"%1\" FROM 登录数据 WHERE ID=?").arg(column),
                              {SqlValue::number(ctx.loggedIn.id)});
  QString value;
  // Every row is read and the last one wins; no row leaves value empty, which is refused.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) value = rs.text(column);
  // Only the exact text TRUE grants; true or 1 do not.
  if (value == QLatin1String("TRUE"))
    ctx.windows().open(window, true);
  else
    showError(NoPermission);
}

void 主窗口::openGoodsEditing() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 新增修改库存 FROM 登录数据 WHERE ID=?"),
                              {SqlValue::number(ctx.loggedIn.id)});
  QString value;
  // Same last-row rule as checkPermission.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) value = rs.text(QStringLiteral("新增修改库存"));
  if (value == QLatin1String("TRUE") && ctx.loggedIn.isAdmin == 1)
    ctx.windows().open(QStringLiteral("新增修改商品窗口"), true);
  else
    showError(AdminOnly);
}

void 主窗口::openRedemption() {
  // An empty 标签EX12 refuses before any query runs.
  if (ui.标签EX12->text().isEmpty()) {
    showError(QStringLiteral("请输入会员卡号才能使用积分兑换功能"));
    return;
  }
  checkPermission(QStringLiteral("积分兑换"), QStringLiteral("会员兑换窗口"));
}

void 主窗口::openFeedbackLink() {
  // The shell opens the link with the configured account appended.
  ctx.shell().open(QUrl(QLatin1String(FeedbackLink) + ctx.settings.feedbackAccount));
}

void 主窗口::showBackupHelp() {
  const QStringList lines = {
      QStringLiteral("本软件数据库名为：lanhe.key，以保险为前提设置了前后2个数据"),
      QStringLiteral("第一个在 ") + QDir::toNativeSeparators(ctx.settings.dataDirectory) + QLatin1Char('/'),
      QStringLiteral("第二个自动创建到") + QDir::toNativeSeparators(ctx.settings.backupDirectory) + QLatin1Char('/'),
      QStringLiteral("第一个为本次关闭软件时的数据，第二个为上次关闭软件时的数据"),
      QStringLiteral("如需安装系统请注意一定要手动备份第一数据！！！"),
  };
  // Lines are joined with CRLF; each directory is shown with native separators and a trailing '/'.
  showInfo(lines.join(QStringLiteral("\r\n")));
}

// Opened as a local-file URL, so the shell shows the folder itself.
void 主窗口::openDataFolder() { ctx.shell().open(QUrl::fromLocalFile(ctx.settings.dataDirectory)); }
