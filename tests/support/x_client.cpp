/*
 * Runs a second X client for tests over its own xcb connection. connect picks the screen and makes
 * an unmapped window that listens for key presses and focus changes; takeFocus maps and focuses
 * it. grabKey, ungrabKey and tap turn a keysym into keycodes, and takePresses drains the event
 * queue into pressed_ and counts the matching codes. Most requests end with sync, so later queries
 * see their effect.
 */
#include "support/x_client.h"

#include <xcb/xtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/x11_key_grab.h"

namespace {

// Wraps a malloc'ed xcb reply so std::free runs at scope exit; a null reply from a failed request
// gives an empty pointer that frees nothing.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* pointer) {
  return {pointer, &std::free};
}

}  // namespace

XClient::~XClient() {
  if (connection_) xcb_disconnect(connection_);
}

bool XClient::connect(const QString& display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
  if (xcb_connection_has_error(connection_)) return false;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the screen xcb_connect reported, such as 1 for ":0.1"; running out of screens fails
  // the connect.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) return false;
  xcb_screen_t* screen = it.data;
  root_ = screen->root;
  window_ = xcb_generate_id(connection_);
  // Values must follow the mask's bit order: background pixel first, then the event mask.
  const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 900, 500, 300, 200, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  // Waits until the server has made the window, so callers can use it at once.
  sync();
  return !xcb_connection_has_error(connection_);
}

void XClient::sync() {
  // A reply arrives only after the server has handled every request sent before it.
  xcb_generic_error_t* error = nullptr;
  // Only the round trip matters, so the reply is dropped and any error freed.
  auto reply = owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), &error));
  std::free(error);
}

bool XClient::takeFocus() {
  xcb_map_window(connection_, window_);
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, above);
  // With POINTER_ROOT as the revert target, the focus falls back to the pointer root if the window
  // is unmapped.
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  sync();
  return focus() == window_;
}

xcb_window_t XClient::focus() {
  xcb_generic_error_t* error = nullptr;
  auto reply = owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), &error));
  std::free(error);
  // A failed query reads as no focus, so takeFocus then reports false.
  return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

bool XClient::grabKey(xcb_keysym_t keysym) {
  bool granted = true;
  // Every keycode of the keysym is grabbed bare on the root window. A checked request reports a
  // refusal now. One refusal makes the result false, but the other codes are still tried. A keysym
  // with no keycode grabs nothing and returns true.
  for (xcb_keycode_t code : KeycodesOfKeysym(connection_, keysym)) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, 0, code, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      granted = false;
      std::free(error);
    }
  }
  return granted;
}

void XClient::ungrabKey(xcb_keysym_t keysym) {
  // Ungrabs are unchecked; the sync after them makes them take effect before the return.
  for (xcb_keycode_t code : KeycodesOfKeysym(connection_, keysym)) xcb_ungrab_key(connection_, code, root_, 0);
  sync();
}

void XClient::tap(xcb_keysym_t keysym) {
  const std::vector<xcb_keycode_t> codes = KeycodesOfKeysym(connection_, keysym);
  // A keysym no key produces taps nothing.
  if (codes.empty()) return;
  xcb_test_fake_input(connection_, XCB_KEY_PRESS, codes.front(), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_RELEASE, codes.front(), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  sync();
  // A press in the same millisecond as the last release is how the server repeats a held key.
  QThread::msleep(5);
}

uint16_t XClient::modifierState() {
  xcb_generic_error_t* error = nullptr;
  auto reply = owned(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), &error));
  std::free(error);
  return reply ? reply->mask : 0;
}

uint16_t XClient::modifierMaskOf(xcb_keysym_t keysym) { return ModifierMaskOfKeysym(connection_, keysym); }

void XClient::readEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // Clearing the top bit also counts presses sent by other clients. Presses of every key are
    // kept, so those of other keysyms wait in pressed_ for later calls.
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
      pressed_ << reinterpret_cast<xcb_key_press_event_t*>(event)->detail;
    std::free(event);
  }
}

int XClient::takePresses(xcb_keysym_t keysym, int timeoutMs) {
  const std::vector<xcb_keycode_t> codes = KeycodesOfKeysym(connection_, keysym);
  QDeadlineTimer deadline(timeoutMs);
  int count = 0;
  while (true) {
    readEvents();
    // The loop walks backwards so removeAt never skips an entry. Any match returns at once. A
    // timeout of 0 gives a single pass, because the deadline has already expired.
    for (qsizetype i = pressed_.size() - 1; i >= 0; --i) {
      if (std::find(codes.begin(), codes.end(), pressed_[i]) == codes.end()) continue;
      pressed_.removeAt(i);
      ++count;
    }
    if (count > 0 || deadline.hasExpired()) return count;
    QThread::msleep(5);
  }
}
