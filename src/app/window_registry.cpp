#include "app/window_registry.h"

#include "app/app_context.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "manage/new_staff_window.h"
#include "manage/password_window.h"
#include "manage/settings_window.h"
#include "manage/staff_window.h"
#include "stock/transfer_out_window.h"
#include "stock/transfer_query_window.h"
#include "stock/stock_query_window.h"
#include "stock/goods_search_window.h"
#include "stock/goods_window.h"

namespace {

template <typename Window>
void add(AppContext& ctx, const QString& name) {
  ctx.windowFactories[name] = [](AppContext& c, QWidget* parent) -> FormWindow* { return new Window(c, parent); };
}

}  // namespace

void registerWindows(AppContext& ctx) {
  add<登录窗口>(ctx, QStringLiteral("登录窗口"));
  add<主窗口>(ctx, QStringLiteral("主窗口"));
  add<综合设置窗口>(ctx, QStringLiteral("综合设置窗口"));
  add<工号设置窗口>(ctx, QStringLiteral("工号设置窗口"));
  add<新建工号窗口>(ctx, QStringLiteral("新建工号窗口"));
  add<修改密码窗口>(ctx, QStringLiteral("修改密码窗口"));
  add<调拨出库窗口>(ctx, QStringLiteral("调拨出库窗口"));
  add<查询调拨出库窗口>(ctx, QStringLiteral("查询调拨出库窗口"));
  add<查询库存窗口>(ctx, QStringLiteral("查询库存窗口"));
  add<模糊搜索窗口>(ctx, QStringLiteral("模糊搜索窗口"));
  add<新增修改商品窗口>(ctx, QStringLiteral("新增修改商品窗口"));
}
