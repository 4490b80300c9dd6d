#pragma once
// The date range of the query windows: a start and an end date box, both starting at the moment
// the window was created. A query covers whole days, from the start of the start date up to the
// start of the day after the end date, and is limited to fewer than 100 days.

#include <QDateTime>

#include "data/database.h"

inline const QString DateRangeTooLongMessage = QStringLiteral("查询日期不能大于100天");
inline const QString DateRangeNoRowsMessage = QStringLiteral("没有查找到相关信息");
inline const QString DateRangeQueryFailedMessage = QStringLiteral("未知原因查询失败，请稍后再试");

// Whole days from `start` to the same time of the day after `end`, the fraction cut toward zero.
// Counted on the clock faces of both values, so a change of summer time does not move it.
qint64 DateRangeDays(const QDateTime& start, const QDateTime& end);

// False when the range spans 100 days or more: an end 99 days after the start is refused, 98 pass.
// A start after the end passes (and finds nothing).
bool DateRangeAllowed(const QDateTime& start, const QDateTime& end);

// The two values for "操作时间>? AND 操作时间<?": midnight of the start date and midnight of the day
// after the end date; the time of day of both boxes plays no part.
SqlValues DateRangeBounds(const QDateTime& start, const QDateTime& end);
