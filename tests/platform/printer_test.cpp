// Printing through a real cupsd: the bytes that reach the queue's device are read back.
#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/printer.h"
#include "support/cups_server.h"

namespace {

constexpr int kJobWaitMs = 20000;  // only a bound; jobs normally arrive within milliseconds

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(cups.start()) << cups.error().toStdString(); }

  CupsTestServer cups;
};

}  // namespace

TEST_F(PrinterTest, SendsTheReceiptGbkBytesUnchangedToTheDefaultDestination) {
  const QByteArray bytes = TextToGbk(QString::fromUtf8("岚禾便利店 销售小票\r\n合计：12.50元\r\n"));
  // What the paper must get: GBK, CR LF line ends, nothing added.
  ASSERT_EQ(bytes, QByteArray("\xe1\xb0\xba\xcc\xb1\xe3\xc0\xfb\xb5\xea\x20\xcf\xfa\xca\xdb\xd0"
                              "\xa1\xc6\xb1\x0d\x0a\xba\xcf\xbc\xc6\xa3\xba\x31\x32\x2e\x35\x30"
                              "\xd4\xaa\x0d\x0a"));

  EXPECT_TRUE(Printer().printRaw(bytes));

  bool arrived = false;
  EXPECT_EQ(cups.waitForJobBytes(0, kJobWaitMs, &arrived), bytes);
  EXPECT_TRUE(arrived) << cups.errorLog().toStdString();
  EXPECT_EQ(cups.serverJobCount(), 1);
}

TEST_F(PrinterTest, PassesEveryByteValueThroughWithoutFiltering) {
  // Receipt printers take control codes (ESC @, paper cut GS V) mixed with text; a raw job
  // must not convert, strip or pad any of them.
  QByteArray bytes("\x1b\x40", 2);
  for (int round = 0; round < 3; ++round)
    for (int value = 0; value < 256; ++value) bytes.append(char(value));
  bytes.append("\x1d\x56\x00", 3);

  EXPECT_TRUE(Printer().printRaw(bytes));

  bool arrived = false;
  EXPECT_EQ(cups.waitForJobBytes(0, kJobWaitMs, &arrived), bytes);
  EXPECT_TRUE(arrived) << cups.errorLog().toStdString();
}

TEST_F(PrinterTest, EachCallIsOneJobAndJobsArriveInOrder) {
  const QByteArray first = TextToGbk(QString::fromUtf8("第一张\r\n"));
  const QByteArray second = TextToGbk(QString::fromUtf8("第二张\r\n"));

  EXPECT_TRUE(Printer().printRaw(first));
  EXPECT_TRUE(Printer().printRaw(second));

  bool arrived = false;
  EXPECT_EQ(cups.waitForJobBytes(0, kJobWaitMs, &arrived), first);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(cups.waitForJobBytes(1, kJobWaitMs, &arrived), second);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(cups.capturedJobCount(), 2);
  EXPECT_EQ(cups.serverJobCount(), 2);
}

TEST_F(PrinterTest, SendsToANamedDestinationOnlyThere) {
  ASSERT_TRUE(cups.addQueue("counter2")) << cups.error().toStdString();
  const QByteArray bytes = TextToGbk(QString::fromUtf8("重打小票\r\n"));

  EXPECT_TRUE(Printer().printRaw(bytes, "counter2"));

  bool arrived = false;
  EXPECT_EQ(cups.waitForJobBytes(0, kJobWaitMs, &arrived, "counter2"), bytes);
  EXPECT_TRUE(arrived) << cups.errorLog().toStdString();
  EXPECT_EQ(cups.serverJobCount(), 1);
  EXPECT_EQ(cups.capturedJobCount(CupsTestServer::defaultQueue()), 0);
}

TEST_F(PrinterTest, EmptyJobIsRefusedAndLeavesNothingInTheQueue) {
  // CUPS refuses a document without bytes ("No file in print request"): no paper, printRaw
  // reports false, and the job it had created must not stay held in the queue.
  EXPECT_FALSE(Printer().printRaw(QByteArray()));
  EXPECT_EQ(cups.activeServerJobCount(), 0);

  // The queue still prints the next receipt, and only that one reaches the device.
  EXPECT_TRUE(Printer().printRaw(QByteArray("next\r\n")));
  bool arrived = false;
  EXPECT_EQ(cups.waitForJobBytes(0, kJobWaitMs, &arrived), QByteArray("next\r\n"));
  EXPECT_TRUE(arrived) << cups.errorLog().toStdString();
  EXPECT_EQ(cups.capturedJobCount(), 1);
}

TEST_F(PrinterTest, UnknownDestinationReturnsFalseAndSendsNothing) {
  EXPECT_FALSE(Printer().printRaw(TextToGbk(QString::fromUtf8("小票\r\n")), "no-such-printer"));

  EXPECT_EQ(cups.serverJobCount(), 0);
  EXPECT_EQ(cups.capturedJobCount(), 0);
}

TEST_F(PrinterTest, KnowsWhetherTheServerNamesADefaultDestination) {
  EXPECT_TRUE(Printer().hasDefaultDestination());
  // Another queue that is not the default, and the default one removed.
  ASSERT_TRUE(cups.addQueue("counter2")) << cups.error().toStdString();
  ASSERT_TRUE(cups.removeQueue(CupsTestServer::defaultQueue())) << cups.error().toStdString();
  EXPECT_FALSE(Printer().hasDefaultDestination());
  ASSERT_TRUE(cups.addQueue("counter3", true)) << cups.error().toStdString();
  EXPECT_TRUE(Printer().hasDefaultDestination());
  cups.stop();
  EXPECT_FALSE(Printer().hasDefaultDestination());
}

TEST_F(PrinterTest, ReturnsFalseWhenThePrintServerIsDown) {
  cups.stop();
  EXPECT_FALSE(Printer().printRaw(QByteArray("abc\r\n")));
}
