#pragma once
// Opening windows by name. A modal window is waited for; a name no window answers to opens
// nothing (its window is not part of the program yet).

#include <QString>

class AppContext;
class FormWindow;
class QWidget;

class WindowService {
 public:
  virtual ~WindowService() = default;
  virtual void open(const QString& name, bool modal) = 0;
};

// Builds the named window and runs its created handler; nullptr when no window has that name
// or the window closed itself while being created.
FormWindow* CreateFormWindow(AppContext& ctx, const QString& name);

class QtWindowService : public WindowService {
 public:
  explicit QtWindowService(AppContext& ctx) : ctx_(ctx) {}
  void open(const QString& name, bool modal) override;

 private:
  AppContext& ctx_;
};
