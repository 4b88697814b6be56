/*
 * Shows the stock items of one warehouse and hands the chosen one back with its price.
 * PickStockItemInWarehouse() builds the modal window, opens its query and waits; choose() copies
 * the key and price of the current row into the window before accepting, and the function reads
 * them from there. The warehouse number becomes part of the query text at construction, so one
 * window serves one warehouse.
 */
#include "stock/stock_item_picker.h"

#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "stock/stock_documents.h"
#include "ui/common_texts.h"

#include <QAction>
#include <QTableView>

namespace {

// Shared by the opening query and searchCondition(), so a search cannot bring deleted items back.
// The table prefix keeps the column unambiguous among the joined tables.
const QString kPickableStockItems = QStringLiteral("(gyujto.torolve = 'N')");

ListWindow::Declaration StockItemPickerDeclaration(int warehouse)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_GyujtoValaszt");
    d.title = QStringLiteral("Gyűjtők - Raktári készletek");
    d.size = QSize(760, 480);
    d.caption = QStringLiteral("Gyűjtők - Raktári készletek");
    // The join to keszlet is an inner one: an item without a stock row in this warehouse is not
    // listed at all, while one lacking a category or unit still appears, with those columns empty.
    d.query = {QStringLiteral("SELECT"),
               QStringLiteral(" gyujto.gyujto,"),
               QStringLiteral(" gyujto.gyujto_kod,"),
               QStringLiteral(" gyujto.gyujto_nev,"),
               QStringLiteral(" kategoria.kategoria_nev,"),
               QStringLiteral(" mert.mert_nev,"),
               QStringLiteral(" keszlet.db,"),
               QStringLiteral(" gyujto.ar"),
               QStringLiteral("FROM gyujto"),
               QStringLiteral(" LEFT JOIN kategoria ON (gyujto.kategoria = kategoria.kategoria)"),
               QStringLiteral(" LEFT JOIN mert ON (gyujto.mert = mert.mert)"),
               QStringLiteral(" JOIN keszlet ON (gyujto.gyujto = keszlet.gyujto) AND (keszlet.raktar = ")
                   + QString::number(warehouse) + QStringLiteral(")"),
               QStringLiteral("WHERE ") + kPickableStockItems,
               QStringLiteral("ORDER BY gyujto_kod;")};
    d.keyField = QStringLiteral("gyujto");
    d.sortField = QStringLiteral("gyujto_kod");
    d.describedColumnsOnly = true;
    // The widths of the described fields; the others are hidden.
    d.fitColumns = [](QTableView* grid) {
        // A grid without a ListQueryModel gives null here, and its widths are left alone.
        if (auto* m = dynamic_cast<ListQueryModel*>(grid->model()))
            ApplyColumnWidths(grid, m->widthList());
    };
    d.lowerTypedKey = true;
    d.enterInSearchAccepts = true;
    d.focusSearchOnShow = true;
    return d;
}

} // namespace

Tfrm_GyujtoValaszt::Tfrm_GyujtoValaszt(int warehouse, QWidget* parent)
    : ListWindow(StockItemPickerDeclaration(warehouse), parent), m_warehouse(warehouse)
{
    const QString quantity = QStringLiteral("### ### ##0.000");
    const QString money = QStringLiteral("### ### ##0.00");
    model()->setFieldColumns({{QStringLiteral("gyujto_kod"), {QStringLiteral("Kód"), QStringLiteral("15"), QString()}},
                              {QStringLiteral("gyujto_nev"), {QStringLiteral("Megnevezés"), QStringLiteral("25"), QString()}},
                              {QStringLiteral("kategoria_nev"), {QStringLiteral("Kategória"), QStringLiteral("15"), QString()}},
                              {QStringLiteral("mert_nev"), {QStringLiteral("Mértékegység"), QStringLiteral("15"), QString()}},
                              {QStringLiteral("db"), {QStringLiteral("Készlet"), QStringLiteral("15"), quantity}},
                              {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("15"), money}}});
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { choose(); }});
    aMegsem = addCommand({"aMegsem", QStringLiteral("Mégsem"), {}, [this] { reject(); }});
    acceptAction = aElfogad;
    setUpPickMode(aElfogad, nullptr, true);
    finishLayout();
}

QString Tfrm_GyujtoValaszt::searchCondition(const QString& text) const
{
    return kPickableStockItems + SqlLikeFilter(QStringLiteral("gyujto_kod;gyujto_nev;kategoria_nev"), text, true);
}

// Enter goes through the action instead of calling choose() directly, so it has no effect while
// aElfogad is disabled.
bool Tfrm_GyujtoValaszt::gridEnter()
{
    aElfogad->trigger();
    return true;
}

// Without a current row the window stays open and the earlier values remain.
void Tfrm_GyujtoValaszt::choose()
{
    if (!hasCurrent()) {
        ShowErrorTr(kNoChosenRowText, this);
        return;
    }
    m_chosen = currentKeyValue().toLongLong();
    m_price = currentText(QStringLiteral("ar")).toDouble();
    accept();
}

// The result stays -1 and *price keeps the caller's value unless the window was accepted. A
// negative current is turned into an invalid key, meaning that no particular row is wanted.
qint64 PickStockItemInWarehouse(qint64 current, int warehouse, double* price, QWidget* parent)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_GyujtoValaszt"), QStringLiteral("PickStockItemInWarehouse"), [&] {
        Tfrm_GyujtoValaszt window(warehouse, parent);
        window.openQuery(current >= 0 ? QVariant(current) : QVariant());
        if (window.exec() != QDialog::Accepted)
            return;
        result = window.chosenItem();
        if (price)
            *price = window.chosenPrice();
    });
    return result;
}
