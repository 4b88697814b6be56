/*
 * Holds the decisions of the order window as plain functions that take values and return a result,
 * without widgets or database access. The central path is the header write-back: two memory tables
 * with the columns of OrderHeaderColumns() are compared column by column with SameHeaderValue(),
 * and HeaderUpdateSql() turns the differences into a single statement. The rest works out
 * printing, label texts, column widths and the history period.
 */
#include "orders/order_entry_rules.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/text_util.h"

#include <cmath>

namespace {

// Accepts a time, a date with time, or text with or without seconds, so the two sides of a
// comparison may hold different types. Null and unreadable values give an invalid QTime.
QTime TimeValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QTime();
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString text = v.toString();
    QTime t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t : QTime::fromString(text, QStringLiteral("hh:mm"));
}

QDate DateValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // The first ten characters are the date part, so "2024-05-17 18:30:00" is read as 17 May 2024.
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

bool IsNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

const QVector<HeaderColumn>& OrderHeaderColumns()
{
    using T = QMetaType;
    static const QVector<HeaderColumn> columns{
        {"rendeles", T::LongLong, false},   {"ssz", T::Int, false},          {"datum", T::QDate, false},
        {"ido", T::QTime, false},           {"ugyfel", T::LongLong, false},   {"ar", T::Double, false},
        {"futar", T::QString, false},       {"kiadva", T::QString, false},    {"dat_kiadva", T::QDate, false},
        {"ido_kiadva", T::QTime, false},    {"storno", T::QString, false},    {"dat_kiadni", T::QDate, false},
        {"ido_kiadni", T::QTime, false},    {"futelszamol", T::QString, false}, {"pld", T::Int, false},
        {"kedvkat", T::Int, false},         {"kedvezmeny", T::Double, false}, {"etkezesijegy", T::QString, false},
        {"kiszdij", T::Double, false},      {"megjegyzes", T::QString, false}, {"cimek", T::LongLong, false},
        {"fiztip", T::Int, false},          {"szamlazando", T::QString, false}, {"tejerzekeny", T::QString, true},
        {"glutenerzekeny", T::QString, true}, {"raktar", T::Int, false},    {"szallmod", T::Int, false},
    };
    return columns;
}

void AddOrderHeaderFields(MemTable& copy)
{
    for (const HeaderColumn& c : OrderHeaderColumns())
        copy.addField(QLatin1String(c.name), c.type, c.displayOnly ? 1 : 0);
}

const QStringList& EditedHeaderColumns()
{
    static const QStringList columns{
        QStringLiteral("megjegyzes"), QStringLiteral("etkezesijegy"), QStringLiteral("szamlazando"),
        QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni"),   QStringLiteral("kedvkat"),
        QStringLiteral("kedvezmeny"), QStringLiteral("ugyfel"),       QStringLiteral("cimek"),
        QStringLiteral("fiztip"),     QStringLiteral("szallmod"),
    };
    return columns;
}

bool SameHeaderValue(const QVariant& a, const QVariant& b, QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString:
        return NullToStr(a) == NullToStr(b);
    case QMetaType::QDate:
        return DateValue(a) == DateValue(b);
    case QMetaType::QTime: {
        const QTime x = TimeValue(a), y = TimeValue(b);
        // Two invalid times are equal; an invalid one against a valid one is a change.
        if (!x.isValid() || !y.isValid())
            return x.isValid() == y.isValid();
        return x.hour() == y.hour() && x.minute() == y.minute();
    }
    default:
        if (IsNull(a) || IsNull(b))
            return IsNull(a) == IsNull(b);
        // The tolerance keeps binary rounding from counting as an edit: 0.1 + 0.2 equals 0.3 here,
        // while 12.5 and 12.51 differ.
        return std::fabs(NullToFloat(a) - NullToFloat(b)) < 1e-9;
    }
}

QString HeaderUpdateSql(const MemTable& loaded, const MemTable& copy, qint64 order, const QStringList& extraAssignments)
{
    QStringList assignments;
    for (const QString& name : EditedHeaderColumns()) {
        const int field = copy.fieldIndex(name);
        if (field < 0)
            continue;
        // The type of the copy's field steers both the comparison and the way the literal is
        // written.
        const QMetaType::Type type = copy.fields().at(field).type;
        const QVariant now = copy.value(copy.current(), field);
        if (SameHeaderValue(loaded.value(loaded.current(), loaded.fieldIndex(name)), now, type))
            continue;
        assignments << name + QLatin1Char('=') + SqlLiteral(now, type);
    }
    // Extra assignments skip the comparison, so they produce a statement even when no header
    // column was edited.
    assignments << extraAssignments;
    if (assignments.isEmpty())
        return QString();
    return QStringLiteral("UPDATE rendeles SET ") + assignments.join(QLatin1Char(','))
        + QStringLiteral(" WHERE (rendeles=") + QString::number(order)
        + QStringLiteral(") AND (kiadva='N') AND (storno='N');");
}

OrderPrintPlan PlanOrderPrinting(bool newOrder, bool recordOnly, bool kitchenFirst, bool kitchenOnly, bool preview)
{
    OrderPrintPlan plan;
    // The untouched plan has ask, kitchen and receipt false, so nothing is printed and no question
    // appears.
    if (recordOnly)
        return plan;
    plan.ask = !newOrder;
    plan.kitchen = kitchenFirst;
    plan.receipt = !kitchenOnly;
    plan.direct = !preview;
    return plan;
}

QString AllergyText(bool milk, bool gluten)
{
    QString text;
    if (milk)
        text = QStringLiteral("Tejérzékeny\r\n");
    if (gluten)
        text += QStringLiteral("Gluténérzékeny");
    return text;
}

QVector<int> LineColumnWidths(int gridWidth)
{
    static const int shares[] = {10, 15, 25, 15, 15, 20};
    const int room = qMax(0, gridWidth - 40);
    QVector<int> widths;
    // Integer division rounds each share down: a grid of 845 leaves 805, giving 80, 120, 201, 120,
    // 120 and 161, together 802. A grid of 40 or less gives six zeros.
    for (int share : shares)
        widths << room * share / 100;
    return widths;
}

QString StepQuantityText(const QString& text, int delta, QChar decimalSeparator)
{
    const double value = TextToFloat(text, 0, decimalSeparator) + delta;
    return FloatText(decimalSeparator, value);
}

HistoryPeriod CustomerHistoryPeriod(const QDate& today)
{
    // addMonths() falls back to the last day of a shorter month: 31 May gives 28 or 29 February.
    return {today.addMonths(-3), today};
}

