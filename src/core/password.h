#pragma once
// Passwords of users: the MD5 digest of the password's ISO-8859-2 bytes as 32
// lower-case hex digits, computed here so the clear password never travels in
// a statement, the statement register or a log. It equals the digest the
// server computes over latin2 text, so rows written that way keep working.
// The deletion password: a salted SHA-256 hash "sha256$<salt>$<hex>".

#include <QString>

QString PasswordDigest(const QString& password);

// The login check: the user row must exist, be live, and carry the digest of
// the typed password; the stored name must equal the typed one exactly.
bool CheckUserPassword(const QString& userName, const QString& password);
// Stores a new password for a user.
void SetUserPassword(const QString& userName, const QString& password);

QString HashDeletionPassword(const QString& password);
// True when the typed text matches the stored value (a hash, or a clear
// value written by older versions).
bool DeletionPasswordMatches(const QString& stored, const QString& typed);
bool IsHashedDeletionPassword(const QString& stored);

class QWidget;
// The deletion password, when the settings have one: asked masked; false
// when cancelled or wrong ("Nem megfelelő jelszó" shown). True without one.
bool DeletionPasswordGiven(QWidget* owner = nullptr);
