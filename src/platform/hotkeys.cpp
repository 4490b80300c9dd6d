#include "platform/hotkeys.h"

#include <QApplication>
#include <QKeyEvent>

HotkeyLayer::HotkeyLayer() {
  if (qApp) qApp->installEventFilter(this);
}

HotkeyLayer::~HotkeyLayer() {
  if (qApp) qApp->removeEventFilter(this);
}

int HotkeyLayer::registerHotkey(QWidget* window, Sink sink, int modifiers, int key) {
  const int id = next_++;
  sink_ = std::move(sink);
  if (modifiers != 0 || idOfKey(key) != 0) return 0;
  registrations_.push_back({window, key, id});
  return id;
}

void HotkeyLayer::unregisterHotkey(QWidget* window, int id) {
  std::erase_if(registrations_, [&](const Registration& r) { return r.id == id && r.window == window; });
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
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) return false;
  return press(key->key());
}
