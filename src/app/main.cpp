// Entry routine: the login window is the only window until someone logs in; the program ends
// when no window is left.
#include <QApplication>

#include "runtime/app_context.h"
#include "app/window_registry.h"
#include "platform/settings.h"
#include "runtime/skin.h"
#include "runtime/window_service.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplySkin(app);
  AppContext ctx(AppSettings::load());
  registerWindows(ctx);
  ctx.windows().open(QStringLiteral("登录窗口"), false);
  if (ctx.programEnded()) return ctx.exitCode();
  const int code = QApplication::exec();
  return ctx.programEnded() ? ctx.exitCode() : code;
}
