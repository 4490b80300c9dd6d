#pragma once
// The printed sales receipt: a GBK text laid out for a 32-byte paper line. Widths and blank
// counts are in GBK bytes (a Chinese character takes 2), lines end with CR LF except the last.

#include <QString>

// A text from the data as the receipt prints it: without control characters (below 0x20, and
// 0x7F), which a receipt printer would take as commands.
QString ReceiptDataText(const QString& text);

// `count` blanks; none when the count is 0 or less.
QString ReceiptBlanks(int count);

// The two lines of one sold row, each ending in CR LF: the goods name, then the code, the
// quantity from byte 18 and the list amount 10 bytes after the quantity's start. The texts are
// cleaned with ReceiptDataText.
QString ReceiptItemLine(const QString& name, const QString& code, const QString& quantity,
                        const QString& listAmount);

// The running totals of a receipt, kept as texts the way they are printed.
struct ReceiptTotals {
  QString listTotal;      // 4-byte float sum of the list amounts, "%.6g"
  QString discountTotal;  // 4-byte float sum of the discounts, "%.6g"
  QString quantityTotal;  // whole-number sum of the quantities

  void add(const QString& listAmount, const QString& discount, const QString& quantity);
  // What the customer pays: list total less discount total, as a double of the two floats.
  QString paid() const;
};

// A member card as printed: all but its last three bytes, then "***".
QString MaskedCard(const QString& card);

struct SalesReceipt {
  QString shopName;
  QString receiptNumber;
  QString saleTime;   // the clock box's text
  QString itemLines;  // ReceiptItemLine of every row, in order
  ReceiptTotals totals;
  QString cardShown;
  QString nameShown;
  QString seller;
  QString points;
  QString webAddress;
};

// Every text of `receipt` is cleaned with ReceiptDataText; itemLines are taken as made.
QString ComposeSalesReceipt(const SalesReceipt& receipt);
