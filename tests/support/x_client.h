#pragma once
// Another program on an X display, for tests of keys that act across programs: its own
// connection, a window of its own that can take the keyboard focus, the keyboard of the XTest
// extension, and grabs of its own.

#include <xcb/xcb.h>

#include <QList>
#include <QString>

class XClient {
 public:
  XClient() = default;
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // Connects to `display` (":N") and makes its window (not yet shown). False when it cannot.
  bool connect(const QString& display);
  // Shows the window and gives it the keyboard focus; true once the server says it has it.
  bool takeFocus();
  xcb_window_t window() const { return window_; }
  // The window that has the keyboard focus now.
  xcb_window_t focus();

  // A grab of the bare key on the root window, as a program holding the key; false when refused.
  bool grabKey(xcb_keysym_t keysym);
  void ungrabKey(xcb_keysym_t keysym);

  // Presses and releases the key through the server's XTest keyboard, and waits until the server
  // has handled both.
  void tap(xcb_keysym_t keysym);
  // The modifier and lock state of the keyboard as the server reports it with the pointer.
  uint16_t modifierState();
  // The modifier bit that the key giving `keysym` sets (NumLock's is one of Mod1..Mod5).
  uint16_t modifierMaskOf(xcb_keysym_t keysym);

  // The presses of `keysym` that reached this program (its window or its grabs) since the last
  // call, waiting up to `timeoutMs` for the first.
  int takePresses(xcb_keysym_t keysym, int timeoutMs);

 private:
  void readEvents();
  void sync();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  QList<xcb_keycode_t> pressed_;
};
