#include "support/courier_steps.h"

#include "core/db.h"
#include "couriers/courier_picker.h"
#include "support/modal_driver.h"

#include <QPushButton>
#include <QSqlQuery>

void PickCourierNext(const QString& code)
{
    WhenModal<Tfrm_FutarValaszt>([code](Tfrm_FutarValaszt* d) {
        if (code.isEmpty() || !d->locateCode(code))
            d->reject();
        else
            d->bKivalaszt->click();
    });
}

QString HandOverState(qint64 order)
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT statusz, COALESCE(futar, ''), kiadva, jelolve FROM rendeles WHERE rendeles = %1")
                             .arg(order));
    return q.next() ? QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                        q.value(2).toString(), q.value(3).toString())
                    : QStringLiteral("<none>");
}

QStringList CourierLogLines()
{
    QStringList out;
    QSqlQuery q = RunSql(QStringLiteral("SELECT mit FROM naplozas WHERE mit LIKE 'Fut%' ORDER BY naplozas"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
