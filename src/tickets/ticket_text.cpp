#include "tickets/ticket_text.h"

#include "core/db.h"
#include "core/text_util.h"

#include <QRandomGenerator>
#include <QSqlQuery>

QString DisguisedSerial(int serial, const std::function<int(int)>& random)
{
    const auto draw = [&random](int bound) {
        return random ? random(bound) : int(QRandomGenerator::global()->bounded(bound));
    };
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
