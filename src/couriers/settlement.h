#pragma once
// Settling with a courier at the end of the shift: the courier's open totals,
// the settlement row and its recording (the row, the pay booked in the cash
// desk and the orders tied to it, all or nothing), and the window of the
// day's settlements (Tfrm_FutarSzamol).

#include "ui/list_window.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class MemTable;
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Open totals and the settlement row -------------------------------------------

// One row of vw_futarszamol.
struct TFutarSzamol {
    QString futar;
    QString futar_nev;
    QDate datum;
    int rendelesszam = 0;
    double foodpanda = 0;
    double forgalom = 0;
    double forgalom2 = 0;
    double leadando = 0;
    double cimpenz = 0;
};

// The open totals of a courier; a courier with nothing to settle gives
// empty texts, zeros and a null date.
TFutarSzamol ReadCourierOpenTotals(const QString& courier);

// The business date of a settlement: before two o'clock at night the
// previous day still counts. Asked from the database.
QDate SettlementDate();

// The settlement being recorded. Amounts that were never typed stay null
// (QVariant) and count as 0.
struct SettlementRow {
    QString futar;
    QString futar_nev;
    QDate datum;
    int cimek = 0;
    double forgalom = 0;
    double forgalom2 = 0;
    QVariant napidij;
    double cimpenz = 0;
    QVariant kiszallas;
    QVariant jegy;
    double leadando = 0;
    double extracimpenz = 0;
    QVariant km;
    double foodpanda = 0;
    // The open totals the row was made of; the recording refuses when the
    // courier's totals are no longer these.
    TFutarSzamol totals;
};

// The one flat premium for many addresses: extraFt once the orders reach
// fromCount (always when fromCount is 0 or less), else 0.
double ExtraPremium(int orders, int fromCount, double extraFt);
// The amount the courier hands in.
double SettlementToHandIn(double forgalom, double napidij, double cimpenz, double extracimpenz, double kiszallas);
double SettlementToHandIn(const SettlementRow& row);
// Address money from the kilometres driven: km * kmFee. False, and cimpenz
// unchanged, when the fee per kilometre is 0 or less.
bool KmAddressMoney(double km, double kmFee, double& cimpenz);
// The courier's pay booked in the cash desk: -(cimpenz + napidij + extra + kiszallas).
double SettlementPay(const SettlementRow& row);
// The text of the cash booking: "Elsz: " + courier + " " + the date as the
// window shows it.
QString SettlementCashText(const QString& courier, const QDate& date);
// The date as the window's top panel shows it ("yyyy.MM.dd").
QString SettlementDateText(const QDate& date);

// The row appended for a courier: the code chosen (also when the courier has
// nothing to settle), the open totals and the extra premium of the settings.
SettlementRow NewSettlementRow(const QString& courier, const QString& courierName, const TFutarSzamol& totals,
                               int extraFromCount, double extraFt);

// True when two readings of a courier's open totals agree in every figure a
// settlement takes from them: the number of orders, the turnover, the part
// paid in advance, the address money, the FoodPanda fees and the amount to
// hand in (which carries the extra premium).
bool SameOpenTotals(const TFutarSzamol& a, const TFutarSzamol& b);

// Records a settlement in one transaction: locks the courier's row, reads
// the open totals again and refuses ("...megváltoztak...", nothing written)
// when they differ from those the row was made of; then inserts the row,
// books the pay (cash entry type cashType, text for the date shown, the
// kitchen) and ties the orders. Returns the new settlement number. Database
// errors and refusals are thrown (DbError); nothing stays written then.
int RecordSettlement(const SettlementRow& row, const QDate& shownDate, int cashType, int kitchen);

// The refusal when the courier's orders changed while the dialog was open.
QString SettlementChangedText();

// --- Tfrm_FutarSzamol ------------------------------------------------------------

class Tfrm_FutarSzamol : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_FutarSzamol(const QDate& date, QWidget* parent = nullptr);
    ~Tfrm_FutarSzamol() override;

    // Re-reads the day's settlements and stays on the settlement (the first
    // row when it is gone).
    void refresh(int keepSettlement = -1);
    // "Elszámoltatás": picks a courier, prints the settleable sheet, shows the
    // dialog and records the settlement on OK. Returns the new number or -1.
    int settleCourier();
    void sortByColumn(int column);
    int currentSettlement() const;   // -1 without a row
    int rowCount() const;
    QVariant valueAt(int row, const QString& field) const;
    QDate date() const { return m_date; }

    // The outside steps, replaceable by tests.
    std::function<bool(QString& code, QString& name, QWidget* parent)> pickCourier;
    std::function<void(const QString& courier)> printSettleable;
    std::function<void(int settlement)> printSettlement;
    // Runs the dialog on the row; true on OK.
    std::function<bool(SettlementRow& row, QWidget* parent)> editSettlement;

    QLabel* pnlDatum;
    QTableView* grid;
    QAction* aElszamolhato;
    QAction* aElszamoltatas;
    QAction* aNyomtat;
    QAction* aExcel;
    QAction* aHtml;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosition();
    void selectRow(int row);
    void printCurrent();

    QDate m_date;
    MemTable* m_rows;
    QSortFilterProxyModel* m_sorted;
    int m_sortColumn = -1;
};

// The settlement window for a date, modal.
void ShowCourierSettlement(const QDate& date, QWidget* parent = nullptr);
