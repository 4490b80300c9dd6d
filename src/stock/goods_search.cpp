#include "stock/goods_search.h"

#include <QLineEdit>

#include "runtime/form_window.h"
#include "runtime/window_service.h"

void openGoodsSearch(AppContext& ctx, GoodsSearchCaller caller, QLineEdit* receivingBox) {
  ctx.goodsSearchCaller = caller;
  ctx.goodsSearchBoxes[caller] = receivingBox;
  if (FormWindow* popup = ctx.goodsSearchPopup; popup && !popup->isClosing()) {
    popup->show();
    popup->raise();
    popup->activateWindow();
    return;
  }
  ctx.windows().open(QStringLiteral("模糊搜索窗口"), false);
}
