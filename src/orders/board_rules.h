#pragma once
// What the order board decides, without widgets: the query lines for a
// status filter and sort, the colours of a row, the caller-ID file's number.

#include "ui/grid_utils.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTime>

namespace Board {
inline constexpr int kAll = 0;        // every live order
inline constexpr int kCancelled = 99; // cancelled orders of any status
}

// The board's designed query: three lines (SELECT, WHERE, ORDER BY).
QStringList BoardQueryLines();
// The WHERE condition of a filter; the kitchen narrows it unless one kitchen serves all.
QString BoardCondition(int filter, int kitchen, bool oneKitchen);
// ORDER BY columns: the serial number, and the order number the board starts
// with, sort by order number with the suffix ("DESC" or empty).
QString BoardOrderColumns(const QString& sortColumn, const QString& serialSuffix);

struct BoardRowState {
    int statusz = 0;
    QTime idoKiadni;   // requested time (may be null)
    QTime ido;         // order time
    bool szamlazando = false;
    bool storno = false;
    bool menuzik = false;
    bool jelolve = false;
};

RowColors BoardRowColors(const BoardRowState& row, const QTime& now);

// The number of a caller-ID file: the part after "=" of the first line
// whose part before "=" is NMBR; empty when there is none.
QString CallerIdNumber(const QString& fileText);

// The checks before a new order's address choice, in their order: a closed
// shift, no customer, a customer whose payment type is missing or deleted.
// Empty when the order may go on.
QString NewOrderRefusal(bool shiftClosed, qint64 customer);
// The check after the address choice: a blocked customer gets no order.
QString BlockedCustomerRefusal(qint64 customer);
bool CustomerHasAddresses(qint64 customer);
