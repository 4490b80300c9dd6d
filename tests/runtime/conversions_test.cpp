/*
 * Checks the runtime's text-to-number readers, number-to-text writers, half-away rounding, GBK
 * byte length and date texts. Readers take a leading number, accept full-width digits and signs,
 * and clamp at the type's limits. Writers must match printf with 13 significant digits for doubles
 * and 6 for floats. The round-trip test ties TextToIntOfNumber and TextToFloatOfNumber, bit for
 * bit, to reading NumberToText's output back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <cmath>
#include <vector>

#include "runtime/conversions.h"

namespace {

struct IntCase {
  const char* text;
  int expected;
};

TEST(TextToInt, TakesTheLeadingWholeNumber) {
  // Reading stops at the first non-digit, so "12.9" gives 12 and "1e3" gives 1, and a text with no
  // leading digit gives 0. Leading spaces, U+3000 included, are skipped, full-width digits and
  // signs read as ASCII ones, and values past the int range clamp instead of wrapping.
  const IntCase cases[] = {
      {"12", 12},       {"12.9", 12},   {"-3.7", -3},          {"  42abc", 42},
      {"abc", 0},       {"", 0},        {"-", 0},              {".5", 0},
      {"１２３", 123},  {"+7", 7},      {"1e3", 1},            {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\t\u3000 8", 8},  {"－１２", -12},  {"＋5", 5},             {"+-1", 0},
      {"123456789012345678901234567890", 2147483647},               {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},                             {"0012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// WholeNumberTyped is stricter than TextToInt: outer spaces pass, but a plus sign, a point, a
// full-width digit or trailing text gives nullopt. A number that is too long still clamps to the
// qint64 limits.
TEST(WholeNumberTyped, TakesOnlyWholeNumbersInAsciiDigits) {
  const struct {
    const char* typed;
    std::optional<qint64> number;
    bool above0;
  } cases[] = {
      {"12", 12, true},        {" 7 ", 7, true},           {"007", 7, true},
      {"0", 0, false},         {"-0", 0, false},           {"-5", -5, false},
      {"", std::nullopt, false},   {" ", std::nullopt, false},  {"-", std::nullopt, false},
      {"1.5", std::nullopt, false}, {"+5", std::nullopt, false}, {"5-3", std::nullopt, false},
      {"２", std::nullopt, false},  {"abc", std::nullopt, false}, {"nan", std::nullopt, false},
      {"99999999999999999999", std::numeric_limits<qint64>::max(), true},
      {"-99999999999999999999", std::numeric_limits<qint64>::min(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeNumberTyped(QString::fromUtf8(c.typed)), c.number) << c.typed;
    EXPECT_EQ(IsWholeNumberAbove0(QString::fromUtf8(c.typed)), c.above0) << c.typed;
  }
}

struct FloatCase {
  const char* text;
  float expected;
};

// Reading stops where the number cannot go on: "1.2.3" gives 1.2, and "1.5e" gives 1.5 because an
// exponent without digits is dropped. Exponents beyond float range give 0 or infinity.
TEST(TextToFloat, TakesTheLeadingDecimalNumberAsAFloat) {
  const FloatCase cases[] = {
      {"12.6", 12.6f}, {"１２．５", 12.5f}, {"-0.5x", -0.5f}, {"abc", 0.0f},
      {"", 0.0f},      {".25", 0.25f},      {"3.", 3.0f},     {"2e2", 200.0f},
      {"1.5e", 1.5f},  {"1e+2x", 100.0f},   {" \u3000－．5", -0.5f}, {".", 0.0f},
      {"1.2.3", 1.2f}, {"1e-50", 0.0f},     {"1e50", std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// 1234567.0f needs seven significant digits, one more than a float prints, so it turns to exponent
// form.
TEST(NumberToText, UsesTheFormsOfEachNumberKind) {
  EXPECT_EQ(NumberToText(10001), "10001");
  EXPECT_EQ(NumberToText(static_cast<qint64>(-5)), "-5");
  // The float read from "12.6" carries its binary error into a double product.
  EXPECT_EQ(NumberToText(static_cast<double>(TextToFloat("12.6")) * 1), "12.60000038147");
  EXPECT_EQ(NumberToText(13.5), "13.5");
  EXPECT_EQ(NumberToText(1234567.0f), "1.23457e+06");
  EXPECT_EQ(NumberToText(12.6f), "12.6");
  EXPECT_EQ(NumberToText(10001.0), "10001");
}

QString printed(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return QString::fromLatin1(buf);
}

TEST(NumberToText, WritesWhatPrintfWrites) {
  // At %.13g, 1e13 has 14 digits while 1e13 - 1 fits in 13, so the pair straddles the switch to
  // exponent form.
  const double doubles[] = {0.0, -0.0, 1e13, 1e13 - 1, 123456789012.5, 1e-5, 0.0001, -2.5e-300, 1.0 / 3,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::max(), 4.6116860184273879e18};
  for (double d : doubles) EXPECT_EQ(NumberToText(d), printed("%.13g", d)) << d;
  const float floats[] = {0.0f, 12.6f, 1234567.0f, 1e-7f, -3.4e38f, 0.1f, 100000.0f, 999999.5f};
  for (float f : floats) EXPECT_EQ(NumberToText(f), printed("%.6g", static_cast<double>(f))) << f;
}

// Running totals skip the text they would be shown as; they must keep what the text keeps.
TEST(NumberToText, ShownAndReadBackWithoutTheText) {
  const double doubles[] = {0.0, -0.0, 12.0, -7.0, 2147483647.0, 2147483648.0, -2147483649.0, 9999999999999.0,
                            1e13, -1e13, 4.6116860184273879e18, 12.75, -0.5, 1e300,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) EXPECT_EQ(TextToIntOfNumber(d), TextToInt(NumberToText(d))) << d;

  std::vector<float> floats = {0.0f, -0.0f, 12.6f, 1e-45f, 3.4028235e38f, -1.17549435e-38f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // And a spread of bit patterns over the whole range.
  for (quint32 bits = 0x00000001; bits < 0xFF000000u; bits += 0x00F0F0F1u) {
    // memcpy reads the bit pattern as a float without breaking aliasing rules.
    float f;
    std::memcpy(&f, &bits, sizeof f);
    floats.push_back(f);
  }
  for (float f : floats) {
    const float viaText = TextToFloat(NumberToText(static_cast<double>(f)));
    const float direct = TextToFloatOfNumber(f);
    // memcmp is used so that NaN matches NaN and -0.0 differs from 0.0.
    EXPECT_EQ(std::memcmp(&viaText, &direct, sizeof f), 0) << f;
  }

  // Doubles read back as floats: two-decimal totals, and values a hair from a midpoint between
  // two floats, where 13 digits decide which float comes back.
  std::vector<double> values = {0.0, -0.0, 15.8, 9603080.89, 1e11 + 0.01, 16777217.0, 16777217.0 + 1e-9,
                                16777217.0 - 1e-6, 0.1, 1e39, -1e39, 3.4028235677973366e38,
                                std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // k runs 1, 10, 37, 118, and so on below 1e14, giving two-decimal amounts of either sign up to
  // about 1e12.
  for (qint64 k = 1; k < 100000000000000LL; k = k * 3 + 7) {
    values.push_back(RoundNumber(k / 100.0, 2));
    values.push_back(RoundNumber(-k / 100.0, 2));
  }
  for (quint32 bits = 0x00000001; bits < 0x7F000000u; bits += 0x00F0F0F1u) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // mid is exactly halfway between f and the next float up, where rounding to float is a tie.
    // The double just below it and one 3e-13 above check that 13 printed digits round to the same
    // float as the direct path.
    const double mid = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
    values.push_back(mid);
    values.push_back(std::nextafter(mid, 0.0));
    values.push_back(mid * (1 + 3e-13));
  }
  for (double d : values) {
    const float viaText = TextToFloat(NumberToText(d));
    const float direct = TextToFloatOfNumber(d);
    EXPECT_EQ(std::memcmp(&viaText, &direct, sizeof direct), 0) << d;
  }
}

// 9 × 0.1 as a double prints as "0.9", which reads back as 0.9f, a value just under 0.9.
TEST(NumberToText, PayFactorOfRateNineIsTheFloatNearestNineTenths) {
  const float rate = TextToFloat("9");
  const float factor = TextToFloat(NumberToText(static_cast<double>(rate) * 0.1));
  EXPECT_EQ(factor, 0.9f);
  EXPECT_EQ(QString::asprintf("%.8f", static_cast<double>(factor)), "0.89999998");
  // 15 × 0.89999998 lies below 13.5, so it rounds down.
  EXPECT_EQ(RoundNumber(15 * static_cast<double>(factor)), 13.0);
}

// The decimal cases use EXPECT_DOUBLE_EQ, which allows for last-bit error after scaling.
TEST(RoundNumber, RoundsHalfAwayFromZero) {
  EXPECT_EQ(RoundNumber(2.5), 3.0);
  EXPECT_EQ(RoundNumber(-2.5), -3.0);
  EXPECT_EQ(RoundNumber(2.4999), 2.0);
  EXPECT_DOUBLE_EQ(RoundNumber(0.25, 1), 0.3);
  EXPECT_DOUBLE_EQ(RoundNumber(-0.25, 1), -0.3);
  EXPECT_DOUBLE_EQ(RoundNumber(3.14159, 2), 3.14);
}

// ASCII counts one byte and each CJK or full-width character counts two, so eleven Chinese
// characters give 22.
TEST(TextLength, CountsGbkBytes) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(TextLength(QString::fromUtf8("柏")), 2);
  EXPECT_EQ(TextLength(QString::fromUtf8("柏川鸣零售终端销售软件")), 22);
  EXPECT_EQ(TextLength(QString::fromUtf8("ａ")), 2);  // full-width letter
}

// Trailing zero parts drop from the seconds upward, but zeros before a nonzero second stay, as
// 0时0分9秒 shows.
TEST(DateToText, LeavesOutTrailingZeroParts) {
  const QDate d(2024, 3, 5);
  EXPECT_EQ(DateToText(QDateTime(d, QTime(9, 7, 12))), QString::fromUtf8("2024年3月5日9时7分12秒"));
  EXPECT_EQ(DateToText(QDateTime(d, QTime(14, 5, 1))), QString::fromUtf8("2024年3月5日14时5分1秒"));
  EXPECT_EQ(DateToText(QDateTime(d, QTime(14, 5, 0))), QString::fromUtf8("2024年3月5日14时5分"));
  EXPECT_EQ(DateToText(QDateTime(d, QTime(14, 0, 0))), QString::fromUtf8("2024年3月5日14时"));
  EXPECT_EQ(DateToText(QDateTime(d, QTime(0, 0, 0))), QString::fromUtf8("2024年3月5日"));
  EXPECT_EQ(DateToText(QDateTime(d, QTime(0, 0, 9))), QString::fromUtf8("2024年3月5日0时0分9秒"));
}

// A bare date is stored with midnight appended, so it compares as text with full date-times.
TEST(SqlDateForms, AreTheStoredForms) {
  EXPECT_EQ(DateToSqlText(QDate(2024, 3, 5)), "2024-03-05 00:00:00");
  EXPECT_EQ(DateTimeToSqlText(QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3))), "2024-05-07 09:05:03");
}

}  // namespace
