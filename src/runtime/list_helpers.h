#pragma once
// The list operations of result lists and the cart, over a report-style QTreeWidget: rows of
// texts, the first column left-aligned and the others centred.

#include <QList>
#include <QStringList>
#include <QStringView>
#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;

// Sets the header texts, widths and alignments of a report list.
void ListSetColumns(QTreeWidget* list, const QStringList& headers, const QList<int>& widths);
// Appends a row and returns its index.
int ListInsertRow(QTreeWidget* list, const QStringList& cells);

// Rows for the end of a list, made one by one and shown together when finished (or destroyed):
// the list learns of all of them at once, however many there are. For filling a result list.
class ListAppender {
 public:
  explicit ListAppender(QTreeWidget* list) : list_(list) {}
  ~ListAppender() { finish(); }
  ListAppender(const ListAppender&) = delete;
  ListAppender& operator=(const ListAppender&) = delete;

  void add(const QStringList& cells);
  // Cells read straight from a record set, copied once into the row.
  void add(std::initializer_list<QStringView> cells);
  void finish();

 private:
  QTreeWidget* list_;
  QList<QTreeWidgetItem*> rows_;
};
void ListSetCell(QTreeWidget* list, int row, int column, const QString& text);
// "" outside the list.
QString ListGetCell(const QTreeWidget* list, int row, int column);
int ListRowCount(const QTreeWidget* list);
void ListDeleteRow(QTreeWidget* list, int row);
void ListClear(QTreeWidget* list);
// The first selected row, -1 when none.
int ListSelectedRow(const QTreeWidget* list);
