#pragma once
// The further delivery addresses of a customer (`cimek`): the address list
// Tfrm_TorzsCimek ("Címek"), which also picks the delivery address of an
// order, and the address editor Tfrm_TorzsCimek_Szerkeszt ("Cím szerkesztés").

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;

// The WHERE condition of a customer's address list: its live addresses, and
// with a search text those whose street, town, postal code, district, house
// number, floor and door or bell name contains the text as typed.
QString AddressSearchCondition(qint64 customer, const QString& text);

class Tfrm_TorzsCimek : public ListWindow {
    Q_OBJECT
public:
    Tfrm_TorzsCimek(qint64 customer, bool selectable, QWidget* parent = nullptr);

    // Opens the list positioned on the address (the first row when missing).
    void openQuery(qint64 address) { ListWindow::openQuery(address); }
    qint64 currentAddress() const;   // -1 without a row

    QAction* aElfogad;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aAlapCim;
    QAction* aBezar;

protected:
    // The search moves to the first address whose street begins with the text.
    QString searchCondition(const QString& text) const override { return AddressSearchCondition(m_customer, text); }
    bool gridEnter() override;

private:
    void choose();
    void editAddress(bool newRow);
    void deleteAddress();
    void addOwnAddress();

    qint64 m_customer;
    bool m_selectable;
};

class Tfrm_TorzsCimek_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    // address -1 (or an id without a row) adds an address to the customer.
    Tfrm_TorzsCimek_Szerkeszt(qint64 address, qint64 customer, QWidget* parent = nullptr);

    // Writes the row. On failure shows "Hiányos, vagy hibás adatmegadás" with
    // the reason and returns false; the dialog stays as it was.
    bool post();
    qint64 address() const { return m_address; }
    // What leaving the postal code box does (the town and district rule of
    // the customer editor).
    void postalCodeLeft();

    QLineEdit* eIrsz;
    QComboBox* cbVaros;
    QLineEdit* eKerulet;
    QComboBox* cbUtca;
    QLineEdit* eHazszam;
    QLineEdit* eAjto;
    QLineEdit* eCsengonev;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_address;
    qint64 m_customer;
};
