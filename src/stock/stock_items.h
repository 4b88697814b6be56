#pragma once
// The stock items ("gyűjtők"): the list with the stock of the current item
// per warehouse, and the editor of one stock item.

#include "ui/list_window.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// --- Rules without widgets ------------------------------------------------------

// The background of a stock item row outside the first column: light blue
// when the stock is not tracked (whatever the stock), otherwise light green
// below the minimum stock and light red below zero (the later wins); invalid
// when none applies.
QColor StockItemRowColour(const QString& kelldb, double db, double minkeszlet);
// The totals of the status bar: "Összesen N tétel. Teljes érték: V".
QString StockItemTotalsText();
// The automatic code of a new stock item (settings autogyujtokod and
// autogyujtokodhossz); empty when automatic codes are off.
QString NewStockItemCode();
// "Gyűjtő kódjának megadása kötelező." / "Gyűjtő nevének megadása kötelező.",
// or empty when both are given.
QString StockItemRefusal(const QString& code, const QString& name);

// --- Windows ---------------------------------------------------------------------

// "Gyűjtők - Raktári készletek". Closing it makes the stock rows of new items.
class Tfrm_TorzsGyujto : public ListWindow {
    Q_OBJECT
public:
    Tfrm_TorzsGyujto(qint64 current, bool pickMode, QWidget* parent = nullptr);

    qint64 currentId() const;
    double currentPrice() const;

    QTableView* gridKeszlet = nullptr;   // "Készletek": the current item per warehouse
    QLabel* lOsszesen = nullptr;         // the totals panel of the status bar

    QAction* aFrissit;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aNyomtat;
    QAction* aLeltar;
    QAction* aKarton;
    QAction* aElfogad;
    QAction* aBezar;

    void done(int result) override;

protected:
    QString searchCondition(const QString& text) const override;
    void currentRowChanged() override;
    bool gridEnter() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool mayEdit();
    void refresh(const QVariant& key);
    void showTotals();
    void editItem(bool newItem);
    void deleteItem();
    void stockCount();
    void stockCard();
    void choose();

    bool m_pickMode;
    QSqlQueryModel* m_keszlet;
};

// "Gyűjtő": a new item gets the defaults of the settings, an existing one its
// stored values. Enter moves to the next field.
class Tfrm_TorzsGyujto_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_TorzsGyujto_Szerkeszt(qint64 id, QWidget* parent = nullptr);
    bool loaded() const { return m_loaded; }
    qint64 savedKey() const { return m_saved; }

    QLineEdit* eKod;
    QLineEdit* eNev;
    QLineEdit* eKategoriaKod;   // the category's key
    QLineEdit* eKategoria;      // and its name
    QPushButton* bKategoria;
    QLineEdit* eMertKod;        // the unit's key
    QLineEdit* eMert;           // and its name
    QPushButton* bMert;
    QLineEdit* eMinKeszlet;
    QLineEdit* eAfakulcs;
    QLineEdit* eAr;
    QLineEdit* eSzavatossag;
    QCheckBox* cbKelldb;
    QLineEdit* eDb;             // the current stock, read-only
    QPushButton* bOk;
    QPushButton* bMegsem;

    QVariant kategoria;
    QVariant mert;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNames();
    void save();
    qint64 write(double minkeszlet, const QVariant& afakulcs, const QVariant& ar);

    qint64 m_id;
    qint64 m_saved = -1;
    bool m_loaded = true;
};

// --- Entry functions ---------------------------------------------------------------

// The stock item list on current; in pick mode the chosen gyujto (and its
// price) or -1, otherwise -1.
qint64 ShowStockItems(qint64 current, bool pickMode, double* price = nullptr, QWidget* parent = nullptr);
// The editor of one stock item (-1: a new one); the saved id or -1.
qint64 EditStockItem(qint64 id, QWidget* parent = nullptr);
