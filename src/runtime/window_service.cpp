/*
 * Builds windows through the name-keyed factories in AppContext, runs their created handler and
 * shows them; a modal open waits in a local event loop.
 */
#include "runtime/window_service.h"

#include <QEventLoop>
#include <QPointer>

#include "runtime/app_context.h"
#include "runtime/form_window.h"

FormWindow* CreateFormWindow(AppContext& ctx, const QString& name) {
  const auto found = ctx.windowFactories.find(name);
  if (found == ctx.windowFactories.end()) return nullptr;
  // Windows stay above the main window; a window's own children would die with it.
  QWidget* parent = ctx.mainWidget.data();
  QPointer<FormWindow> window = found->second(ctx, parent);
  if (!window) return nullptr;
  window->runCreated();
  // QPointer goes null if the created handler deleted the window, so this check never touches a
  // freed object.
  if (!window || window->isClosing()) return nullptr;
  return window;
}

void QtWindowService::open(const QString& name, bool modal) {
  QPointer<FormWindow> window = CreateFormWindow(ctx_, name);
  if (!window) return;
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  window->centreOnScreen();
  window->show();
  if (!modal) return;
  QEventLoop loop;
  // The wait ends when the window is destroyed, not when it is hidden.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
}
