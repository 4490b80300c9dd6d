/*
 * Fills ctx.windowFactories with one factory per window name, so ctx.windows().open can build any
 * window from its name string alone. registerWindows must run before the first open, as main calls
 * it before opening 登录窗口; each factory makes a new window with the given context and parent on
 * every call.
 */
#include "app/window_registry.h"

#include "runtime/app_context.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "members/member_info_window.h"
#include "members/member_query_window.h"
#include "members/new_member_window.h"
#include "members/recharge_query_window.h"
#include "members/recharge_window.h"
#include "members/redemption_query_window.h"
#include "members/redemption_window.h"
#include "manage/new_staff_window.h"
#include "manage/password_window.h"
#include "manage/settings_window.h"
#include "manage/staff_window.h"
#include "pos/payment_window.h"
#include "pos/add_discount_window.h"
#include "pos/choose_goods_window.h"
#include "pos/discount_picker_window.h"
#include "pos/discount_presets_window.h"
#include "pos/returns_window.h"
#include "pos/sales_query_window.h"
#include "stock/transfer_out_window.h"
#include "stock/transfer_query_window.h"
#include "stock/stock_query_window.h"
#include "stock/goods_search_window.h"
#include "stock/goods_window.h"

namespace {

// Window needs a constructor taking (AppContext&, QWidget*), as 登录窗口 and 主窗口 have.
template <typename Window>
void add(AppContext& ctx, const QString& name) {
  // Assignment replaces any factory already under the name, so adding a name twice keeps the last
  // type; the lambda captures nothing and holds no state.
  ctx.windowFactories[name] = [](AppContext& c, QWidget* parent) -> FormWindow* { return new Window(c, parent); };
}

}  // namespace

// Each name here must be the exact string the windows and menus pass to open; a name spelled
// differently there finds no factory.
void registerWindows(AppContext& ctx) {
  add<登录窗口>(ctx, QStringLiteral("登录窗口"));
  add<主窗口>(ctx, QStringLiteral("主窗口"));
  add<选购商品窗口>(ctx, QStringLiteral("选购商品窗口"));
  add<购物车付款窗口>(ctx, QStringLiteral("购物车付款窗口"));
  add<会员信息窗口>(ctx, QStringLiteral("会员信息窗口"));
  add<新建会员窗口>(ctx, QStringLiteral("新建会员窗口"));
  add<查询会员窗口>(ctx, QStringLiteral("查询会员窗口"));
  add<会员积分充值窗口>(ctx, QStringLiteral("会员积分充值窗口"));
  add<会员积分充值查询窗口>(ctx, QStringLiteral("会员积分充值查询窗口"));
  add<会员兑换窗口>(ctx, QStringLiteral("会员兑换窗口"));
  add<兑换查询窗口>(ctx, QStringLiteral("兑换查询窗口"));
  add<综合设置窗口>(ctx, QStringLiteral("综合设置窗口"));
  add<工号设置窗口>(ctx, QStringLiteral("工号设置窗口"));
  add<新建工号窗口>(ctx, QStringLiteral("新建工号窗口"));
  add<修改密码窗口>(ctx, QStringLiteral("修改密码窗口"));
  add<选择折扣窗口>(ctx, QStringLiteral("选择折扣窗口"));
  add<商品优惠折扣窗口>(ctx, QStringLiteral("商品优惠折扣窗口"));
  add<添加折扣窗口>(ctx, QStringLiteral("添加折扣窗口"));
  add<调拨出库窗口>(ctx, QStringLiteral("调拨出库窗口"));
  add<查询调拨出库窗口>(ctx, QStringLiteral("查询调拨出库窗口"));
  add<查询库存窗口>(ctx, QStringLiteral("查询库存窗口"));
  add<查询销售窗口>(ctx, QStringLiteral("查询销售窗口"));
  add<零售退换货窗口>(ctx, QStringLiteral("零售退换货窗口"));
  add<模糊搜索窗口>(ctx, QStringLiteral("模糊搜索窗口"));
  add<新增修改商品窗口>(ctx, QStringLiteral("新增修改商品窗口"));
}
