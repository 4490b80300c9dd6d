#pragma once
// Receipt printing: the receipt's GBK bytes as one raw job, to the default destination or to
// one the user picks in the print dialog. Failures are not reported to the user.

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends `bytes` unchanged to `destination` (empty: the default one). False when no job was
  // sent; the reason goes to standard error.
  virtual bool printRaw(const QByteArray& bytes, const QString& destination = {});
  // True when the print system names a default destination.
  virtual bool hasDefaultDestination();
  // Shows the print dialog; the chosen printer's name, nothing on Cancel.
  virtual std::optional<QString> choosePrinter(QWidget* parent);
};
