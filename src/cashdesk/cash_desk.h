#pragma once
// The cash desk (Tfrm_Kassza): the bookings of a period per payment type,
// their search and sort, cash taken out or put in, a booking's text amended
// and the cash report. Bookings are made only by the database function
// fn_kasszaad; the window reads vw_kassza and vw_kasszaossz.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>
#include <QString>
#include <optional>

class QAction;
class QLabel;
class QTableView;

// --- Entry function -----------------------------------------------------------------

// Opens the cash desk modally on the current business day.
void OpenCashDesk(QWidget* parent = nullptr);

// --- Decisions without widgets ------------------------------------------------------

// The payment type list's row that stands for every payment type.
inline constexpr int kAllPaymentTypes = 9999;

// "Dátum szűrés: " + from + " - " + to, both as LongDayText ("2024.március.01").
QString CashPeriodCaption(const QDate& from, const QDate& to);
// The WHERE condition of the bookings: the period, and the payment type
// unless it is kAllPaymentTypes (or below 0: none chosen).
QString CashDeskFilter(const QDate& from, const QDate& to, int paymentType);
// The filter narrowed by a search text over the type, payment type,
// employee and text columns; an empty text leaves the filter as it is.
QString CashSearchCondition(const QString& filter, const QString& text);
// The ORDER BY columns of a sort column and whether they run descending:
// the booking number newest first, any other column with the booking
// number after it.
QString CashSortColumns(const QString& column, bool* descending);

// The booking statement for cash taken out (withdrawal) or put in.
QString CashBookingSql(int paymentType, bool withdrawal, double amount, const QString& text);
// The error for an amount typed for cash out or in (it must be above 0),
// or nullopt when it may be booked.
std::optional<QString> CashAmountError(double amount);
// The longest text a booking may carry.
inline constexpr int kCashTextLength = 50;
// The error for a booking text, or nullopt when it may be stored.
std::optional<QString> CashTextError(const QString& text);
// The statements that amend a booking's text: the first text is saved in
// eredetiszoveg when that is still empty, then the new text is written.
QStringList AmendCashTextSql(int booking, const QString& text, bool keepOriginal);

// Row colours of the booking grid (szorzo -1: money out); the text colour
// when selected comes from CashSelectedTextColor.
RowColors CashRowColors(int szorzo, double bevetel);
QColor CashSelectedTextColor(int szorzo);
// The payment type list's background for a payment type.
QColor CashPaymentTypeColor(int paymentType);

// --- The window -------------------------------------------------------------------------

class Tfrm_Kassza : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Kassza(QWidget* parent = nullptr);

    QDate periodFrom() const { return m_from; }
    QDate periodTo() const { return m_to; }
    // The payment type chosen in the left list (kAllPaymentTypes for "all").
    int paymentType() const;
    // Chooses a payment type in the left list and filters for it.
    bool choosePaymentType(int paymentType);
    // Sets the period (all payment types) as "Időszak" does after asking.
    void setPeriod(const QDate& from, const QDate& to);
    // Sorts by a field as a click on its title does.
    void sortByField(const QString& field);
    QString filter() const { return m_filter; }
    // The last booking statement sent to the database (empty before any).
    QString lastBooking() const { return m_lastBooking; }
    RowColors rowColors(int row) const;
    int currentBooking() const { return hasCurrent() ? currentKeyValue().toInt() : -1; }

    QLabel* lDatum = nullptr;          // "Dátum szűrés: ..."
    QTableView* gridFiztip = nullptr;  // payment types

    QAction* aKivet;
    QAction* aBerak;
    QAction* aMegjegyzes;
    QAction* aIdoszak;
    QAction* aNyomtat;
    QAction* aFrissit;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    void showPosition() override;

private:
    void applyFilter(bool clearSearch);
    void book(bool withdrawal);
    void amendText();
    void askPeriod();
    void print();
    void titleClicked(int column);

    ListQueryModel* m_types;
    QDate m_from;
    QDate m_to;
    QString m_filter;
    QString m_lastBooking;
};
