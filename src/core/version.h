#pragma once
#include <QString>

// The program version; the database's highest verzio must equal it.
inline const QString kProgramVersion = QStringLiteral("26.0.0.708");
