/*
 * Grabs function keys on the X root window through the application's own xcb connection and turns
 * their presses into queued calls of a handler. create finds the connection and the root window.
 * The constructor learns which modifier bit NumLock sets and installs the native event filter.
 * grab turns a Qt key into a keysym, then into key codes, and grabs each code under every lock
 * combination. The filter matches root-window key events against those codes. grabbed_ is the
 * shared record that ungrab and the destructor undo.
 */
#include "platform/x11_key_grab.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>

namespace {

// Every reply and error xcb hands out is the caller's to free.
template <typename T>
using XcbPointer = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbPointer<T> owned(T* pointer) {
  return XcbPointer<T>(pointer, &std::free);
}

constexpr xcb_keysym_t KeysymF1 = 0xffbe;
constexpr xcb_keysym_t KeysymNumLock = 0xff7f;

xcb_window_t rootOfDefaultScreen(xcb_connection_t* connection) {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // xcb_parse_display with no name reads the DISPLAY variable, and its screen number picks the
  // root; when parsing fails, screen 0 is used.
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  else screen = 0;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Walks the screens in setup order until the index matches; a screen number past the last one
  // gives no window.
  for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
    if (i == screen) return it.data->root;
  return XCB_WINDOW_NONE;
}

}  // namespace

std::vector<xcb_keycode_t> KeycodesOfKeysym(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_keycode_t first = setup->min_keycode;
  // Asks for the mapping of every key code in one request; with codes 8 to 255 that is 248 codes.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_generic_error_t* error = nullptr;
  auto reply = owned(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)), &error));
  std::free(error);
  if (!reply || reply->keysyms_per_keycode == 0) return {};
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int perCode = reply->keysyms_per_keycode;
  const int codes = xcb_get_keyboard_mapping_keysyms_length(reply.get()) / perCode;
  std::vector<xcb_keycode_t> bare;
  xcb_keycode_t any = 0;
  for (int i = 0; i < codes; ++i) {
    const auto code = static_cast<xcb_keycode_t>(first + i);
    // Column 0 of a code's row is its keysym without modifiers; every code that matches there is
    // kept.
    if (keysyms[i * perCode] == keysym) bare.push_back(code);
    // Only the first code that gives the keysym at a higher level is remembered, and it is used
    // only when no code gives the keysym bare.
    for (int level = 1; any == 0 && level < perCode; ++level)
      if (keysyms[i * perCode + level] == keysym) any = code;
  }
  if (bare.empty() && any != 0) bare.push_back(any);
  return bare;
}

uint16_t ModifierMaskOfKeysym(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const std::vector<xcb_keycode_t> codes = KeycodesOfKeysym(connection, keysym);
  if (codes.empty()) return 0;
  xcb_generic_error_t* error = nullptr;
  auto reply = owned(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), &error));
  std::free(error);
  if (!reply) return 0;
  const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
  const int perModifier = reply->keycodes_per_modifier;
  // The modifier map has eight rows, Shift, Lock, Control and Mod1 to Mod5, each holding
  // keycodes_per_modifier codes. A match in row 4 gives mask 16, and the first matching row wins.
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < perModifier; ++i)
      for (xcb_keycode_t code : codes)
        if (map[modifier * perModifier + i] == code) return static_cast<uint16_t>(1u << modifier);
  return 0;
}

xcb_keysym_t KeysymOfFunctionKey(int qtKey) {
  if (qtKey < Qt::Key_F1 || qtKey > Qt::Key_F35) return 0;
  // Qt numbers F1 to F35 consecutively, as X numbers their keysyms, so F3 maps to KeysymF1 + 2.
  return KeysymF1 + static_cast<xcb_keysym_t>(qtKey - Qt::Key_F1);
}

std::unique_ptr<X11KeyGrab> X11KeyGrab::create(QObject* context, PressHandler onPress) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // A non-GUI application, or a GUI one on a platform other than X11, has no connection to grab
  // on.
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || xcb_connection_has_error(connection)) return nullptr;
  const xcb_window_t root = rootOfDefaultScreen(connection);
  if (root == XCB_WINDOW_NONE) return nullptr;
  return std::unique_ptr<X11KeyGrab>(new X11KeyGrab(connection, root, context, std::move(onPress)));
}

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, xcb_window_t root, QObject* context, PressHandler onPress)
    : connection_(connection), root_(root), context_(context), onPress_(std::move(onPress)) {
  // Learned once here; every later grab and ungrab uses the same lock combinations derived from
  // it.
  numLockMask_ = ModifierMaskOfKeysym(connection_, KeysymNumLock);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrab::~X11KeyGrab() {
  // The connection is the application's: gone with it.
  if (!QCoreApplication::instance()) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  // Each grabbed key's codes are released under the same lock combinations they were grabbed with.
  for (const auto& [key, codes] : grabbed_) ungrabCodes(codes);
}

std::vector<uint16_t> X11KeyGrab::lockCombinations() const {
  // With NumLock on mask 16 the list is 0, 2, 16 and 18; when no key sets NumLock, or it shares
  // the Lock bit, only 0 and 2 remain.
  std::vector<uint16_t> combinations{0, XCB_MOD_MASK_LOCK};
  if (numLockMask_ != 0 && numLockMask_ != XCB_MOD_MASK_LOCK) {
    combinations.push_back(numLockMask_);
    combinations.push_back(static_cast<uint16_t>(numLockMask_ | XCB_MOD_MASK_LOCK));
  }
  return combinations;
}

bool X11KeyGrab::grab(int qtKey) {
  if (grabbed_.count(qtKey)) return true;
  const xcb_keysym_t keysym = KeysymOfFunctionKey(qtKey);
  if (keysym == 0) return false;
  const std::vector<xcb_keycode_t> codes = KeycodesOfKeysym(connection_, keysym);
  if (codes.empty()) return false;
  // Reported to the root window even when one of our own windows has the focus, so the press
  // never also reaches that window as an ordinary key.
  std::vector<xcb_void_cookie_t> requests;
  // Every grab request is sent before any reply is awaited, so the checks below do not cost a
  // round trip each.
  for (xcb_keycode_t code : codes)
    for (uint16_t modifiers : lockCombinations())
      requests.push_back(xcb_grab_key_checked(connection_, 0, root_, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
  bool refused = false;
  // Every cookie is checked, even after a refusal, so each error reply is collected and freed.
  for (xcb_void_cookie_t request : requests) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, request)) {
      refused = true;
      std::free(error);
    }
  }
  if (refused) {
    // Only our own grabs go; the other client's stays.
    ungrabCodes(codes);
    return false;
  }
  // The codes are stored with the key, so ungrab releases exactly the codes that were grabbed.
  grabbed_[qtKey] = codes;
  return true;
}

void X11KeyGrab::ungrab(int qtKey) {
  const auto found = grabbed_.find(qtKey);
  if (found == grabbed_.end()) return;
  ungrabCodes(found->second);
  grabbed_.erase(found);
}

void X11KeyGrab::ungrabCodes(const std::vector<xcb_keycode_t>& codes) {
  for (xcb_keycode_t code : codes)
    for (uint16_t modifiers : lockCombinations()) xcb_ungrab_key(connection_, code, root_, modifiers);
  // Ungrab requests expect no reply, so the flush sends them now rather than along with some later
  // request.
  xcb_flush(connection_);
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks an event sent by another client; masking it off lets such events count as
  // key events too.
  const uint8_t type = event->response_type & 0x7f;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  // Press and release events share one layout.
  const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
  // Only our grabs report keys on the root window; no window of the application is meant.
  if (key->event != root_) return false;
  if (type == XCB_KEY_RELEASE) {
    // Releases on the root window are consumed as well, only to record their time for the repeat
    // test below.
    releasedAt_[key->detail] = key->time;
    return true;
  }
  // A press with the same time as that code's last release is treated as repeat, so holding a key
  // gives one call, not a stream.
  const auto released = releasedAt_.find(key->detail);
  if (released != releasedAt_.end() && released->second == key->time) return true;  // a held key repeating
  for (const auto& [qtKey, codes] : grabbed_) {
    if (std::find(codes.begin(), codes.end(), key->detail) == codes.end()) continue;
    // The handler may open a modal window: run it from the event loop, outside the X event handling.
    if (context_)
      QMetaObject::invokeMethod(context_, [handler = onPress_, pressed = qtKey] { handler(pressed); },
                                Qt::QueuedConnection);
    // The search stops at the first grabbed key that owns the code, so one press queues at most
    // one call.
    break;
  }
  // Every root-window key event is consumed, matched or not, so none of them reaches Qt's own key
  // handling.
  return true;
}
