#include "runtime/conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/encoding.h"

namespace {

// Full-width digits, point and signs as typed with a Chinese input method.
QString asciiDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
      c = QChar(u'0' + (u - 0xFF10));
    else if (u == 0xFF0E)
      c = QChar(u'.');
    else if (u == 0xFF0D)
      c = QChar(u'-');
    else if (u == 0xFF0B)
      c = QChar(u'+');
  }
  return out;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000'; }

// The leading number of a text in C's strtod form (sign, digits, point, exponent), or empty.
std::string leadingNumber(const QString& text, bool wholeOnly) {
  const QString s = asciiDigits(text);
  int i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  std::string out;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) out += char(s[i++].unicode());
  bool digits = false;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
    out += char(s[i++].unicode());
    digits = true;
  }
  if (wholeOnly) return digits ? out : std::string();
  if (i < s.size() && s[i] == u'.') {
    out += '.';
    ++i;
    while (i < s.size() && s[i].unicode() < 128 && s[i].isDigit()) {
      out += char(s[i++].unicode());
      digits = true;
    }
  }
  if (!digits) return {};
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    int j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += char(s[j++].unicode());
    bool expDigits = false;
    while (j < s.size() && s[j].unicode() < 128 && s[j].isDigit()) {
      exp += char(s[j++].unicode());
      expDigits = true;
    }
    if (expDigits) out += exp;
  }
  return out;
}

QString format(const char* fmt, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, value);
  return QString::fromLatin1(buf);
}

}  // namespace

int TextToInt(const QString& text) {
  const std::string n = leadingNumber(text, true);
  if (n.empty()) return 0;
  const long long v = std::strtoll(n.c_str(), nullptr, 10);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool IsWholeNumberAbove0(const QString& typed) {
  const QString n = typed.trimmed();
  if (n.isEmpty()) return false;
  bool above0 = false;
  for (const QChar c : n) {
    if (c < u'0' || c > u'9') return false;
    above0 = above0 || c != u'0';
  }
  return above0;
}

float TextToFloat(const QString& text) {
  const std::string n = leadingNumber(text, false);
  if (n.empty()) return 0.0f;
  return static_cast<float>(std::strtod(n.c_str(), nullptr));
}

QString NumberToText(qint64 value) { return QString::number(value); }

QString NumberToText(double value) { return format("%.13g", value); }

QString NumberToText(float value) { return format("%.6g", static_cast<double>(value)); }

double RoundNumber(double value, int places) {
  const double scale = std::pow(10.0, places);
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
