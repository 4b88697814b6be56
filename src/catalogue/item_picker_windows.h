#pragma once
// The two windows behind the item pickers of item_picker.h and the rules they
// follow, kept apart from the widgets so a test can call them directly.

#include "catalogue/item_picker.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTableView;
class QToolBar;

// Which items a picker offers.
enum class ItemPickMode {
    Order,          // every orderable item
    Garnish,        // garnish items (ezkoret = 'I')
    SideDishLabel,  // garnish items, with the side-dish label action
    Menu            // menu items (ezmenu = 'I')
};

// --- Rules without widgets ----------------------------------------------------

// The WHERE condition of the list when it opens.
QString ItemListCondition(ItemPickMode mode);
// The WHERE condition for a search text: the text anywhere in the code or the
// name (quotes made safe, "%" and "_" stay wildcards), kept to the mode's items.
QString ItemSearchCondition(ItemPickMode mode, const QString& text);
// Widths of "Kód", "Megnevezés", "Kategória" and "Egységár" for a grid width:
// 15, 55, 15 and 15 % of what the two picture columns and the grid's frame
// leave (198 pixels), fractions cut.
QVector<int> ItemColumnWidths(int gridWidth);
// True for a key that starts a new search when typed in the list: a digit, a
// letter a to z (either case) or a Hungarian accented letter.
bool StartsItemSearch(const QString& keyText);

// The touch layout's WHERE condition for the items of one category.
QString TouchItemCondition(ItemPickMode mode, qint64 category);
// The statement listing the touch layout's categories (key, name).
QString TouchCategorySql(ItemPickMode mode);

// --- Standard layout ----------------------------------------------------------

// "Tétel választás": the searchable list of items.
class Tfrm_CikkszamValaszt : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CikkszamValaszt(ItemPickMode mode, QWidget* parent = nullptr);

    ItemPickMode mode() const { return m_mode; }
    // The order whose side-dish labels "Zárócimke" prints.
    void setOrder(qint64 order) { m_order = order; }

    // Opens the list; the row with the code becomes current (the first row
    // when the code is empty or no longer listed).
    void openList(const QString& code);

    PickedItem currentItem() const;    // empty when there is no current row
    QString currentLongName() const;   // cikkszam_nev2
    // Codes of the listed rows, top to bottom.
    QStringList listedCodes() const;

    QLabel* lPozicio = nullptr;   // RecordPositionText
    QLabel* lNev2 = nullptr;      // the current item's long name

    QAction* aElfogad;
    QAction* aBezar;
    QAction* aZarocimke;

protected:
    // A search reopens on the first row.
    QString searchCondition(const QString& text) const override { return ItemSearchCondition(m_mode, text); }
    bool gridEnter() override;
    bool searchEnter() override;
    bool startsSearch(const QKeyEvent* key) const override;
    void showPosition() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void acceptCurrent();
    void printLabel();
    QVariant currentValue(const QString& field) const;

    ItemPickMode m_mode;
    qint64 m_order = 0;
};

// --- Touch layout -------------------------------------------------------------

// "Tétel választás" with large buttons: the categories first, then the items
// of the chosen category.
class Tfrm_CikkszamValasztas2 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CikkszamValasztas2(ItemPickMode mode, QWidget* parent = nullptr);

    // The category page (also what "<< Vissza" shows).
    void showCategories();
    // The item page of a category.
    void showItems(qint64 category);

    // The chosen item once the window closed with OK.
    const PickedItem& chosen() const { return m_chosen; }

    QList<QPushButton*> categoryButtons() const { return m_categoryButtons; }
    QList<QPushButton*> itemButtons() const { return m_itemButtons; }

    QPushButton* bVissza;
    QPushButton* bMegsem;

private:
    void clearButtons(QList<QPushButton*>& buttons);
    QPushButton* makeButton(const QString& caption);
    void chooseItem(int index);
    void runAction(const QString& name, const std::function<void()>& body);

    ItemPickMode m_mode;
    QStringList m_itemLines;            // TblC: its WHERE line is set per category
    QList<QPushButton*> m_categoryButtons;
    QList<QPushButton*> m_itemButtons;
    QVector<PickedItem> m_items;        // one per item button
    PickedItem m_chosen;
    QScrollArea* m_scroll;
    QGridLayout* m_buttons;
};
