#pragma once
// The price list window Tfrm_TorzsCikkszam ("Árlista"): the live items with
// the current item's recipe, garnishes and components beside them, and the
// actions that create, copy, delete, switch, move and reprice items.

#include "ui/list_window.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QSqlQueryModel;
class QTableView;

// The price changes of the window. Each runs in one transaction: a failure
// changes no price.
enum class PriceChange {
    Set,        // ar := value
    AddAmount,  // ar := ar + value
    AddPercent  // ar := ROUND(ar * (1 + value / 100))
};
void ChangeItemPrices(const QList<qint64>& items, PriceChange change, double value);

// The printed price list ("QrArlista") and the cost calculation
// ("QrBekerules", right `nyomtathat`).
void PrintPriceList();
void PrintCostCalculation();

// Windows of other parts that the price list opens: the item import and the
// garnish choice of order entry (for viewing only). The program installs
// them; an action whose window is not installed stays disabled.
struct PriceListWindows {
    std::function<void()> importItems;
    std::function<void(qint64 item)> showGarnishes;
    // The stock item window in pick mode for "Új alapanyag": the chosen
    // stock item or -1. Not installed: the plain code-table window of
    // stock items stands in.
    std::function<qint64(qint64 current, QWidget* parent)> pickStockItem;
};
PriceListWindows& PriceListOuterWindows();

// What the side panels read for an item, in order: its recipe, the recipe's
// count and cost, its garnishes, its components; each by its key.
QStringList PriceListSidePanelStatements(qint64 item, const QString& code);

// What a choice in pick mode gives besides the id.
struct ListedItem {
    QString code;
    QString name;
    double price = 0;
    bool askPrice = false;   // kellar = 'I'
};

class Tfrm_TorzsCikkszam : public ListWindow {
    Q_OBJECT
public:
    Tfrm_TorzsCikkszam(qint64 initialItem, bool pickMode, QWidget* parent = nullptr);

    // The item chosen in pick mode, -1 without one.
    qint64 chosenItem() const { return m_chosen; }
    ListedItem chosenDetails() const { return m_chosenDetails; }
    // The ids of the listed rows, top to bottom.
    QList<qint64> listedItems() const;
    int editorPage() const { return m_page; }

    QTableView* gridRecept = nullptr;
    QTableView* gridKoret = nullptr;
    QTableView* gridKomponens = nullptr;
    QLabel* lTetel = nullptr;        // "Tételek száma"
    QLabel* lBekerules = nullptr;    // "Számított bekerülés"

    QAction* aFrissit;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aKisAdag;
    QAction* aRendelheto;
    QAction* aKategoria;
    QAction* aArModosit;
    QAction* aArEmel1;
    QAction* aArEmel2;
    QAction* aArEmel3;
    QAction* aArEmel4;
    QAction* aUj2;
    QAction* aTorol2;
    QAction* aCikk2Gyujto;
    QAction* aUj4;
    QAction* aUj4m;
    QAction* aTorol4;
    QAction* aUj3;
    QAction* aKompTorol;
    QAction* aImport;
    QAction* aKoretek;
    QAction* aNyomtat;
    QAction* aBekerules;
    QAction* aElfogad;
    QAction* aBezar;

    // How many times the side panels were read (tests of the key reads).
    int sidePanelReads() const { return m_sideReads; }

protected:
    QString searchCondition(const QString& text) const override;
    void currentRowChanged() override;
    bool gridEnter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool mayEdit();
    qint64 currentId() const;
    void refresh(const QVariant& key);
    void newItem();
    void editItem();
    void deleteItem();
    void copyItem();
    void toggleOrderable();
    void changeCategory();
    void changePrice(PriceChange change, bool all);
    void addRecipeRow();
    void deleteRecipeRow();
    void itemIsStockItem();
    void addGarnish();
    void addAllGarnishes();
    void deleteGarnish();
    void addComponent();
    void deleteComponent();
    void accept();
    void readSidePanels();
    void fitSidePanels();

    bool m_pickMode;
    qint64 m_chosen = -1;
    ListedItem m_chosenDetails;
    int m_page = 1;
    int m_sideReads = 0;
    QSqlQueryModel* m_recept;
    QSqlQueryModel* m_koret;
    QSqlQueryModel* m_komponens;
};

// The price list, positioned on the item (-1: the first). Returns the chosen
// item's id in pick mode (details filled when given), else -1.
qint64 ShowItemList(qint64 initialItem, bool pickMode, ListedItem* chosen = nullptr);
