#include "runtime/date_range.h"

namespace {

constexpr qint64 MsecsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

qint64 DateRangeDays(const QDateTime& start, const QDateTime& end) {
  const QDate dayAfterEnd = end.date().addDays(1);
  const qint64 msecs = start.date().daysTo(dayAfterEnd) * MsecsPerDay +
                       (end.time().msecsSinceStartOfDay() - start.time().msecsSinceStartOfDay());
  // Integer division cuts toward zero, as the day count of the query rule does.
  return msecs / MsecsPerDay;
}

bool DateRangeAllowed(const QDateTime& start, const QDateTime& end) { return DateRangeDays(start, end) < 100; }

SqlValues DateRangeBounds(const QDateTime& start, const QDateTime& end) {
  return {SqlValue::date(start.date()), SqlValue::date(end.date().addDays(1))};
}
