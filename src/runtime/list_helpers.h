#pragma once
// The list operations of result lists and the cart, over a report-style QTreeWidget: rows of
// texts, the first column left-aligned and the others centred.

#include <QStringList>

class QTreeWidget;

// Sets the header texts, widths and alignments of a report list.
void ListSetColumns(QTreeWidget* list, const QStringList& headers, const QList<int>& widths);
// Appends a row and returns its index.
int ListInsertRow(QTreeWidget* list, const QStringList& cells);
void ListSetCell(QTreeWidget* list, int row, int column, const QString& text);
// "" outside the list.
QString ListGetCell(const QTreeWidget* list, int row, int column);
int ListRowCount(const QTreeWidget* list);
void ListDeleteRow(QTreeWidget* list, int row);
void ListClear(QTreeWidget* list);
// The first selected row, -1 when none.
int ListSelectedRow(const QTreeWidget* list);
