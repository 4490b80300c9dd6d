#include "platform/shell.h"

#include <QDesktopServices>

// Hands the target to the desktop; whether it opened is not checked.
void ShellOpener::open(const QUrl& target) { QDesktopServices::openUrl(target); }
