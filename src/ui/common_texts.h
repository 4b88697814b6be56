#pragma once
// Messages many windows show, and the money picture of lists, written once.

#include <QString>

inline const QString kNoRightText = QStringLiteral("Nincs jogosultság a művelethez.");
inline const QString kNoRowText = QStringLiteral("Nincs sor kiválasztva.");
inline const QString kNoChosenRowText = QStringLiteral("Nincs kiválasztott sor.");

// The number picture of money in lists and sheets.
inline const QString kMoneyPicture = QStringLiteral("### ### ##0");
