#pragma once
// The order list of one customer (Tfrm_UgyfelForg, "Vevő rendelés
// összesítő"): delivered orders are marked and written into the collective
// invoice file for the invoicing program.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>

class QAction;

// Opens the customer's order list; the heading shows the period.
void ShowCustomerOrders(qint64 customer, const QDate& from, const QDate& to, QWidget* parent = nullptr);
// "Kiszállítások egy ügyfélnek": asks the period (a month back from the
// server's date) and opens the list.
void AskAndShowCustomerOrders(qint64 customer, QWidget* parent = nullptr);

// The heading: name + ": " + "yyyy.MM.dd - yyyy.MM.dd" + two blanks.
QString CustomerOrdersHeading(const QString& name, const QDate& from, const QDate& to);
// The row colours: a marked row light green, an invoiced one light pink
// (the mark wins), the first column keeping its own.
RowColors CustomerOrderColors(bool marked, bool invoiced, int column);

class Tfrm_UgyfelForg : public ListWindow {
    Q_OBJECT
public:
    Tfrm_UgyfelForg(qint64 customer, const QDate& from, const QDate& to, QWidget* parent = nullptr);

    qint64 customer() const { return m_customer; }
    // Goes to the row of an order number ("0000101"); false when not listed.
    bool goToOrder(const QString& order) { return locateKey(order); }
    // "Jelöl": toggles the mark of the current row (refused when invoiced)
    // and moves to the next row.
    void toggleMark();
    // "Számláz": writes the collective invoice file; true when written.
    bool invoice();

    QAction* aJelol;
    QAction* aSzamlaz;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;

private:
    qint64 m_customer;
};
