#pragma once
// Function keys that reach the program whatever has the keyboard focus. Under X11 each key is
// grabbed on the whole display, so it acts also while another program's window has the focus,
// and a key another program holds is refused. Where no display-wide grab exists (Wayland, the
// offscreen platform) an application-wide key filter stands in: there the keys act only while a
// window of the program has the focus, modal ones included.
//
// Registrations are numbered for the whole process from 33001 in call order; a refused one
// (the key is already held) still uses up its number and returns 0. One sink for all keys:
// the one given with the latest registration.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class X11KeyGrab;

class HotkeyLayer : public QObject {
 public:
  using Sink = std::function<void(int id)>;

  HotkeyLayer();
  ~HotkeyLayer() override;

  // `key` is a Qt::Key; `modifiers` must be 0 (bare keys) for the key to be delivered.
  int registerHotkey(QWidget* window, Sink sink, int modifiers, int key);
  void unregisterHotkey(QWidget* window, int id);

  // The id under which `key` is registered now, 0 when it is not.
  int idOfKey(int key) const;
  // Hands a press to the sink as a registered key would; false when the key is not registered.
  bool press(int key);
  // True when the keys act whichever program has the focus.
  bool displayWide() const { return grab_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Registration {
    QPointer<QWidget> window;
    int key;
    int id;
    QMetaObject::Connection windowGone;
  };
  void drop(int id);

  int next_ = 33001;
  std::vector<Registration> registrations_;
  Sink sink_;
  std::unique_ptr<X11KeyGrab> grab_;
};
