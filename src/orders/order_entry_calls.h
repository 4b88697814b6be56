#pragma once
// The windows order entry opens from other parts of the program, reached
// through one replaceable table so that tests can answer them without
// driving every nested dialog. The defaults are the real windows.

#include "catalogue/item_picker.h"

#include <QDate>
#include <QString>
#include <functional>

struct OrderEntryCalls {
    std::function<bool(QString& code, PickedItem* item)> pickOrderItem;
    std::function<bool(QString& code, PickedItem* item)> pickGarnishItem;
    // The line dialog (EnterOrderLine).
    std::function<bool(qint64 customer, const QString& code, const QString& name, QString& garnish, QString& extra,
                       double& quantity, double price, int line, qint64 order)>
        enterOrderLine;
    std::function<qint64(qint64 preselect)> pickCustomer;
    std::function<qint64(qint64 customer, bool selectable)> showAddresses;
    std::function<qint64(qint64 current, bool pickMode, QString* name)> pickPaymentType;
    std::function<qint64(qint64 current, bool pickMode, QString* name)> pickDeliveryMethod;
    std::function<qint64(qint64 preselect, bool selectable, QString* name, double* percent)> pickDiscountCategory;
    std::function<bool(qint64 order)> askPercentDiscount;
    std::function<bool(qint64 order)> askAmountDiscount;
    // The customer's orders over a period; empty while the program has no
    // such window (the history action is then disabled).
    std::function<void(qint64 customer, const QDate& from, const QDate& to)> customerHistory;
};

// The table in use; restore it with ResetOrderEntryCalls().
OrderEntryCalls& OrderEntryServices();
void ResetOrderEntryCalls();
