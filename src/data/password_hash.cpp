/*
 * Stores and checks staff passwords as libsodium Argon2id hash strings. The library is set up
 * once, on the first call, and if that fails every later call yields empty or false.
 * HashChosenPassword adds the length limit before hashing, and VerifyPassword drops bad input
 * before the library compares.
 */
#include "data/password_hash.h"

#include <sodium.h>

namespace {

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

QString HashPassword(const QString& password) {
  if (!sodiumReady()) return {};
  const QByteArray bytes = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(out);
}

QString HashChosenPassword(const QString& password) {
  return password.size() > MaxPasswordLength ? QString() : HashPassword(password);
}

bool VerifyPassword(const QString& typed, const QString& stored) {
  if (typed.isEmpty() || stored.isEmpty() || !sodiumReady()) return false;
  const QByteArray hash = stored.toLatin1();
  // The stored text must fit the library's buffer with its closing NUL and carry the Argon2id
  // prefix; anything else is refused before verifying.
  if (hash.size() >= crypto_pwhash_STRBYTES || !hash.startsWith("$argon2id$")) return false;
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}
