/*
 * Runs stock queries chosen from the window's filters and fills the list with rows and running
 * totals. queryStock first rereads whether the logged-in user may see purchase prices.
 * chooseStatement then turns the query text, search column, search way and the two filter boxes
 * into one parameterised statement, or into nothing when the combination is not supported.
 * fillStockList shows the rows, masking purchase prices without that right, and the list's context
 * menu deletes the selected row and relists every goods.
 */
#include "stock/stock_query_window.h"

#include <QKeyEvent>
#include <QMenu>

#include "runtime/app_context.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"

namespace {

// Selects only the listed columns and serves the filtered and exact queries; the unfiltered and
// contains queries select every column, and fillStockList finds its columns by name either way.
const QString ListedColumns = QStringLiteral(
    "SELECT ID,商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,最新更新时间 FROM 库存管理");
const QString AllGoods = QStringLiteral("SELECT * FROM 库存管理");

// The searchable columns, in the order of 组合框1's items; prices are number columns.
struct SearchColumn {
  const char* item;
  const char* column;
  bool number;
};
// Matched by the exact item text of 组合框1, and an item missing here makes chooseStatement return
// nothing. number picks SqlValue::number for exact searches, so 进货价, for example, compares as a
// number.
const SearchColumn SearchColumns[] = {
    {"商品编码", "商品编码", false},
    {"商品名称", "商品名称", false},
    {"进货价", "进货价", true},
    {"销售价", "销售价", true},
};

// The attribute filter's items; the statements use these fixed texts, never the combo's text.
const char* const Attributes[] = {"正常", "特价", "积分"};

}  // namespace

查询库存窗口::查询库存窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("进货价"),
                  QStringLiteral("销售价"), QStringLiteral("库存数量"), QStringLiteral("是否虚拟编码"),
                  QStringLiteral("商品属性"), QStringLiteral("最新更新时间")},
                 {50, 150, 250, 100, 100, 100, 150, 100, 200});

  删除菜单 = new QMenu(QStringLiteral("删除菜单"), this);
  删除菜单->setObjectName(QStringLiteral("删除菜单"));
  删除 = 删除菜单->addAction(QStringLiteral("删除"));
  connect(删除, &QAction::triggered, this, [this] { deleteStockRow(); });

  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryStock(); });
  ui.编辑框1->installEventFilter(this);
  connect(ui.超级列表框1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showListMenu(at); });
}

bool 查询库存窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.编辑框1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      queryStock();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void 查询库存窗口::showListMenu(const QPoint& at) {
  // An empty list shows no menu, so the delete never runs without rows.
  if (ListRowCount(ui.超级列表框1) < 1) return;
  // popup, not exec: the menu must not hold the program in a loop of its own.
  删除菜单->popup(ui.超级列表框1->viewport()->mapToGlobal(at));
}

void 查询库存窗口::readPurchasePricePermission() {
  // Reset first, so a failed query or an unknown user leaves the prices hidden.
  ctx.stockShowPurchasePrice = 0;
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 进货价 FROM 登录数据 WHERE ID=?"),
                              {SqlValue::number(ctx.loggedIn.id)});
  QString last;
  // With several rows the last one decides, and only the exact text TRUE grants the right.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) last = rs.text(QStringLiteral("进货价"));
  ctx.stockShowPurchasePrice = last == QLatin1String("TRUE") ? 1 : 0;
}

std::optional<查询库存窗口::Statement> 查询库存窗口::chooseStatement() const {
  const QString t = ui.编辑框1->text();
  const QString virtualCode = ui.组合框3->currentText();
  const QString attributeItem = ui.组合框4->currentText();

  std::optional<bool> isVirtual;
  // Each filter is empty (off), a known item, or unknown; an unknown item yields no statement
  // rather than an unfiltered one.
  if (virtualCode == QStringLiteral("是")) isVirtual = true;
  else if (virtualCode == QStringLiteral("否")) isVirtual = false;
  else if (!virtualCode.isEmpty()) return std::nullopt;

  std::optional<QString> attribute;
  for (const char* a : Attributes)
    if (attributeItem == QString::fromUtf8(a)) attribute = QString::fromUtf8(a);
  if (!attribute && !attributeItem.isEmpty()) return std::nullopt;

  // With no query text the filters alone choose among four statements: 是 with 积分, for example,
  // gives WHERE 是否虚拟编码=? AND 商品属性=? with true and 积分 bound.
  if (t.isEmpty()) {
    if (!isVirtual && !attribute) return Statement{AllGoods, {}};
    if (isVirtual && !attribute)
      return Statement{ListedColumns + QStringLiteral(" WHERE 是否虚拟编码=?"), {SqlValue::yesNo(*isVirtual)}};
    if (!isVirtual && attribute)
      return Statement{ListedColumns + QStringLiteral(" WHERE 商品属性=?"), {SqlValue::text(*attribute)}};
    return Statement{ListedColumns + QStringLiteral(" WHERE 是否虚拟编码=? AND 商品属性=? "),
                     {SqlValue::yesNo(*isVirtual), SqlValue::text(*attribute)}};
  }

  // A query text acts only with both filters on their empty items.
  if (isVirtual || attribute) return std::nullopt;
  const SearchColumn* column = nullptr;
  for (const SearchColumn& s : SearchColumns)
    if (ui.组合框1->currentText() == QString::fromUtf8(s.item)) column = &s;
  if (!column) return std::nullopt;
  const QString name = QString::fromUtf8(column->column);

  const QString way = ui.组合框2->currentText();
  // An exact search binds the text as a number for price columns and as text otherwise; a contains
  // search binds it through likeLiteral, so it is matched as plain text.
  if (way == QStringLiteral("精准查找"))
    return Statement{ListedColumns + QStringLiteral(" WHERE %1=?").arg(name),
                     {column->number ? SqlValue::number(t) : SqlValue::text(t)}};
  if (way == QStringLiteral("模糊查找"))
    return Statement{AllGoods + QStringLiteral(" WHERE ") + name + LikeContains, {SqlValue::likeLiteral(t)}};
  // Any other search way, an empty one included, runs nothing and leaves the list as it was.
  return std::nullopt;
}

void 查询库存窗口::queryStock() {
  // The right is reread on each query, so a change in 登录数据 shows at the next search.
  readPurchasePricePermission();
  const std::optional<Statement> statement = chooseStatement();
  if (!statement) return;
  // A refused statement reads as one without rows.
  RecordSet rs = ctx.db.query(statement->sql, statement->values);
  fillStockList(rs);
}

void 查询库存窗口::fillStockList(RecordSet& rs) {
  QTreeWidget* list = ui.超级列表框1;
  ListClear(list);
  const int id = rs.columnIndex(QStringLiteral("ID")), code = rs.columnIndex(QStringLiteral("商品编码")),
            name = rs.columnIndex(QStringLiteral("商品名称")), purchase = rs.columnIndex(QStringLiteral("进货价")),
            sale = rs.columnIndex(QStringLiteral("销售价")), stock = rs.columnIndex(QStringLiteral("库存数量")),
            isVirtual = rs.columnIndex(QStringLiteral("是否虚拟编码")),
            attribute = rs.columnIndex(QStringLiteral("商品属性")), updated = rs.columnIndex(QStringLiteral("最新更新时间"));
  const bool showPurchase = ctx.stockShowPurchasePrice == 1;
  // Each total is shown as text and read back with TextToInt at the next row, every row's value
  // too; TextToIntOfNumber keeps exactly that without making the texts.
  double purchaseTotal = 0, salesTotal = 0, stockTotal = 0;
  // Counts the rows the record set gave, for the total labels; the message below checks the list
  // itself.
  int rows = 0;
  {
    ListAppender appender(list);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++rows) {
      // Each row adds its stock to stockTotal, and its sale price times that stock to salesTotal:
      // stock 3 at sale price 20 adds TextToIntOfNumber(60). Purchase totals grow only with the
      // right to see them.
      const QStringView units = rs.textView(stock);
      const int k = TextToInt(units);
      stockTotal = static_cast<double>(TextToIntOfNumber(stockTotal)) + k;
      const QStringView price = rs.textView(purchase);
      if (showPurchase)
        purchaseTotal = static_cast<double>(TextToIntOfNumber(purchaseTotal)) +
                        TextToIntOfNumber(static_cast<double>(TextToInt(price)) * k);
      const QStringView listPrice = rs.textView(sale);
      salesTotal = static_cast<double>(TextToIntOfNumber(salesTotal)) +
                   TextToIntOfNumber(static_cast<double>(TextToInt(listPrice)) * k);
      appender.add({rs.textView(id), rs.textView(code), rs.textView(name), showPurchase ? price : u"***", listPrice,
                    units, rs.textView(isVirtual) == QLatin1String("TRUE") ? u"是" : u"否", rs.textView(attribute),
                    rs.textView(updated)});
    }
  }
  // No rows leave the totals empty rather than "0".
  ui.透明标签7->setText(rows == 0 ? QString() : showPurchase ? NumberToText(purchaseTotal) : QStringLiteral("***"));
  ui.透明标签8->setText(rows == 0 ? QString() : NumberToText(salesTotal));
  ui.透明标签11->setText(rows == 0 ? QString() : NumberToText(stockTotal));
  // Also shown after a deletion that left the table with no rows.
  if (ListRowCount(list) == 0) showError(QStringLiteral("没有查找到相关信息"));
}

void 查询库存窗口::deleteStockRow() {
  // When deleteSelectedRow reports false, the list is not refilled.
  if (!deleteSelectedRow(ui.超级列表框1, QStringLiteral("库存管理"), QStringLiteral("是否删除该数据库信息，删除后不可在恢复")))
    return;
  // Every goods row, with the purchase-price right of the last query.
  RecordSet rs = ctx.db.query(AllGoods);
  fillStockList(rs);
}
