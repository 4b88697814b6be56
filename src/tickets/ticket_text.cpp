/*
 * Builds the small texts that several printouts share, as plain strings that know nothing of the
 * printer. The serial number takes two steps: the caller draws the disguised number once, then
 * hands it to SerialText for each ticket. Comments are broken up by WrapColumns, quantities go
 * through a number format widened as needed, and the owner's lines come from the database.
 */
#include "tickets/ticket_text.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/text_util.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <cmath>

QString DisguisedSerial(int serial, const std::function<int(int)>& random)
{
    const auto draw = [&random](int bound) {
        return random ? random(bound) : int(QRandomGenerator::global()->bounded(bound));
    };
    // Two statements fix the order of the draws: a replaced random source gets bound 10 first,
    // then 100. Draws of 4 and 5 around serial 7 give "40075"; the last number is not padded, so
    // the length varies.
    const int first = draw(10);
    const int last = draw(100);
    return QString::number(first) + ZeroPad(serial, 3) + QString::number(last);
}

QString SerialText(bool disguised, const QString& disguisedSerial, int serial, const QDate& orderDate)
{
    if (disguised)
        return disguisedSerial;
    return ZeroPad(serial, 5) + QLatin1Char('/') + orderDate.toString(QStringLiteral("yyyy.MM.dd"));
}

QStringList WrapColumns(const QString& text, int width)
{
    QStringList out;
    if (width < 1)
        width = 1;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QString rest : normalized.split(QLatin1Char('\n'))) {
        if (rest.isEmpty()) {
            out << QString();
            continue;
        }
        // Each round takes one line off the front, ending at the break character nearest the
        // limit. With width 8, "alma-korte" gives "alma-" and "korte".
        while (rest.size() > width) {
            int cut = -1;
            for (int i = width - 1; i >= 0; --i) {
                const QChar c = rest.at(i);
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-')) {
                    cut = i + 1;
                    break;
                }
            }
            if (cut <= 0)
                cut = width;
            out << rest.left(cut).trimmed();
            rest = rest.mid(cut);
            while (rest.startsWith(QLatin1Char(' ')) || rest.startsWith(QLatin1Char('\t')))
                rest.remove(0, 1);
        }
        // Nothing is left when only blanks followed the cut; no empty line is added then.
        if (!rest.isEmpty())
            out << rest;
    }
    return out;
}

QStringList CommentLines(const QString& comment)
{
    if (comment.isEmpty())
        return {};
    if (comment.size() <= 40)
        return {QStringLiteral("Megj. : ") + comment};
    return QStringList{QStringLiteral("Megj. :")} + WrapColumns(comment, 40);
}

OwnerLines ReadOwnerLines()
{
    OwnerLines owner;
    QSqlQuery q = RunSql(QStringLiteral("SELECT tulajdonos, irszvaroscim, telefon FROM vw_tulajdonos "
                                        "ORDER BY tulajdonos DESC LIMIT 1"));
    if (q.next()) {
        owner.name = NullToStr(q.value(0));
        owner.address = NullToStr(q.value(1));
        owner.phone = NullToStr(q.value(2));
    }
    DrainResults(q);
    return owner;
}

QString TicketQuantityText(const QString& format, double quantity)
{
    QString picture = format.isEmpty() ? QStringLiteral("### ### ##0") : format;
    const qsizetype dot = picture.indexOf(QLatin1Char('.'));
    int places = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < picture.size(); ++i)
            if (picture.at(i) == QLatin1Char('0') || picture.at(i) == QLatin1Char('#'))
                ++places;
    // the decimals the quantity needs, at most three (the column's scale)
    const double thousandths = std::round(std::fabs(quantity) * 1000);
    int needed = 3;
    // Strips zeros from the end: 1.5 is 1500 thousandths, divisible by 10 and 100 but not by 1000,
    // so one decimal is needed and "##0" becomes "##0.#".
    while (needed > 0 && std::fmod(thousandths, std::pow(10.0, 4 - needed)) == 0)
        --needed;
    if (needed > places)
        picture += (dot >= 0 ? QString() : QStringLiteral(".")) + QString(needed - places, QLatin1Char('#'));
    return FormatFloat(picture, quantity).replace(QLatin1Char('.'), QLatin1Char(','));
}
