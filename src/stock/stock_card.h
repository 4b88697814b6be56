#pragma once
// The stock card: every movement of one stock item in one warehouse with the
// stock before and after it.

#include "ui/list_window.h"

#include <QColor>
#include <QString>

class QAction;
class QLabel;

// The font and background colours of a card line of a kind ('B' receipts,
// 'K' and 'S' issues); invalid colours for the other kinds. selected: the
// font colour of a selected line.
struct StockCardColours {
    QColor font;
    QColor background;
    QColor selectedFont;
};
StockCardColours StockCardLineColours(const QString& kind);

// "Cikkszám karton: " + warehouse name.
class Tfrm_Karton : public ListWindow {
    Q_OBJECT
public:
    Tfrm_Karton(qint64 stockItem, int warehouse, QWidget* parent = nullptr);

    QLabel* lCikk = nullptr;           // the item's code and name
    QLabel* lFelhasznalo = nullptr;    // the current line's user
    QAction* aExcel;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    void currentRowChanged() override;

private:
    qint64 m_item;
    int m_warehouse;
};

// Opens the stock card; warehouse -1 lists nothing.
void ShowStockCard(qint64 stockItem, int warehouse, QWidget* parent = nullptr);
