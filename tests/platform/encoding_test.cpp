/*
 * Checks the text-encoding helpers. UTF-8 to GB18030 conversion gives the expected bytes, or no
 * value when the input is invalid or cut off mid-character. GBK conversion round-trips mixed text,
 * and BytesToText ends at the first NUL.
 */
#include <gtest/gtest.h>

#include "platform/encoding.h"

TEST(Encoding, ConvertsUtf8ToGb18030AndRefusesInvalidInput) {
  const auto gb = ConvertEncoding(QString::fromUtf8("公告").toUtf8(), "UTF-8", "GB18030");
  ASSERT_TRUE(gb.has_value());
  EXPECT_EQ(*gb, QByteArray("\xb9\xab\xb8\xe6"));
  EXPECT_FALSE(ConvertEncoding(QByteArray("ab\xff\xfe"), "UTF-8", "GB18030").has_value());
  EXPECT_FALSE(ConvertEncoding(QByteArray("\xe5\x85"), "UTF-8", "GB18030").has_value());  // cut off
  EXPECT_EQ(GbkToText(TextToGbk(QString::fromUtf8("岚禾舟 abc"))), QString::fromUtf8("岚禾舟 abc"));
}

TEST(Encoding, BytesToTextStopsAtTheFirstNul) {
  // The explicit length 7 keeps the NUL and the bytes after it inside the array, so the cut is
  // made by BytesToText and not by the QByteArray constructor.
  EXPECT_EQ(BytesToText(QByteArray("abc\0def", 7)), QByteArray("abc"));
  EXPECT_EQ(BytesToText(QByteArray("abc")), QByteArray("abc"));
}
