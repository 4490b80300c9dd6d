/*
 * Checks the list helpers over a QTreeWidget used as a table. Rows go in one at a time through
 * ListInsertRow, which returns the new row's index, or in bulk through ListAppender, which shows
 * them only once it is destroyed. Cells read back as empty text where no row, column or text
 * exists.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "runtime/list_helpers.h"

namespace {

class ListHelpers : public ::testing::Test {
 protected:
  // Three headed columns, so column 3 and beyond lie outside the header.
  void SetUp() override {
    ListSetColumns(&list, {"ID", "商品编码", "商品名称"}, {50, 150, 250});
  }
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c) cells << ListGetCell(&list, r, c);
    return cells;
  }
  QTreeWidget list;
};

TEST_F(ListHelpers, RowsAddedOneByOneOrTogetherReadTheSame) {
  EXPECT_EQ(ListInsertRow(&list, {"1", "6901234567892", "矿泉水"}), 0);
  // Fewer texts than columns leave the rest of the row empty.
  EXPECT_EQ(ListInsertRow(&list, {"2"}), 1);
  {
    ListAppender rows(&list);
    rows.add(QStringList{"3", "", "纯牛奶 250ml×12"});
    const QString code = QStringLiteral("6909876543210");
    rows.add({QStringView(u"4"), QStringView(code), QStringView(u"薯片")});
    // Nothing is shown before the rows are finished.
    EXPECT_EQ(ListRowCount(&list), 2);
  }
  ASSERT_EQ(ListRowCount(&list), 4);
  EXPECT_EQ(row(0), QStringList({"1", "6901234567892", "矿泉水"}));
  EXPECT_EQ(row(1), QStringList({"2", "", ""}));
  EXPECT_EQ(row(2), QStringList({"3", "", "纯牛奶 250ml×12"}));
  EXPECT_EQ(row(3), QStringList({"4", "6909876543210", "薯片"}));
  EXPECT_EQ(ListGetCell(&list, 4, 0), "");
  EXPECT_EQ(ListGetCell(&list, 0, 3), "");
}

TEST_F(ListHelpers, CellsAlignAsTheirHeaderAndCanBeChanged) {
  ListInsertRow(&list, {"1", "6901234567892", "矿泉水"});
  QTreeWidgetItem* item = list.topLevelItem(0);
  // An item's alignment follows its column header until it is set on the item itself.
  EXPECT_EQ(Qt::Alignment(item->textAlignment(0)), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(Qt::Alignment(item->textAlignment(2)), Qt::AlignCenter);
  list.headerItem()->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(Qt::Alignment(item->textAlignment(2)), Qt::AlignLeft | Qt::AlignVCenter);
  item->setTextAlignment(1, Qt::AlignRight);
  EXPECT_EQ(Qt::Alignment(item->textAlignment(1)), Qt::AlignRight);

  // Counts dataChanged signals: a write past the header's columns still lands on the item and
  // counts as one change.
  int changed = 0;
  QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
  ListSetCell(&list, 0, 2, "矿泉水 550ml");
  ListSetCell(&list, 0, 4, "beyond the columns");
  EXPECT_EQ(row(0), QStringList({"1", "6901234567892", "矿泉水 550ml"}));
  EXPECT_EQ(item->text(4), "beyond the columns");
  EXPECT_EQ(changed, 2);
  // The same text again changes nothing.
  ListSetCell(&list, 0, 2, "矿泉水 550ml");
  EXPECT_EQ(changed, 2);
}

TEST_F(ListHelpers, LongCellsAndManyRowsKeepEveryCharacter) {
  // A distinct last character shows a cut anywhere in the 70,001-character cell.
  const QString remark = QString(70000, QChar(u'备')) + "末";
  ListInsertRow(&list, {"1", remark, "x"});
  EXPECT_EQ(ListGetCell(&list, 0, 1), remark);
  EXPECT_EQ(ListGetCell(&list, 0, 2), "x");
  ListClear(&list);
  {
    ListAppender rows(&list);
    // 20000 rows go through one appender; after row 0 is deleted, every row moves up one.
    for (int i = 0; i < 20000; ++i) rows.add(QStringList{QString::number(i), "69" + QString::number(i), "商品"});
  }
  ASSERT_EQ(ListRowCount(&list), 20000);
  EXPECT_EQ(row(19999), QStringList({"19999", "6919999", "商品"}));
  list.setCurrentItem(list.topLevelItem(12345));
  EXPECT_EQ(ListSelectedRow(&list), 12345);
  ListDeleteRow(&list, 0);
  EXPECT_EQ(ListGetCell(&list, 0, 0), "1");
  ListClear(&list);
  EXPECT_EQ(ListRowCount(&list), 0);
}

}  // namespace
