/*
 * Turns order data into the decisions of the order board without touching a widget. The query
 * functions give the text of a filtered, sorted SELECT, and the colour function maps a row's
 * flags, status and times to a text and background pair. The refusal functions read the database
 * and return the message to show, where an empty string means the order may go on. Nothing here
 * keeps state between calls.
 */
#include "orders/board_rules.h"

#include "core/db.h"
#include "core/text_util.h"

QStringList BoardQueryLines()
{
    // Status 2 and the order number match the filter and sort column that OrderBoard starts with.
    return {QStringLiteral("SELECT * FROM vw_fuggo"), QStringLiteral("WHERE (statusz=2) AND (storno='N')"),
            QStringLiteral("ORDER BY rendeles;")};
}

QString BoardCondition(int filter, int kitchen, bool oneKitchen)
{
    QString condition;
    if (filter == Board::kAll)
        condition = QStringLiteral("(storno='N')");
    else if (filter == Board::kCancelled)
        condition = QStringLiteral("(storno='I')");
    else
        condition = QStringLiteral("(statusz=%1) AND (storno='N')").arg(filter);
    // With filter 3 and kitchen 2 the result is "(statusz=3) AND (storno='N') AND (raktar=2)".
    if (!oneKitchen)
        condition += QStringLiteral(" AND (raktar=%1)").arg(kitchen);
    return condition;
}

QString BoardOrderColumns(const QString& sortColumn, const QString& serialSuffix)
{
    // the board's first order (by order number) is the serial number's order too
    if (sortColumn != QLatin1String("ssz") && sortColumn != QLatin1String("rendeles"))
        return sortColumn;
    // Only this sort takes the suffix: "ssz" with "DESC" gives "rendeles DESC", while other
    // columns return above without it.
    return serialSuffix.isEmpty() ? QStringLiteral("rendeles") : QStringLiteral("rendeles ") + serialSuffix;
}

namespace {
const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kGrey(128, 128, 128), kMaroon(128, 0, 0), kBlue(0, 0, 255),
    kGreen(0, 128, 0), kRed(255, 0, 0), kMagenta(255, 0, 255);
const QColor kLightYellow(255, 255, 185), kLightBlue(196, 224, 255), kLightGrey(233, 233, 233),
    kLightGreen(193, 255, 224), kLightRed(255, 221, 221), kLightPink(255, 210, 255);

int WholeMinutesBetween(const QTime& a, const QTime& b)
{
    // Seconds are dropped first, so 12:00:59 to 12:31:00 counts as 31 minutes, not 30.
    return (QTime(a.hour(), a.minute()).secsTo(QTime(b.hour(), b.minute()))) / 60;
}
} // namespace

RowColors BoardRowColors(const BoardRowState& row, const QTime& now)
{
    // The flags are tested before the status and the first match wins, so a row with both
    // szamlazando and storno set is green, not red.
    if (row.szamlazando)
        return {kGreen, kLightGreen};
    if (row.storno)
        return {kRed, kLightRed};
    if (row.menuzik)
        return {kMaroon, kLightYellow};
    if (row.jelolve)
        return {kBlack, kLightGreen};
    switch (row.statusz) {
    case 1: return {kGrey, kWhite};
    case 3: return {kMaroon, kLightYellow};
    case 4: return {kBlue, kLightBlue};
    case 5: return {kGrey, kLightGrey};
    case 2: {
        RowColors c{kBlack, kWhite};
        if (row.idoKiadni.isValid()) {
            // Strictly more than 30 minutes: a request for 12:00:00 turns late at 12:30:01.
            if (row.idoKiadni.secsTo(now) > 30 * 60)
                c = {kMaroon, kLightYellow};   // late
            // Tested last so that it overrides the late colours.
            if (row.ido.isValid() && qAbs(WholeMinutesBetween(row.ido, row.idoKiadni)) > 30)
                c = {kMagenta, kLightPink};   // a scheduled order
        }
        return c;
    }
    default:
        return {kBlack, kWhite};
    }
}

QString CallerIdNumber(const QString& fileText)
{
    for (const QString& line : fileText.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        const int eq = l.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Trimming both sides accepts "NMBR = 123" as well as "NMBR=123", and also drops a
        // carriage return.
        if (l.left(eq).trimmed() == QLatin1String("NMBR"))
            return l.mid(eq + 1).trimmed();
    }
    return QString();
}

QString NewOrderRefusal(bool shiftClosed, qint64 customer)
{
    if (shiftClosed)
        return QStringLiteral("Lezárt műszak.");
    if (customer <= 0)
        return QStringLiteral("Nincs ügyfél kiválasztva.");
    // A customer without a payment type is looked up as type 0; a type that is missing or marked
    // deleted leaves the name empty and is refused below.
    const QString payment = QueryStr(
        QStringLiteral("SELECT fiztip_nev FROM fiztip WHERE (fiztip = %1) AND (torolve = 'N');")
            .arg(QueryInt(QStringLiteral("SELECT COALESCE(fiztip, 0) FROM ugyfel WHERE ugyfel = %1;").arg(customer), 0)),
        QString());
    if (payment.isEmpty())
        return QStringLiteral("Érvénytelen fizetési mód.\r\nElőször nyisd meg az ügyfél adatlapját, és állíts be fizetési módot.");
    return QString();
}

QString BlockedCustomerRefusal(qint64 customer)
{
    if (QueryStr(QStringLiteral("SELECT tiltott FROM ugyfel WHERE ugyfel = %1;").arg(customer), QString()) == QLatin1String("I"))
        return QStringLiteral("Tiltott ügyfél, rendelés nem kiadható");
    return QString();
}

bool CustomerHasAddresses(qint64 customer)
{
    // the address list leaves out addresses erased by the data-protection housekeeping
    return QueryInt(QStringLiteral("SELECT COUNT(*) FROM cimek WHERE (ugyfel=%1) AND (torolve='N');").arg(customer), 0) >= 1;
}
