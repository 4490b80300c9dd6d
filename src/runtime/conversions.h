#pragma once
// Text, number and date conversions that every window uses. Amounts travel as texts between
// controls and the database, so these forms decide what the staff see and what is stored.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Leading whole number of a text: blanks skipped, decimals cut, no number gives 0.
// Full-width digits count as ASCII; values beyond 32 bits saturate.
int TextToInt(const QString& text);
int TextToInt(QStringView text);

// A whole number as typed: ASCII digits with an optional minus, blanks around it allowed
// (" -12 "); anything else is no number. Values beyond 64 bits saturate.
std::optional<qint64> WholeNumberTyped(const QString& typed);

// A count of units as typed: a whole number above 0.
bool IsWholeNumberAbove0(const QString& typed);

// Leading decimal number of a text as a 4-byte float; no number gives 0.
float TextToFloat(const QString& text);
float TextToFloat(QStringView text);

// What a number keeps when it is shown with NumberToText and read back with TextToInt or
// TextToFloat, worked out without the text: for running totals carried row by row.
int TextToIntOfNumber(double value);
float TextToFloatOfNumber(double value);
float TextToFloatOfNumber(float value);

// A whole number as "%d".
QString NumberToText(qint64 value);
inline QString NumberToText(int value) { return NumberToText(static_cast<qint64>(value)); }
// A double as "%.13g", the binary error left in ("12.60000038147" for 12.6f × 1).
QString NumberToText(double value);
// A 4-byte float rounded to six significant digits, "%.6g".
QString NumberToText(float value);

// Rounds half away from zero to the given number of decimal places.
double RoundNumber(double value, int places = 0);

// Length in GBK bytes: a Chinese character counts 2. Characters GBK cannot hold count as
// their GB18030 length.
int TextLength(const QString& text);

// The first `count` characters of a text, as a text column counts them (whole code points).
QString TextLeftChars(const QString& text, int count);

// The clock form: 2024年3月5日9时7分12秒, trailing zero parts left out.
QString DateToText(const QDateTime& moment);

// Stored forms of Date/Time columns; a bare date stands for midnight of that day.
QString DateToSqlText(const QDate& date);
QString DateTimeToSqlText(const QDateTime& moment);
