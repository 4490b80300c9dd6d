/*
 * Converts text between Unicode and GB18030, which covers GBK, through iconv. ConvertEncoding runs
 * one whole conversion and gives nothing on bad input. TextToGbk and GbkToText wrap it and fall
 * back when it fails: TextToGbk returns the UTF-8 bytes, and GbkToText decodes byte by byte.
 * BytesToText cuts a buffer at its first NUL.
 */
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

std::optional<QByteArray> ConvertEncoding(const QByteArray& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray out;
  // The buffer starts at four output bytes per input byte plus 16, so 10 bytes give 56. On E2BIG
  // it doubles, and the written length is saved first because resize may move the data.
  out.resize(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        const qsizetype used = outPtr - out.data();
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = static_cast<size_t>(out.size() - used);
        continue;
      }
      ok = false;  // EILSEQ or EINVAL: invalid or cut-off input
      break;
    }
  }
  // With no input, iconv writes any pending shift or reset bytes.
  if (ok && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) ok = false;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(outPtr - out.data());
  return out;
}

QByteArray TextToGbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // GB18030 encodes every character and is byte-identical to GBK where GBK has the character.
  if (auto gbk = ConvertEncoding(utf8, "UTF-8", "GB18030")) return *gbk;
  return utf8;
}

QString GbkToText(const QByteArray& bytes) {
  if (auto utf8 = ConvertEncoding(bytes, "GB18030", "UTF-8")) return QString::fromUtf8(*utf8);
  // Decode what we can; a damaged tail should not hide the readable part.
  QString out;
  // An ASCII byte is taken as is. A higher byte is tried with the next one as a two-byte pair. A
  // pair that fails gives U+FFFD and moves on by one byte only.
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += QChar(c);
    } else if (i + 1 < bytes.size()) {
      if (auto pair = ConvertEncoding(bytes.mid(i, 2), "GB18030", "UTF-8")) {
        out += QString::fromUtf8(*pair);
        ++i;
      } else {
        out += QChar(0xFFFD);
      }
    } else {
      out += QChar(0xFFFD);
    }
  }
  return out;
}

QByteArray BytesToText(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}
