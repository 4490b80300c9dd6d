/*
 * Delivers unmodified hotkey presses to one sink. Presses come from an X11 key grab when one can
 * be made, otherwise from an application-wide event filter. registerHotkey records which window
 * owns a key and under which id. press maps the key back to that id and calls the sink. drop
 * removes a registration when it is unregistered or when its window is destroyed.
 */
#include "platform/hotkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "platform/x11_key_grab.h"

HotkeyLayer::HotkeyLayer() {
  grab_ = X11KeyGrab::create(this, [this](int key) { press(key); });
  if (!grab_ && qApp) qApp->installEventFilter(this);
}

HotkeyLayer::~HotkeyLayer() {
  if (!grab_ && qApp) qApp->removeEventFilter(this);
}

int HotkeyLayer::registerHotkey(QWidget* window, Sink sink, int modifiers, int key) {
  // The id is taken before the checks, so refused calls still use up numbers. The return is 0 when
  // the call is refused.
  const int id = next_++;
  // A single sink serves every id, and each call replaces it.
  sink_ = std::move(sink);
  // Only keys without modifiers are accepted, and only one registration per key.
  if (!window || modifiers != 0 || idOfKey(key) != 0) return 0;
  if (grab_ && !grab_->grab(key)) return 0;
  // A window that goes without releasing its keys must not keep them from everyone else.
  registrations_.push_back({window, key, id, connect(window, &QObject::destroyed, this, [this, id] { drop(id); })});
  return id;
}

void HotkeyLayer::unregisterHotkey(QWidget* window, int id) {
  for (const Registration& r : registrations_)
    if (r.id == id && r.window == window) return drop(id);
}

void HotkeyLayer::drop(int id) {
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [id](const Registration& r) { return r.id == id; });
  if (found == registrations_.end()) return;
  if (grab_) grab_->ungrab(found->key);
  disconnect(found->windowGone);
  registrations_.erase(found);
}

int HotkeyLayer::idOfKey(int key) const {
  for (const Registration& r : registrations_)
    if (r.key == key && r.window) return r.id;
  return 0;
}

bool HotkeyLayer::press(int key) {
  const int id = idOfKey(key);
  if (id == 0) return false;
  if (sink_) {
    // The sink may open a modal window that registers keys again; keep our own copy.
    Sink sink = sink_;
    sink(id);
  }
  return true;
}

bool HotkeyLayer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Keypad keys count as plain, and held-down repeats are ignored.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) return false;
  // True consumes the event, so no widget sees the hotkey.
  return press(key->key());
}
