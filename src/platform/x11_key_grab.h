#pragma once
// Keys grabbed for the whole X display: a passive grab of the bare key on the root window, so
// its presses reach this program whichever window (of any program) has the keyboard focus. The
// key also acts with NumLock or CapsLock on. A key another client has grabbed is refused, as
// the X server refuses it.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The key codes that give `keysym` on the keyboard without a modifier (else the first that gives
// it at all); none when the keyboard lacks it.
std::vector<xcb_keycode_t> KeycodesOfKeysym(xcb_connection_t* connection, xcb_keysym_t keysym);
// The modifier bit (Mod1..Mod5, Lock) that the key giving `keysym` sets; 0 when none does.
uint16_t ModifierMaskOfKeysym(xcb_connection_t* connection, xcb_keysym_t keysym);
// The X keysym of a function key (Qt::Key_F1 .. Qt::Key_F35); 0 for any other key.
xcb_keysym_t KeysymOfFunctionKey(int qtKey);

class X11KeyGrab : public QAbstractNativeEventFilter {
 public:
  using PressHandler = std::function<void(int qtKey)>;

  // nullptr when the application is not connected to an X display. Presses are handed to
  // `onPress` from the event loop, never from inside the X event handling; not at all once
  // `context` is gone.
  static std::unique_ptr<X11KeyGrab> create(QObject* context, PressHandler onPress);
  ~X11KeyGrab() override;
  X11KeyGrab(const X11KeyGrab&) = delete;
  X11KeyGrab& operator=(const X11KeyGrab&) = delete;

  // False when the key is not on the keyboard or another client already holds it; nothing of
  // the key stays grabbed then.
  bool grab(int qtKey);
  void ungrab(int qtKey);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  X11KeyGrab(xcb_connection_t* connection, xcb_window_t root, QObject* context, PressHandler onPress);
  // The same key with every state of the lock keys, which the server compares too.
  std::vector<uint16_t> lockCombinations() const;
  void ungrabCodes(const std::vector<xcb_keycode_t>& codes);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  QPointer<QObject> context_;
  PressHandler onPress_;
  uint16_t numLockMask_ = 0;
  // Grabbed keys and the key codes of each.
  std::map<int, std::vector<xcb_keycode_t>> grabbed_;
  // The time of each key's last release: the server repeats a held key as a release and a press
  // with the same time.
  std::map<xcb_keycode_t, xcb_timestamp_t> releasedAt_;
};
