#pragma once
// What every window of the program has: fixed size, centred on the screen, Esc closes it as
// its close button would, a created handler that runs as it opens and a closed handler that
// runs once as it goes, message boxes through the program's service.

#include <QWidget>

#include "runtime/message_box.h"

class AppContext;

class FormWindow : public QWidget {
 public:
  FormWindow(AppContext& ctx, QWidget* parent);

  // Runs the created handler; the window service calls it once, before showing the window.
  void runCreated();
  // True once the window has begun closing (also from within its created handler).
  bool isClosing() const { return closing_; }
  // Places the window in the middle of its screen.
  void centreOnScreen();

 protected:
  virtual void onCreated() {}
  virtual void onClosed() {}

  // A refusal or failure: error icon, OK.
  void showError(const QString& text);
  // A success: plain OK box.
  void showInfo(const QString& text);
  // A Yes/No question; true for Yes.
  bool askYesNo(const QString& text, const QString& title = DefaultMessageTitle);

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppContext& ctx;

 private:
  bool closing_ = false;
};
