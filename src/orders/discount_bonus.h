#pragma once
// Bonus vouchers: the bonus window of a customer (Tfrm_Bonusz) and the
// redemption of a voucher code.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Rules without widgets ----------------------------------------------------

enum class BonusRedeemOutcome { Used, Unknown, Today, Accepted };

// Redeems a voucher code against the orders: a used voucher, an unknown or
// cancelled one and one of an order dated today are refused; otherwise the
// order's bonus is marked used. Two stations redeeming the same code at once
// never both succeed.
BonusRedeemOutcome RedeemBonusCode(const QString& code, const QDate& today);
// The message shown for an outcome.
QString BonusRedeemMessage(BonusRedeemOutcome outcome);

// "Felhasznál most": marks the order's bonus used now; false when it was used already.
bool MarkBonusUsed(qint64 order);
// "Töröl": cancels the order's bonus (its amount becomes 0).
void CancelBonus(qint64 order);

// The WHERE condition of the two choices: the customer's rows and/or the
// unused ones, or "(1 = 1)" when both are off.
QString BonusFilter(bool currentCustomerOnly, qint64 customer, bool unusedOnly);
// What a search text adds to the condition: " AND (...)" over the order date
// (yyyy.mm.dd), the customer's name and the code; empty for an empty text.
QString BonusSearchFilter(const QString& text);
// The window's query with the condition for the customer.
QStringList BonusQueryLines(qint64 customer);

// Prints the list of the window's current query ("Nyomtat"); empty until the
// report engine is part of the program.
std::function<void(const QString& sql)>& BonusListPrinter();

// --- Tfrm_Bonusz -------------------------------------------------------------------

class BonusModel;

class Tfrm_Bonusz : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Bonusz(qint64 customer, QWidget* parent = nullptr);

    // Rebuilds the condition from the choices and the search text, reopens
    // and keeps the row of the order (the first row when it is gone).
    void refresh(qint64 keepOrder) { requery(keepOrder); }

    qint64 currentOrder() const;     // 0 without a row

    QRadioButton* rbAktualis;
    QRadioButton* rbMindenUgyfel;
    QRadioButton* rbFelNemHasznalt;
    QRadioButton* rbMind;

    QAction* aNyomtat;
    QAction* aFelhasznal;
    QAction* aTorol;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;

private:
    void print();
    void useNow();
    void cancelBonus();

    qint64 m_customer;
};
