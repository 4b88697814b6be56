#include "orders/discounts.h"

#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/ask_dialogs.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString kInvalidValue = QStringLiteral("Érvénytelen érték megadás");

// Half to the even neighbour, after snapping away the binary noise of the
// multiplication (112.49999999 must count as 112.5).
double RoundHalfEven(double value)
{
    const double snapped = std::round(value * 10000.0) / 10000.0;
    const double floor = std::floor(snapped);
    const double fraction = snapped - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

// --- Line price -------------------------------------------------------------------

double HappyHourPercent(const QString& code)
{
    // The server's clock decides, so every workstation prices alike.
    return QueryFloat(QStringLiteral("SELECT COALESCE(szazalek,0) FROM happy WHERE (happy.hetnapja=(WEEKDAY(CURDATE())+1)) "
                                     "AND (happy.cikkszam=")
                          + SqlQuote(code)
                          + QStringLiteral(") AND (HOUR(CURTIME()) BETWEEN happy.oratol AND (happy.oraig-1));"),
                      0);
}

double LineDiscountPercent(const QString& code, double orderPercent)
{
    // A happy hour replaces the order's discount, it never adds to it.
    const double happy = HappyHourPercent(code);
    return happy != 0 ? happy : orderPercent;
}

double DiscountedPrice(double price, double percent)
{
    return RoundHalfEven(price - price * percent / 100.0);
}

// --- Manual discounts ---------------------------------------------------------------

QString ManualDiscountRefusal()
{
    if (!CurrentSession().rights.lehetkedv)
        return QStringLiteral("Nincs jogosultság a művelethez.");
    if (Beall().kedvcikk.trimmed().isEmpty())
        return QStringLiteral("Nincs beállítva kedvezmény cikk.");
    return QString();
}

double ManualDiscountBase(qint64 order)
{
    // The same value sp_kedvhozza measures the percent against: live lines
    // typed by the operator, without cancelled lines, earlier discounts and
    // gifts (the earlier discount line is replaced by the new one).
    return QueryFloat(QStringLiteral("SELECT fn_kedvalap(") + QString::number(order) + QStringLiteral(");"), 0);
}

QString CheckManualDiscount(double percent, double orderValue)
{
    if (!std::isfinite(percent) || percent <= 0 || percent > 100 || !(orderValue > 0))
        return kInvalidValue;
    return QString();
}

void BookManualDiscount(qint64 order, double percent)
{
    ExecSql(QStringLiteral("CALL sp_kedvhozza(") + QString::number(order) + QStringLiteral(", ") + SqlNumber(percent)
            + QStringLiteral(");"));
}

namespace {

// Both manual discounts: refusals first, then the question (which gives the
// percent for the order's value, nullopt when cancelled), the check and the
// booking.
bool AskManualDiscount(qint64 order, const std::function<std::optional<double>(double value)>& askPercent)
{
    const QString refusal = ManualDiscountRefusal();
    if (!refusal.isEmpty()) {
        ShowErrorTr(refusal);
        return false;
    }
    // Nothing to discount: an amount could not even be turned into a percent.
    const double value = ManualDiscountBase(order);
    if (!(value > 0)) {
        ShowErrorTr(kInvalidValue);
        return false;
    }
    const std::optional<double> percent = askPercent(value);
    if (!percent)
        return false;
    const QString invalid = CheckManualDiscount(*percent, value);
    if (!invalid.isEmpty()) {
        ShowErrorTr(invalid);
        return false;
    }
    BookManualDiscount(order, *percent);
    return true;
}

} // namespace

bool AskPercentDiscount(qint64 order)
{
    return AskManualDiscount(order, [](double) -> std::optional<double> {
        double percent = 0;
        if (!AskNumber(Translate(QStringLiteral("Kedvezmény %")),
                       Translate(QStringLiteral("Add meg a kedvezmény mértékét %-ban")), percent, QStringLiteral("##0")))
            return std::nullopt;
        return percent;
    });
}

bool AskAmountDiscount(qint64 order)
{
    return AskManualDiscount(order, [](double value) -> std::optional<double> {
        double amount = 0;
        if (!AskNumber(Translate(QStringLiteral("Kedvezmény összeg")), Translate(QStringLiteral("Add meg a kedvezményt")),
                       amount))
            return std::nullopt;
        // The procedure keeps three decimals of the percent; the check sees the same.
        return std::round(amount / value * 100.0 * 1000.0) / 1000.0;
    });
}
