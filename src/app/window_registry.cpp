#include "app/window_registry.h"

#include "app/app_context.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "manage/new_staff_window.h"
#include "manage/password_window.h"
#include "manage/settings_window.h"
#include "manage/staff_window.h"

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
}
