/*
 * Computes and checks two kinds of password. A user's password is compared as a digest held in the
 * database row, while the deletion password is compared with a value from the settings, asked for
 * in a masked box. Both checks hash the typed text the same way as when it was stored, so a change
 * in encoding or layout would make existing passwords stop matching.
 */
#include "core/password.h"
#include "core/prompt.h"
#include "core/settings.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/sql_text.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

QString PasswordDigest(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(ToLatin2(password), QCryptographicHash::Md5).toHex());
}

bool CheckUserPassword(const QString& userName, const QString& password)
{
    // The default can never equal a name followed by a 32-digit digest.
    const QString stored = QueryStr(QStringLiteral("SELECT CONCAT(felhasznalo,LOWER(jelszomd5)) FROM felhasznalo WHERE (felhasznalo=")
                                        + SqlQuote(userName) + QStringLiteral(") AND (torolve = 'N');"),
                                    QStringLiteral("nincsilyen"));
    // The server may compare names without regard to case and find "Anna" for "anna". This
    // comparison is exact, so such a login is refused. LOWER in the query matches the lower-case
    // digits of toHex.
    return stored == userName + PasswordDigest(password);
}

void SetUserPassword(const QString& userName, const QString& password)
{
    ExecSql(QStringLiteral("UPDATE felhasznalo SET jelszomd5 = ") + SqlQuote(PasswordDigest(password))
            + QStringLiteral(" WHERE felhasznalo = ") + SqlQuote(userName) + QStringLiteral(";"));
}

namespace {
QString Sha256Hex(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char('$') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

QString HashDeletionPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();   // empty means: no question before deleting
    QString salt;
    // bounded(16) gives 0 to 15, one of the sixteen digits. The salt therefore never contains "$",
    // which separates the parts.
    for (int i = 0; i < 16; ++i)
        salt += QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]);
    return QStringLiteral("sha256$") + salt + QLatin1Char('$') + Sha256Hex(salt, password);
}

bool IsHashedDeletionPassword(const QString& stored)
{
    return stored.startsWith(QLatin1String("sha256$")) && stored.count(QLatin1Char('$')) == 2;
}

bool DeletionPasswordMatches(const QString& stored, const QString& typed)
{
    if (!IsHashedDeletionPassword(stored))
        return stored == typed;
    // The check above has counted exactly two "$", so there are three parts: the mark, the salt
    // and the hash.
    const QStringList parts = stored.split(QLatin1Char('$'));
    return Sha256Hex(parts.at(1), typed) == parts.at(2);
}

bool DeletionPasswordGiven(QWidget* owner)
{
    if (Beall().toroljelszo.isEmpty())
        return true;
    QString typed;
    // Cancelling returns false without a message; only a wrong password shows one.
    if (!InputMasked(QStringLiteral("Jelszó megadás"), QStringLiteral("Add meg a jelszót"), QString(), typed,
                     QLatin1Char('*'), owner))
        return false;
    if (!DeletionPasswordMatches(Beall().toroljelszo, typed)) {
        ShowError(QStringLiteral("Nem megfelelő jelszó"), owner);
        return false;
    }
    return true;
}
