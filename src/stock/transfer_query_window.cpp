/*
 * Lists the 调拨出库 rows between the two date boxes, narrowed by one goods code, one goods name or
 * nothing, as the combo box picks. queryDateRange builds and runs the statement from the dates,
 * the base SELECT, the chosen column and the query text. When it yields a record set,
 * fillTransferList rebuilds the list from it, and an empty list then shows the shared no-rows
 * message.
 */
#include "stock/transfer_query_window.h"

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"
#include "runtime/date_range.h"
#include "runtime/list_helpers.h"

namespace {

// The columns of the list, in order; the statement names them from here only.
const char* const ListedColumns[] = {"ID", "商品编码", "商品名称", "出库数量", "出库原因", "操作时间"};

}  // namespace

查询调拨出库窗口::查询调拨出库窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("出库数量"),
                  QStringLiteral("出库原因"), QStringLiteral("操作时间")},
                 {100, 100, 250, 100, 100, 250});
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryTransfersOut(); });
}

void 查询调拨出库窗口::onCreated() {
  // Both boxes keep this time of day; picking a date changes only the date.
  const QDateTime created = ctx.clock().now();
  ui.日期框1->setDateTime(created);
  ui.日期框2->setDateTime(created);
  ui.组合框1->setCurrentIndex(0);
}

void 查询调拨出库窗口::queryTransfersOut() {
  const int condition = ui.组合框1->currentIndex();
  // Index 0 filters on 商品编码 and 1 on 商品名称; any other index passes an empty column, so only the
  // dates narrow the rows.
  const QString column = condition == 0 ? QStringLiteral("商品编码") : condition == 1 ? QStringLiteral("商品名称") : QString();
  auto rs = queryDateRange(ui.日期框1->dateTime(), ui.日期框2->dateTime(),
                           QStringLiteral("SELECT ID,商品编码,商品名称,出库数量,出库原因,操作时间 FROM 调拨出库"), column,
                           ui.编辑框1->text());
  // With no record set the list keeps its earlier rows and no message is shown from here.
  if (!rs) return;
  fillTransferList(*rs);
  if (ListRowCount(ui.超级列表框1) == 0) showError(DateRangeNoRowsMessage);
}

void 查询调拨出库窗口::fillTransferList(RecordSet& rs) {
  ListClear(ui.超级列表框1);
  // Each column's index is looked up once by name, so every row reads its cells by index; the
  // order follows ListedColumns, which matches the headers set in the constructor.
  int columns[std::size(ListedColumns)];
  for (std::size_t c = 0; c < std::size(ListedColumns); ++c) columns[c] = rs.columnIndex(QString::fromUtf8(ListedColumns[c]));
  ListAppender rows(ui.超级列表框1);
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    rows.add({rs.textView(columns[0]), rs.textView(columns[1]), rs.textView(columns[2]), rs.textView(columns[3]),
              rs.textView(columns[4]), rs.textView(columns[5])});
}
