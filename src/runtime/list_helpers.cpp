#include "runtime/list_helpers.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

Qt::Alignment alignmentOf(int column) { return column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter; }

}  // namespace

void ListSetColumns(QTreeWidget* list, const QStringList& headers, const QList<int>& widths) {
  list->setColumnCount(static_cast<int>(headers.size()));
  auto* header = new QTreeWidgetItem(headers);
  for (int c = 0; c < headers.size(); ++c) header->setTextAlignment(c, alignmentOf(c));
  list->setHeaderItem(header);
  for (int c = 0; c < widths.size(); ++c) list->setColumnWidth(c, widths[c]);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
}

int ListInsertRow(QTreeWidget* list, const QStringList& cells) {
  auto* item = new QTreeWidgetItem(list);
  for (int c = 0; c < list->columnCount(); ++c) {
    item->setTextAlignment(c, alignmentOf(c));
    if (c < cells.size()) item->setText(c, cells[c]);
  }
  return list->indexOfTopLevelItem(item);
}

void ListSetCell(QTreeWidget* list, int row, int column, const QString& text) {
  if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column, text);
}

QString ListGetCell(const QTreeWidget* list, int row, int column) {
  const QTreeWidgetItem* item = list->topLevelItem(row);
  if (!item || column < 0 || column >= list->columnCount()) return QString(QLatin1String(""));
  return item->text(column);
}

int ListRowCount(const QTreeWidget* list) { return list->topLevelItemCount(); }

void ListDeleteRow(QTreeWidget* list, int row) { delete list->takeTopLevelItem(row); }

void ListClear(QTreeWidget* list) { list->clear(); }

int ListSelectedRow(const QTreeWidget* list) {
  int first = -1;
  for (const QTreeWidgetItem* item : list->selectedItems()) {
    const int row = list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (first < 0 || row < first) first = row;
  }
  return first;
}
