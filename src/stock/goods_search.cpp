/*
 * Routes the single goods search popup to whichever window asked last: the caller and its box are
 * stored in AppContext before the popup is reused or opened.
 */
#include "stock/goods_search.h"

#include <QLineEdit>
#include <QWindow>

#include "runtime/form_window.h"
#include "runtime/window_service.h"

void openGoodsSearch(AppContext& ctx, GoodsSearchCaller caller, QLineEdit* receivingBox) {
  ctx.goodsSearchCaller = caller;
  ctx.goodsSearchBoxes[caller] = receivingBox;
  // A popup that is already closing counts as absent, and a new one is opened by name.
  if (FormWindow* popup = ctx.goodsSearchPopup; popup && !popup->isClosing()) {
    keepGoodsSearchWithCaller(popup, receivingBox);
    // A minimised popup comes back too.
    popup->setWindowState((popup->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    popup->show();
    popup->raise();
    popup->activateWindow();
    return;
  }
  ctx.windows().open(QStringLiteral("模糊搜索窗口"), false);
}

void keepGoodsSearchWithCaller(QWidget* popup, QLineEdit* receivingBox) {
  if (!popup || !receivingBox) return;
  QWidget* caller = receivingBox->window();
  // A box inside the popup itself would make the popup its own transient parent.
  if (caller == popup) return;
  // Both need their native windows for the link.
  caller->winId();
  popup->winId();
  if (QWindow* handle = popup->windowHandle()) handle->setTransientParent(caller->windowHandle());
}
