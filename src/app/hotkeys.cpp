#include "app/hotkeys.h"

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "platform/hotkeys.h"

namespace {

constexpr MainHotkey RegistrationOrder[] = {MainHotkey::F3, MainHotkey::F8, MainHotkey::F4,
                                            MainHotkey::F1, MainHotkey::F5, MainHotkey::F9};

int& idOf(AppContext& ctx, MainHotkey key) {
  switch (key) {
    case MainHotkey::F3:
      return ctx.hotkeys.f3;
    case MainHotkey::F8:
      return ctx.hotkeys.f8;
    case MainHotkey::F4:
      return ctx.hotkeys.f4;
    case MainHotkey::F1:
      return ctx.hotkeys.f1;
    case MainHotkey::F5:
      return ctx.hotkeys.f5;
    case MainHotkey::F9:
      break;
  }
  return ctx.hotkeys.f9;
}

int qtKey(MainHotkey key) {
  switch (key) {
    case MainHotkey::F3:
      return Qt::Key_F3;
    case MainHotkey::F8:
      return Qt::Key_F8;
    case MainHotkey::F4:
      return Qt::Key_F4;
    case MainHotkey::F1:
      return Qt::Key_F1;
    case MainHotkey::F5:
      return Qt::Key_F5;
    case MainHotkey::F9:
      break;
  }
  return Qt::Key_F9;
}

}  // namespace

void takeBackMainHotkey(AppContext& ctx, MainHotkey key) {
  // Every key press goes to the main window's dispatcher (the sink of 标签EX6).
  auto sink = [&ctx](int id) {
    if (ctx.mainWindow) ctx.mainWindow->dispatchHotkey(id);
  };
  idOf(ctx, key) = ctx.hotkeyLayer().registerHotkey(ctx.mainWindow, sink, 0, qtKey(key));
}

void registerMainHotkeys(AppContext& ctx) {
  for (MainHotkey key : RegistrationOrder) takeBackMainHotkey(ctx, key);
}

void releaseMainHotkey(AppContext& ctx, MainHotkey key) {
  ctx.hotkeyLayer().unregisterHotkey(ctx.mainWindow, idOf(ctx, key));
}

void releaseAllMainHotkeys(AppContext& ctx) {
  for (MainHotkey key : RegistrationOrder) releaseMainHotkey(ctx, key);
}
