#pragma once
// The stock count of one warehouse ("Leltár"): the counted quantities are
// typed per stock item and made the stock in one step.

#include "ui/list_window.h"

#include <QColor>
#include <QString>

class QAction;
class QLabel;

// --- Rules without widgets ------------------------------------------------------

// The background of a count row: light red when a counted quantity differs
// from the book stock; invalid otherwise (the current row is drawn light blue
// by the grid).
QColor StockCountRowColour(const QVariant& db, const QVariant& ujdb);
// "Készlet módosítás: N soron": how many rows of the warehouse the count changes.
QString StockCountChangesText(int warehouse);
// Starts a fresh count of the warehouse: every counted quantity cleared.
void ClearStockCount(int warehouse);
// Writes a typed counted quantity (empty: not counted). A text that is no
// number gives the reason and writes nothing.
QString SetCountedQuantity(int warehouse, qint64 stockItem, const QString& text);

// --- The window ---------------------------------------------------------------------

// "Készletek közvetlen módosítása": only "Felvéve" can be edited.
class Tfrm_KeszletModosit : public ListWindow {
    Q_OBJECT
public:
    Tfrm_KeszletModosit(int warehouse, QWidget* parent = nullptr);
    int warehouse() const { return m_warehouse; }

    QLabel* lCim = nullptr;         // "Leltár: " + warehouse name
    QLabel* lModositas = nullptr;   // the second status panel

    QAction* aVegrehajt;
    QAction* aAlaphelyzet;
    QAction* aMinden0;
    QAction* aNyomtat;
    QAction* aExcel;
    QAction* aBezar;

    // The grid column of "Felvéve".
    int countColumn() const;
    // Writes a typed quantity into the row (the grid's editor calls it);
    // false when it was refused.
    bool setCounted(int row, const QString& text);

protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;
    bool searchEnter() override;
    // Letters start the search; digits and the decimal mark type a quantity.
    bool startsSearch(const QKeyEvent* key) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void execute();
    void reset(bool allZero);
    void showChanges();

    int m_warehouse;
};

// Opens the stock count of the warehouse.
void ShowStockCount(int warehouse, QWidget* parent = nullptr);
