#pragma once
// VAT codes (afakod): the list that picks one into a TAfa or lets a code's
// register and reporting codes be edited, and the window that replaces one
// eating-in VAT rate by another on every item.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The chosen VAT code, in this order: key, name, rate, register VAT group,
// tax exempt.
struct TAfa {
    qint64 afakod = -1;
    QString afakod_nev;
    double afakulcs = 0;
    qint64 pgepafa = 0;
    bool tm = false;
};

// A VAT rate as typed: "," or "." as decimal mark, blanks around ignored,
// between 0 and 100. False for anything else, an empty text included.
bool ParseVatRate(const QString& text, double* rate);

// Sets the eating-in rate of every item whose rate is oldRate (within half a
// hundredth) to newRate, and the settings' default rate to newRate, in one
// transaction. The takeaway rates and the VAT codes stay. Refuses an empty or
// unreadable rate with its message in error (nothing changes then). Returns
// the number of items changed, -1 on a refusal.
int ReplaceVatRateOnItems(const QString& oldRateText, const QString& newRateText, QString* error);

// "Áfa kódok".
class Tfrm_TorzsAfakod : public ListWindow {
    Q_OBJECT
public:
    Tfrm_TorzsAfakod(bool pickMode, QWidget* parent = nullptr);
    void openQuery(qint64 currentKey) { ListWindow::openQuery(currentKey); }
    qint64 currentKey() const { return currentKeyValue().toLongLong(); }
    // The current row as the picker returns it.
    TAfa currentVat() const;

    QAction* aElfogad;
    QAction* aSzerkeszt;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;

private:
    void edit();
    void acceptCurrent();
    bool m_pickMode;
};

// "Áfa kód szerkesztés": only the register and reporting codes are editable.
class Tfrm_TorzsAfakod_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_TorzsAfakod_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    bool loaded() const { return m_loaded; }
    qint64 savedKey() const { return m_saved; }

    QLineEdit* eNev;
    QLineEdit* eKulcs;
    QLineEdit* eRlb;
    QLineEdit* eKobak;
    QLineEdit* eKobakNev;
    QLineEdit* ePgepAfa;
    QLineEdit* eMolsoft;
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    void save();
    qint64 m_key;
    bool m_loaded = false;
    qint64 m_saved = -1;
};

// "Áfa kulcsok kezelése".
class Tfrm_Afakulcs : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Afakulcs(QWidget* parent = nullptr);
    // Refills the combo box and the grid.
    void refresh();

    QTableView* grid;
    QComboBox* cbRegi;
    QLineEdit* eUj;
    QPushButton* bBeallit;
    QPushButton* bSugo;
    QPushButton* bBezar;

private:
    void apply();
    QStandardItemModel* m_model;
};

// The VAT list positioned on current; in pick mode only live, selectable
// codes. Returns the chosen afakod and fills vat, or -1.
qint64 PickVatCode(qint64 current, bool pickMode, TAfa* vat = nullptr);
// The editor on key. Returns the key, or -1 when cancelled.
qint64 EditVatCode(qint64 key);
void ReplaceVatRate();
