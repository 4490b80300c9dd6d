/*
 * Fixes how a report's date span is measured, limited and turned into query bounds. DateRangeDays
 * counts days inclusively, with the time-of-day fraction, and DateRangeAllowed refuses 100 days or
 * more. DateRangeBounds gives midnight of the start date and midnight after the end date, for
 * strict comparisons against stored date-time text.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "runtime/date_range.h"

namespace {

// The default time is not midnight, so cases built with it show where the time of day drops out.
QDateTime at(int y, int m, int d, int h = 9, int min = 7, int s = 12) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

struct SpanCase {
  QDateTime start;
  QDateTime end;
  qint64 days;
  bool allowed;
};

// Equal ends count 1, so the count is the day difference plus one. From 3-05 12:00 to 6-12
// 11:59:59 is 99 days less a second, so 98.99 is cut to 98 and plus one gives 99. One second later
// gives 100, which is refused.
TEST(DateRange, RefusesSpansOfAHundredDaysOrMore) {
  const QDateTime start = at(2024, 3, 5);
  const SpanCase cases[] = {
      {start, start, 1, true},
      {start, start.addDays(98), 99, true},
      {start, start.addDays(99), 100, false},
      {start, start.addDays(400), 401, false},
      // A start after the end passes; it finds nothing.
      {start, start.addDays(-1), 0, true},
      {start, start.addDays(-500), -499, true},
      // Times of day that differ count with their fraction, cut toward zero.
      {at(2024, 3, 5, 12, 0, 0), at(2024, 6, 12, 11, 59, 59), 99, true},
      {at(2024, 3, 5, 12, 0, 0), at(2024, 6, 12, 12, 0, 0), 100, false},
      {at(2024, 3, 5, 12, 0, 0), at(2024, 3, 3, 11, 0, 0), -1, true},
      // Over a leap day and across a year's end.
      {at(2024, 2, 1), at(2024, 5, 9), 99, true},
      {at(2024, 2, 1), at(2024, 5, 10), 100, false},
      {at(2023, 11, 20), at(2024, 2, 26), 99, true},
      {at(2023, 11, 20), at(2024, 2, 27), 100, false},
  };
  for (const SpanCase& c : cases) {
    const std::string what = (c.start.toString(Qt::ISODate) + " .. " + c.end.toString(Qt::ISODate)).toStdString();
    EXPECT_EQ(DateRangeDays(c.start, c.end), c.days) << what;
    EXPECT_EQ(DateRangeAllowed(c.start, c.end), c.allowed) << what;
  }
}

// 2024-02-29 ends at March 1 and a year's end at 1 January. A start after the end keeps its bounds
// unswapped.
TEST(DateRange, BoundsAreMidnightOfTheStartAndOfTheDayAfterTheEnd) {
  struct BoundsCase {
    QDateTime start;
    QDateTime end;
    const char* from;
    const char* to;
  };
  const BoundsCase cases[] = {
      {at(2024, 3, 5), at(2024, 3, 5), "2024-03-05 00:00:00", "2024-03-06 00:00:00"},
      {at(2024, 2, 28, 23, 59, 59), at(2024, 2, 29, 0, 0, 0), "2024-02-28 00:00:00", "2024-03-01 00:00:00"},
      {at(2023, 12, 31), at(2023, 12, 31), "2023-12-31 00:00:00", "2024-01-01 00:00:00"},
      {at(2024, 3, 9), at(2024, 3, 5), "2024-03-09 00:00:00", "2024-03-06 00:00:00"},
  };
  for (const BoundsCase& c : cases) {
    const SqlValues bounds = DateRangeBounds(c.start, c.end);
    ASSERT_EQ(bounds.size(), 2);
    EXPECT_EQ(bounds[0].value().toString(), c.from);
    EXPECT_EQ(bounds[1].value().toString(), c.to);
  }
}

TEST(DateRange, BoundsSelectTheRowsOfTheWholeDays) {
  QTemporaryDir dir;
  Database db;
  ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("range.db")), QStringLiteral("key")));
  ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (操作时间 TEXT)")));
  // Each stored text sits one second either side of a bound, so the query shows which side strict
  // > and < put it on.
  const char* stored[] = {"2024-03-04 23:59:59", "2024-03-05 00:00:00", "2024-03-05 00:00:01",
                          "2024-03-07 23:59:59", "2024-03-08 00:00:00"};
  for (const char* s : stored)
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {SqlValue::text(QString::fromUtf8(s))}));
  RecordSet rs = db.query(QStringLiteral("SELECT 操作时间 FROM t WHERE 操作时间>? AND 操作时间<? ORDER BY 操作时间"),
                          DateRangeBounds(at(2024, 3, 5, 18, 0, 0), at(2024, 3, 7, 6, 0, 0)));
  QStringList found;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) found << rs.text(QStringLiteral("操作时间"));
  // Midnight of the start date itself is left out, as a bare date compares.
  EXPECT_EQ(found, (QStringList{"2024-03-05 00:00:01", "2024-03-07 23:59:59"}));
}

}  // namespace
