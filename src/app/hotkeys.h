#pragma once
// The main window's function keys and the rule by which windows give keys up while they are
// open and take them back when they close.
//
// Windows open over each other in any order (F8 over the payment window, F3 over both), so a
// key is given up once by each window that asks and registered again only when the last of
// them has taken it back. A key the program still holds is never registered twice: taking it
// back then keeps the live id, which is the one the dispatcher compares with.

class AppContext;
class QObject;

enum class MainHotkey { F3, F8, F4, F1, F5, F9 };

// Registers F3, F8, F4, F1, F5, F9 in this order on the main window (the ids go to ctx.hotkeys),
// leaving out the keys an open window has given up and keeping those still registered.
void registerMainHotkeys(AppContext& ctx);
// `window` gives one key up while it is open; the key's id variable keeps the old id until the
// key is registered again.
void releaseMainHotkey(AppContext& ctx, MainHotkey key, QObject* window);
// `window` hands the key back; it is registered again, under a new id, once no other open
// window still holds it released.
void takeBackMainHotkey(AppContext& ctx, MainHotkey key, QObject* window);
// The same for all six, in registration order.
void releaseAllMainHotkeys(AppContext& ctx, QObject* window);
void takeBackAllMainHotkeys(AppContext& ctx, QObject* window);
