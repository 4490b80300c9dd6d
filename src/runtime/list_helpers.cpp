/*
 * Report lists over QTreeWidget, with each row a ListRow that packs all its cell texts into one
 * string. ListSetColumns sets up the header item, whose alignments the rows borrow, and sets flat
 * rows with single whole-row selection. Rows arrive one at a time through ListInsertRow, or in
 * batches through ListAppender, which hands them to the list in one call. The remaining functions
 * address rows by top-level index.
 */
#include "runtime/list_helpers.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Column 0 is left and vertically centred, and every other column is centred. ListSetColumns puts
// this on the header item, and rows read it back from there.
Qt::Alignment alignmentOf(int column) { return column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter; }

// A row of a list. Its texts live in one string, after a table of where each ends, instead of a
// value per cell; its cells align as the list's header aligns their columns. A list of 100,000
// rows takes a fraction of the memory and time that way.
class ListRow : public QTreeWidgetItem {
 public:
  explicit ListRow(const QStringList& cells) { store(cells); }
  explicit ListRow(std::initializer_list<QStringView> cells) { store(cells); }

  // Display and edit text come from the packed store; a column past the row's cells gives an
  // invalid value, which shows as blank.
  QVariant data(int column, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      if (column < 0 || column >= count()) return QVariant();
      return cell(column);
    }
    QVariant value = QTreeWidgetItem::data(column, role);
    // Rows set no alignment of their own, so they take the header item's alignment for the same
    // column.
    if (role == Qt::TextAlignmentRole && !value.isValid())
      if (const QTreeWidget* list = treeWidget()) return list->headerItem()->data(column, role);
    return value;
  }

  void setData(int column, int role, const QVariant& value) override {
    // Other roles and negative columns go to the base item. Setting a text unpacks every cell,
    // pads with empty ones up to the column, and repacks the whole row.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || column < 0) {
      QTreeWidgetItem::setData(column, role, value);
      return;
    }
    QStringList cells;
    for (int c = 0; c < std::max(count(), column + 1); ++c) cells << (c < count() ? cell(c) : QString());
    const QString text = value.toString();
    // An unchanged text returns before repacking, so the view hears of no change.
    if (column < count() && cells[column] == text) return;
    cells[column] = text;
    store(cells);
    emitDataChanged();
  }

 private:
  // Each end takes two 16-bit units, so a row may hold long remarks.
  static constexpr int UnitsPerEnd = 2;

  // The first unit holds the cell count; an empty store means no cells.
  int count() const { return store_.isEmpty() ? 0 : store_.at(0).unicode(); }
  // Ends are cumulative offsets into the text part, high 16 bits first.
  qsizetype end(int column) const {
    const QChar* e = store_.constData() + 1 + column * UnitsPerEnd;
    return (qsizetype(e[0].unicode()) << 16) | e[1].unicode();
  }
  // Example: cells {"ab","c"} are stored as [2, 0,2, 0,3, a,b,c]; for cell(1), first is 5, start
  // is end(0)=2, and the length is 3-2=1, which gives "c".
  QString cell(int column) const {
    const qsizetype first = 1 + qsizetype(count()) * UnitsPerEnd;
    const qsizetype start = column == 0 ? 0 : end(column - 1);
    return QString(store_.constData() + first + start, end(column) - start);
  }
  template <typename Cells>
  void store(const Cells& cells) {
    // The count must fit in the first unit, so at most 0xFFFF cells are kept and any later ones
    // are dropped.
    const qsizetype n = std::min<qsizetype>(qsizetype(cells.size()), 0xFFFF);
    qsizetype chars = 0;
    for (auto cell = cells.begin(); cell != cells.begin() + n; ++cell) chars += cell->size();
    // The string is sized exactly (one count unit, two units per end, then the texts), so every
    // unit is written below.
    QString s(1 + n * UnitsPerEnd + chars, Qt::Uninitialized);
    QChar* ends = s.data();
    QChar* text = ends + 1 + n * UnitsPerEnd;
    *ends++ = QChar(char16_t(n));
    qsizetype at = 0;
    for (auto cell = cells.begin(); cell != cells.begin() + n; ++cell) {
      std::copy_n(cell->data(), cell->size(), text + at);
      at += cell->size();
      *ends++ = QChar(char16_t(at >> 16));
      *ends++ = QChar(char16_t(at & 0xFFFF));
    }
    store_ = std::move(s);
  }

  QString store_;
};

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
  // addTopLevelItem appends, so the new row is the last index.
  list->addTopLevelItem(new ListRow(cells));
  return list->topLevelItemCount() - 1;
}

void ListAppender::add(const QStringList& cells) { rows_.append(new ListRow(cells)); }

void ListAppender::add(std::initializer_list<QStringView> cells) { rows_.append(new ListRow(cells)); }

void ListAppender::finish() {
  if (rows_.isEmpty()) return;
  // A single call for the whole batch. Clearing afterwards makes the destructor's finish do
  // nothing after an explicit one.
  list_->addTopLevelItems(rows_);
  rows_.clear();
}

void ListSetCell(QTreeWidget* list, int row, int column, const QString& text) {
  if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column, text);
}

QString ListGetCell(const QTreeWidget* list, int row, int column) {
  const QTreeWidgetItem* item = list->topLevelItem(row);
  // The column is checked against the list's column count, not the row's cells; a row with fewer
  // cells still yields an empty text through data().
  if (!item || column < 0 || column >= list->columnCount()) return QString(QLatin1String(""));
  return item->text(column);
}

int ListRowCount(const QTreeWidget* list) { return list->topLevelItemCount(); }

// An out-of-range row takes nothing, and deleting a null pointer does nothing.
void ListDeleteRow(QTreeWidget* list, int row) { delete list->takeTopLevelItem(row); }

void ListClear(QTreeWidget* list) { list->clear(); }

// The lowest top-level index among the selected items wins; with no selection the loop never runs
// and -1 remains.
int ListSelectedRow(const QTreeWidget* list) {
  int first = -1;
  for (const QTreeWidgetItem* item : list->selectedItems()) {
    const int row = list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (first < 0 || row < first) first = row;
  }
  return first;
}
