#pragma once
// Small helpers and texts that tests of several folders share.

#include "core/db.h"

#include <QString>

// The first value of a statement as text; "<nincs>" when there is no row.
inline QString Row(const QString& sql)
{
    return QueryStr(sql, QStringLiteral("<nincs>"));
}

// The first value of a statement as a number; -1 when there is no row.
inline int Count(const QString& sql)
{
    return QueryInt(sql, -1);
}

inline const QString kPostFailed = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");
inline const QString kNoRight = QStringLiteral("Nincs jogosultság a művelethez.");
