#pragma once
// Staff passwords are kept only as Argon2id hashes.

#include <QString>

// The longest password a staff member may choose, in characters.
constexpr int MaxPasswordLength = 50;

// The stored form of a password; empty when hashing failed (out of memory).
QString HashPassword(const QString& password);

// The stored form of a password a staff member chose; empty when it is longer than
// MaxPasswordLength (the stored hash no longer limits the length, so the limit lives here)
// or hashing failed.
QString HashChosenPassword(const QString& password);

// True when the typed password is the one the stored hash was made from. An empty typed
// password or a stored value that is no hash never matches.
bool VerifyPassword(const QString& typed, const QString& stored);
