/*
 * Prints receipts through CUPS and lets the user choose a printer with the Qt print dialog.
 * printRaw resolves the destination name, then creates a job, starts a raw document, writes the
 * bytes and finishes the document. It cancels the job when any of these steps fails. The other two
 * methods only query.
 */
#include "platform/printer.h"

#include <cups/cups.h>

#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>

bool Printer::printRaw(const QByteArray& bytes, const QString& destination) {
  const QByteArray wanted = destination.toUtf8();
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t* dest = cupsGetDest(wanted.isEmpty() ? nullptr : wanted.constData(), nullptr, count, dests);
  if (!dest) {
    std::fprintf(stderr, "lanhe: no printer %s\n", wanted.isEmpty() ? "(default)" : wanted.constData());
    cupsFreeDests(count, dests);
    return false;
  }
  // dest points into the list freed on the next line, so its name is copied first.
  const QByteArray name = dest->name;
  cupsFreeDests(count, dests);

  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "receipt", 0, nullptr);
  bool ok = job > 0 &&
            cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "receipt", CUPS_FORMAT_RAW, 1) ==
                HTTP_STATUS_CONTINUE &&
            (bytes.isEmpty() || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(),
                                                     static_cast<size_t>(bytes.size())) == HTTP_STATUS_CONTINUE);
  // The finish call stands before "&& ok" so that it runs for every created job, even after a
  // failed start or write.
  if (job > 0) ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK && ok;
  if (!ok) std::fprintf(stderr, "lanhe: printing to %s failed: %s\n", name.constData(), cupsLastErrorString());
  // A created job whose document was refused (CUPS refuses an empty one) would otherwise sit
  // held in the queue until the server's own time-out.
  if (!ok && job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
  return ok;
}

bool Printer::hasDefaultDestination() {
  // Asks for the default alone, without listing every printer the network offers.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return false;
  // cupsGetNamedDest returns a single entry, freed here as a list of one.
  cupsFreeDests(1, dest);
  return true;
}

std::optional<QString> Printer::choosePrinter(QWidget* parent) {
  QPrinter printer;
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return printer.printerName();
}
