#include "runtime/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/encoding.h"

namespace {

// Full-width digits, point and signs as typed with a Chinese input method count as ASCII.
char16_t asciiOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 0xFF10 && u <= 0xFF19) return char16_t(u'0' + (u - 0xFF10));
  if (u == 0xFF0E) return u'.';
  if (u == 0xFF0D) return u'-';
  if (u == 0xFF0B) return u'+';
  return u;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The leading number of a text in C's strtod form (sign, digits, point, exponent), or empty.
// Numbers are short; the text is read in place, without a copy.
std::string leadingNumber(QStringView text, bool wholeOnly) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && isBlank(asciiOf(text[i]))) ++i;
  std::string out;
  if (i < n && (asciiOf(text[i]) == u'+' || asciiOf(text[i]) == u'-')) out += char(asciiOf(text[i++]));
  bool digits = false;
  while (i < n && isDigit(asciiOf(text[i]))) {
    out += char(asciiOf(text[i++]));
    digits = true;
  }
  if (wholeOnly) return digits ? out : std::string();
  if (i < n && asciiOf(text[i]) == u'.') {
    out += '.';
    ++i;
    while (i < n && isDigit(asciiOf(text[i]))) {
      out += char(asciiOf(text[i++]));
      digits = true;
    }
  }
  if (!digits) return {};
  if (i < n && (asciiOf(text[i]) == u'e' || asciiOf(text[i]) == u'E')) {
    qsizetype j = i + 1;
    std::string exp = "e";
    if (j < n && (asciiOf(text[j]) == u'+' || asciiOf(text[j]) == u'-')) exp += char(asciiOf(text[j++]));
    bool expDigits = false;
    while (j < n && isDigit(asciiOf(text[j]))) {
      exp += char(asciiOf(text[j++]));
      expDigits = true;
    }
    if (expDigits) out += exp;
  }
  return out;
}

// printf's %.<precision>g, without printf.
QString general(double value, int precision) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return QString::fromLatin1(buf, r.ptr - buf);
}

}  // namespace

int TextToInt(const QString& text) { return TextToInt(QStringView(text)); }

int TextToInt(QStringView text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && isBlank(asciiOf(text[i]))) ++i;
  bool negative = false;
  if (i < n && (asciiOf(text[i]) == u'+' || asciiOf(text[i]) == u'-')) negative = asciiOf(text[i++]) == u'-';
  // Past 32 bits the value only saturates, so the digits after that need not be added up.
  constexpr long long Limit = 1LL << 40;
  long long magnitude = 0;
  bool digits = false;
  for (; i < n && isDigit(asciiOf(text[i])); ++i) {
    digits = true;
    if (magnitude < Limit) magnitude = magnitude * 10 + (asciiOf(text[i]) - u'0');
  }
  if (!digits) return 0;
  const long long v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::optional<qint64> WholeNumberTyped(const QString& typed) {
  const QString text = typed.trimmed();
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (first == text.size()) return std::nullopt;
  for (qsizetype i = first; i < text.size(); ++i)
    if (!isDigit(text.at(i).unicode())) return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (ok) return value;
  return first ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

bool IsWholeNumberAbove0(const QString& typed) {
  const std::optional<qint64> n = WholeNumberTyped(typed);
  return n && *n > 0;
}

float TextToFloat(const QString& text) { return TextToFloat(QStringView(text)); }

float TextToFloat(QStringView text) {
  const std::string n = leadingNumber(text, false);
  if (n.empty()) return 0.0f;
  return static_cast<float>(std::strtod(n.c_str(), nullptr));
}

int TextToIntOfNumber(double value) {
  // An integer below 10^13 shows as its digits; anything else is read back from its text.
  if (std::trunc(value) == value && std::fabs(value) < 1e13) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
  }
  return TextToInt(NumberToText(value));
}

float TextToFloatOfNumber(float value) {
  // 13 significant digits bring back every finite float; "inf" and "nan" read as no number.
  if (std::isfinite(value)) return value;
  return TextToFloat(NumberToText(static_cast<double>(value)));
}

float TextToFloatOfNumber(double value) {
  // 13 significant digits move a value by at most half a unit of the 13th digit. Unless that
  // could carry it across the midpoint between two floats, the float read back is the one
  // nearest the value itself.
  const float nearest = static_cast<float>(value);
  if (std::isfinite(value) && std::isfinite(nearest)) {
    const double below = (static_cast<double>(nearest) +
                          static_cast<double>(std::nextafter(nearest, -std::numeric_limits<float>::infinity()))) / 2;
    const double above = (static_cast<double>(nearest) +
                          static_cast<double>(std::nextafter(nearest, std::numeric_limits<float>::infinity()))) / 2;
    const double margin = std::fabs(value) * 1e-12;
    if (value - below > margin && above - value > margin) return nearest;
  }
  return TextToFloat(NumberToText(value));
}

QString NumberToText(qint64 value) { return QString::number(value); }

QString NumberToText(double value) { return general(value, 13); }

QString NumberToText(float value) { return general(static_cast<double>(value), 6); }

double RoundNumber(double value, int places) {
  static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double scale = places >= 0 && places < 9 ? Powers[places] : std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

int TextLength(const QString& text) { return static_cast<int>(TextToGbk(text).size()); }

QString TextLeftChars(const QString& text, int count) {
  qsizetype end = 0;
  for (int n = 0; n < count && end < text.size(); ++n)
    end += (text.at(end).isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
  return text.left(end);
}

QString DateToText(const QDateTime& moment) {
  const QDate d = moment.date();
  const QTime t = moment.time();
  QString out = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
  if (t.second() != 0)
    out += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
  else if (t.minute() != 0)
    out += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
  else if (t.hour() != 0)
    out += QStringLiteral("%1时").arg(t.hour());
  return out;
}

QString DateToSqlText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

QString DateTimeToSqlText(const QDateTime& moment) {
  return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
