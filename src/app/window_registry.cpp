#include "app/window_registry.h"

#include "app/app_context.h"
#include "app/login_window.h"
#include "app/main_window.h"

namespace {

template <typename Window>
void add(AppContext& ctx, const QString& name) {
  ctx.windowFactories[name] = [](AppContext& c, QWidget* parent) -> FormWindow* { return new Window(c, parent); };
}

}  // namespace

void registerWindows(AppContext& ctx) {
  add<登录窗口>(ctx, QStringLiteral("登录窗口"));
  add<主窗口>(ctx, QStringLiteral("主窗口"));
}
