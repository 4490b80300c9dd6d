#include "stock/goods_search_window.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "runtime/app_context.h"
#include "runtime/list_helpers.h"
#include "stock/goods_search.h"

namespace {

// Brings a window back from the task bar and in front of the others.
void bringToFront(QWidget* window) {
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

模糊搜索窗口::模糊搜索窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ctx.goodsSearchPopup = this;
  // Goods codes are typed as numbers: digits and minus signs, anywhere in the text.
  ui.编辑框1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), ui.编辑框1));
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("销售价"),
                  QStringLiteral("库存数量"), QStringLiteral("是否虚拟编码"), QStringLiteral("商品属性")},
                 {150, 350, 100, 100, 100, 100});
  // Every column of this list reads from the left, headers included.
  for (int c = 0; c < ui.超级列表框1->columnCount(); ++c)
    ui.超级列表框1->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  // textChanged also fires for text written by code, which searches as typing does.
  connect(ui.编辑框1, &QLineEdit::textChanged, this, [this] { searchGoodsByCode(); });
  connect(ui.编辑框2, &QLineEdit::textChanged, this, [this] { searchGoodsByName(); });
  // A double click anywhere in the list, also below the rows, picks the selected row.
  ui.超级列表框1->viewport()->installEventFilter(this);
  // Opened from a modal window, the popup must still take the user's clicks.
  if (const auto found = ctx.goodsSearchBoxes.find(ctx.goodsSearchCaller); found != ctx.goodsSearchBoxes.end())
    keepGoodsSearchWithCaller(this, found->second);
}

void 模糊搜索窗口::onClosed() {
  if (ctx.goodsSearchPopup == this) ctx.goodsSearchPopup = nullptr;
}

bool 模糊搜索窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.超级列表框1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // The press before it has already selected the row under the mouse.
    pickSearchResult();
    return isClosing();
  }
  return FormWindow::eventFilter(watched, event);
}

void 模糊搜索窗口::searchGoodsByCode() { searchGoods("商品编码", ui.编辑框1->text()); }

void 模糊搜索窗口::searchGoodsByName() { searchGoods("商品名称", ui.编辑框2->text()); }

void 模糊搜索窗口::searchGoods(const char* column, const QString& typed) {
  ListClear(ui.超级列表框1);
  if (typed.isEmpty()) return;
  // A failed query reads as no rows: the list stays empty and nothing is said.
  RecordSet rs = ctx.db.query(
      QStringLiteral("SELECT * FROM 库存管理 WHERE ") + QString::fromUtf8(column) + LikeContains,
      {SqlValue::likeLiteral(typed)});
  fillSearchList(rs);
}

void 模糊搜索窗口::fillSearchList(RecordSet& rs) {
  QTreeWidget* list = ui.超级列表框1;
  ListClear(list);
  const int code = rs.columnIndex(QStringLiteral("商品编码")), name = rs.columnIndex(QStringLiteral("商品名称")),
            price = rs.columnIndex(QStringLiteral("销售价")), stock = rs.columnIndex(QStringLiteral("库存数量")),
            isVirtual = rs.columnIndex(QStringLiteral("是否虚拟编码")),
            attribute = rs.columnIndex(QStringLiteral("商品属性"));
  // The rows align their cells as the header does: all from the left.
  ListAppender rows(list);
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    rows.add({rs.textView(code), rs.textView(name), rs.textView(price), rs.textView(stock),
              rs.textView(isVirtual) == QLatin1String("TRUE") ? u"是" : u"否", rs.textView(attribute)});
}

void 模糊搜索窗口::pickSearchResult() {
  const QString code = ListGetCell(ui.超级列表框1, ListSelectedRow(ui.超级列表框1), 0);
  if (code.isEmpty()) return;
  const auto found = ctx.goodsSearchBoxes.find(ctx.goodsSearchCaller);
  if (found == ctx.goodsSearchBoxes.end()) return;
  QLineEdit* box = found->second;
  // The window that asked has closed since: nothing to write into, so the popup stays for
  // another opener.
  if (!box) return;
  const auto* caller = dynamic_cast<const FormWindow*>(box->window());
  if (caller && caller->isClosing()) return;

  // As typing would: the box's text-changed handler runs, its Enter handler does not.
  box->setText(code);
  bringToFront(box->window());
  box->setFocus(Qt::OtherFocusReason);
  close();
}
