#pragma once
// What the order window decides without widgets: the header columns it writes
// back and the statement that writes them, what is printed when an order is
// closed, the texts of its labels and the grid's column widths.

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

class MemTable;

// The header columns of the working copy, in the window's order, with their
// types; the allergy flags are display-only (never written).
struct HeaderColumn {
    const char* name;
    QMetaType::Type type;
    bool displayOnly;
};
const QVector<HeaderColumn>& OrderHeaderColumns();
// Adds the header columns to an empty memory table.
void AddOrderHeaderFields(MemTable& copy);

// The only header columns the window edits and writes back. Whatever other
// workstations change meanwhile (courier, hand-over, printed copies,
// settlement, cancellation, status) is never part of the statement.
const QStringList& EditedHeaderColumns();

// True when two values of a header column mean the same: numbers by value,
// null text as empty text, times to the minute (the picker shows HH:mm).
bool SameHeaderValue(const QVariant& a, const QVariant& b, QMetaType::Type type);

// The statement that writes the edited columns whose value differs between the
// loaded row and the copy (current rows of both), plus the extra assignments
// given (e.g. "autonyomtat='I'"); it changes nothing of an order that was
// handed over or cancelled meanwhile. Empty when there is nothing to write.
QString HeaderUpdateSql(const MemTable& loaded, const MemTable& copy, qint64 order,
                        const QStringList& extraAssignments = {});

// What closing an order prints.
struct OrderPrintPlan {
    bool ask = false;       // "Nyomtassam a példányokat?" decides
    bool kitchen = false;   // kitchen tickets
    bool receipt = false;   // customer receipt
    bool direct = true;     // without preview
};
OrderPrintPlan PlanOrderPrinting(bool newOrder, bool recordOnly, bool kitchenFirst, bool kitchenOnly, bool preview);

// "Tejérzékeny" and/or "Gluténérzékeny" on separate lines; empty otherwise.
QString AllergyText(bool milk, bool gluten);

// The six line columns share the grid width less 40: 10, 15, 25, 15, 15 and 20 %.
QVector<int> LineColumnWidths(int gridWidth);

// The quantity after the minus or plus button (delta -1 or +1). An
// unreadable text counts as 0; a fraction is kept ("1,5" + 1 = "2,5").
QString StepQuantityText(const QString& text, int delta, QChar decimalSeparator);

// The period of the customer history: three months before today to today.
struct HistoryPeriod {
    QDate from;
    QDate to;
};
HistoryPeriod CustomerHistoryPeriod(const QDate& today);

