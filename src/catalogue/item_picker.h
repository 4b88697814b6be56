#pragma once
// Choosing a sellable item: the searchable list (Tfrm_CikkszamValaszt) and the
// touch layout with category and item buttons (Tfrm_CikkszamValasztas2),
// which the setting `erintos` selects where both are offered.

#include <QString>
#include <functional>

struct PickedItem {
    qint64 id = 0;            // cikkazon
    QString code;             // cikkszam
    QString name;             // cikkszam_nev
    double price = 0;         // ar, null as 0
    bool discountable = false;// vankedv = 'I'
};

// code in: the item to preselect (empty: none). On a choice fills item and
// returns true; on cancel returns false with code and name emptied.
bool PickOrderItem(QString& code, PickedItem* item);
// The garnish items only; the item's id comes back too.
bool PickGarnishItem(QString& code, PickedItem* item);
// The standard list whatever `erintos` says; the id, or -1 with code and
// name emptied.
qint64 PickItemId(QString& code, QString* name);
// Menu items (ezmenu = 'I'); code becomes the chosen code, or empty.
void PickMenuItem(QString& code);
// The garnish list with "Zárócimke", which prints the side-dish label of the
// chosen garnish for the order; the window stays open.
void ShowSideDishLabels(qint64 order);

// The side-dish label printer; empty until printing is part of the program.
std::function<void(qint64 order, const QString& code)>& SideDishLabelPrinter();
