/*
 * Keeps the six main-window function keys registered with the hotkey layer while tracking which
 * open windows have asked for each key. ctx.hotkeys.releasedBy holds (Qt key, window) pairs, and a
 * key counts as given up while any pair for it still points at a live window; gone windows are
 * pruned before each release and take-back. Each registration stores its id in the key's
 * ctx.hotkeys field, where dispatchHotkey compares it, and every press runs through the main
 * window's dispatcher.
 */
#include "app/hotkeys.h"

#include <QObject>

#include "runtime/app_context.h"
#include "app/main_window.h"
#include "platform/hotkeys.h"

namespace {

// Every loop in this file walks this array, so registration, release and take-back all run in this
// key order.
constexpr MainHotkey RegistrationOrder[] = {MainHotkey::F3, MainHotkey::F8, MainHotkey::F4,
                                            MainHotkey::F1, MainHotkey::F5, MainHotkey::F9};

// Maps a key to its id field in ctx.hotkeys; F9, and any value not listed, ends at the f9 field.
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

bool givenUpByAnOpenWindow(const AppContext& ctx, MainHotkey key) {
  for (const auto& [k, window] : ctx.hotkeys.releasedBy)
    if (k == qtKey(key) && window) return true;
  return false;
}

// A window that went without closing holds nothing any more.
void forgetGoneWindows(AppContext& ctx) {
  ctx.hotkeys.releasedBy.removeIf([](const QPair<int, QPointer<QObject>>& r) { return r.second.isNull(); });
}

void registerUnlessHeld(AppContext& ctx, MainHotkey key) {
  if (givenUpByAnOpenWindow(ctx, key)) return;
  HotkeyLayer& layer = ctx.hotkeyLayer();
  // Registering a key the program still holds would be refused, and the id that acts would be lost.
  if (const int live = layer.idOfKey(qtKey(key)); live != 0) {
    idOf(ctx, key) = live;
    return;
  }
  // Every key press goes to the main window's dispatcher (the sink of 标签EX6).
  auto sink = [&ctx](int id) {
    if (ctx.mainWindow) ctx.mainWindow->dispatchHotkey(id);
  };
  idOf(ctx, key) = layer.registerHotkey(ctx.mainWindow, sink, 0, qtKey(key));
}

}  // namespace

void registerMainHotkeys(AppContext& ctx) {
  for (MainHotkey key : RegistrationOrder) registerUnlessHeld(ctx, key);
}

void releaseMainHotkey(AppContext& ctx, MainHotkey key, QObject* window) {
  forgetGoneWindows(ctx);
  // Read before this window's pair is added: if the payment window releases F8 and a window opened
  // over it releases F8 too, only the first release finds it registered and unregisters it.
  const bool wasRegistered = !givenUpByAnOpenWindow(ctx, key);
  const QPair<int, QPointer<QObject>> entry(qtKey(key), window);
  // A second release by the same window adds nothing, so one take-back undoes it.
  if (!ctx.hotkeys.releasedBy.contains(entry)) ctx.hotkeys.releasedBy.append(entry);
  if (wasRegistered) ctx.hotkeyLayer().unregisterHotkey(ctx.mainWindow, idOf(ctx, key));
}

void takeBackMainHotkey(AppContext& ctx, MainHotkey key, QObject* window) {
  // Only this window's pair goes; another open window's pair for the same key keeps it released.
  ctx.hotkeys.releasedBy.removeAll(QPair<int, QPointer<QObject>>(qtKey(key), window));
  forgetGoneWindows(ctx);
  registerUnlessHeld(ctx, key);
}

void releaseAllMainHotkeys(AppContext& ctx, QObject* window) {
  for (MainHotkey key : RegistrationOrder) releaseMainHotkey(ctx, key, window);
}

void takeBackAllMainHotkeys(AppContext& ctx, QObject* window) {
  for (MainHotkey key : RegistrationOrder) takeBackMainHotkey(ctx, key, window);
}
