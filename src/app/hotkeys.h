#pragma once
// The main window's function keys and the rule by which windows give keys up while they are
// open and take them back when they close.

class AppContext;

enum class MainHotkey { F3, F8, F4, F1, F5, F9 };

// Registers F3, F8, F4, F1, F5, F9 in this order on the main window; the ids go to ctx.hotkeys.
void registerMainHotkeys(AppContext& ctx);
// Gives one key up; its id variable keeps the old id until the key is taken back.
void releaseMainHotkey(AppContext& ctx, MainHotkey key);
// Registers one key again under a new id.
void takeBackMainHotkey(AppContext& ctx, MainHotkey key);
// Gives up all six, in registration order.
void releaseAllMainHotkeys(AppContext& ctx);
