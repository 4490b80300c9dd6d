#pragma once
class QApplication;

// The program's look, its Chinese font, and Chinese calendars, date boxes and standard dialogs
// (是/否, 确定) whatever the system's language.
void ApplySkin(QApplication& app);
