#pragma once
#include <QUrl>

// Hands a link or a folder to the desktop (the user's browser, file manager or messenger).
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual void open(const QUrl& target);
};
