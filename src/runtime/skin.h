#pragma once
class QApplication;

// The program's look, its Chinese font and the Chinese texts of standard dialogs (是/否, 确定).
void ApplySkin(QApplication& app);
