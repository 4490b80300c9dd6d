#pragma once
// Character set conversion through iconv: the program's texts are GBK on paper and on the wire.

#include <QByteArray>
#include <QString>
#include <optional>

// Converts bytes between two iconv encodings; nothing when the input is not valid in `from`.
std::optional<QByteArray> ConvertEncoding(const QByteArray& bytes, const char* from, const char* to);

// The text in GBK; characters GBK lacks are written in GB18030, which extends it.
QByteArray TextToGbk(const QString& text);

// GBK (or GB18030) bytes back to text; invalid bytes become U+FFFD.
QString GbkToText(const QByteArray& bytes);

// Bytes up to the first NUL.
QByteArray BytesToText(const QByteArray& bytes);
