#pragma once
class AppContext;

// Makes every window of the program openable by its name.
void registerWindows(AppContext& ctx);
