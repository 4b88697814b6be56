/*
 * Shows the card of one stock item in one warehouse: its movements as a list, coloured by the kind
 * in the field prntip. The constructor hands the base window a declaration and a colouring model,
 * describes the columns, opens the query and then puts a delegate on the columns. The model's
 * callback colours ordinary lines and the delegate adjusts selected ones, both through
 * StockCardLineColours. Searching narrows the rows but keeps the condition on item and warehouse.
 */
#include "stock/stock_card.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "stock/stock_columns.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QLabel>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace {

QString CardNum(qint64 n)
{
    return QString::number(n);
}

QString CardBase(qint64 item, int warehouse)
{
    // Item 12 in warehouse 3 gives "(gyujto = 12) AND (raktar = 3)". Both values are numbers, so
    // they need no quoting, and further conditions can be joined with AND.
    return QStringLiteral("(gyujto = ") + CardNum(item) + QStringLiteral(") AND (raktar = ") + CardNum(warehouse)
           + QStringLiteral(")");
}

// Lines coloured by their kind.
RowColors StockCardModelColours(const ListQueryModel& model, int row, int)
{
    // The kind is found by field name, so the colour does not depend on the order of the view's
    // columns. The colour for selected lines is left to the delegate.
    const StockCardColours c = StockCardLineColours(NullToStr(model.valueAt(row, model.sourceColumn(QStringLiteral("prntip")))));
    return {c.font, c.background};
}

// A selected line keeps a font colour of its kind. Set per column, so the
// list's own delegate (dates, the highlighted column) is done here as well.
class StockCardDelegate : public QStyledItemDelegate {
public:
    // The highlighted column is passed as a function, not a number, and asked at each drawing, so
    // the highlight follows a change of the sort column.
    StockCardDelegate(std::function<int()> highlighted, QObject* parent)
        : QStyledItemDelegate(parent), m_highlighted(std::move(highlighted))
    {
    }
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // An empty result means the value is not shown as a date, and the standard text is used.
        const QString date = ProgramDateText(value);
        return date.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : date;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the model first; called later, it would overwrite the
        // changes below.
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast is unchecked, so this delegate may only serve a view placed directly on a
        // ListQueryModel, without a proxy between.
        const auto* model = static_cast<const ListQueryModel*>(index.model());
        const StockCardColours c =
            StockCardLineColours(NullToStr(model->valueAt(index.row(), model->sourceColumn(QStringLiteral("prntip")))));
        // Kinds without a colour of their own leave the palette's usual selection text.
        if (c.selectedFont.isValid())
            option->palette.setColor(QPalette::HighlightedText, c.selectedFont);
        // This replaces the background taken from the model, so the sort column shows the
        // highlight instead of the colour of its kind.
        if (index.column() == m_highlighted())
            option->backgroundBrush = HighlightColor();
    }

private:
    std::function<int()> m_highlighted;
};

ListWindow::Declaration StockCardDeclaration(qint64 item, int warehouse, const QString& warehouseName)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_Karton");
    d.title = QStringLiteral("Cikkszám karton: ") + warehouseName;
    d.size = QSize(900, 560);
    d.query = {QStringLiteral("SELECT * FROM vw_karton"), QStringLiteral("WHERE ") + CardBase(item, warehouse),
               QStringLiteral("ORDER BY karton;")};
    d.keyField = QStringLiteral("karton");
    d.sortField = QStringLiteral("karton");
    d.secondaryOrder = QStringLiteral("karton");
    d.describedColumnsOnly = true;
    // Nine widths, matched by position with the field list in the Tfrm_Karton constructor.
    d.widths = QStringLiteral("07;05;11;11;23;13;10;10;10");
    d.fitColumns = FitStockColumns;
    d.selectSearchOnFocus = true;
    d.lowerTypedKey = true;
    return d;
}

QString CardWarehouseName(int warehouse)
{
    // A negative warehouse is not looked up, and the title then ends after its colon.
    if (warehouse < 0)
        return QString();
    return QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar = ") + CardNum(warehouse)
                        + QStringLiteral(";"),
                    QString());
}

} // namespace

// The colours are given as font, background and font when selected. The comparison is
// case-sensitive, and any other kind, the empty one included, gets a default StockCardColours.
StockCardColours StockCardLineColours(const QString& kind)
{
    if (kind == QLatin1String("B"))
        return {QColor(0, 128, 0), QColor(193, 255, 224), QColor(Qt::white)};
    if (kind == QLatin1String("K"))
        return {QColor(128, 0, 128), QColor(255, 210, 255), QColor(255, 0, 255)};
    if (kind == QLatin1String("S"))
        return {QColor(0, 0, 255), QColor(196, 224, 255), QColor(Qt::white)};
    return {};
}

Tfrm_Karton::Tfrm_Karton(qint64 stockItem, int warehouse, QWidget* parent)
    : ListWindow(StockCardDeclaration(stockItem, warehouse, CardWarehouseName(warehouse)), parent, new RowColouredModel(StockCardModelColours)),
      m_item(stockItem), m_warehouse(warehouse)
{
    // Fields, titles and the declared widths are parallel lists: a column added or moved in one
    // must be changed in all three, and the index test for the number format below checked.
    const QStringList fields = {QStringLiteral("karton"), QStringLiteral("prntip"),     QStringLiteral("mozgasstr"),
                                QStringLiteral("datum"),  QStringLiteral("ugyfel"),     QStringLiteral("asztal_nev"),
                                QStringLiteral("nyito"),  QStringLiteral("db"),         QStringLiteral("zaro")};
    const QStringList titles = {QStringLiteral("Sorszám"), QStringLiteral("Típus"),  QStringLiteral("Bizonylat"),
                                QStringLiteral("Dátum"),   QStringLiteral("Ügyfél"), QStringLiteral("Asztal"),
                                QStringLiteral("Nyitó"),   QStringLiteral("Mennyiség"), QStringLiteral("Záró")};
    const QStringList widths = declaration().widths.split(QLatin1Char(';'));
    QHash<QString, ListQueryModel::FieldColumn> columns;
    // Indexes 6 to 8 are nyito, db and zaro, the quantities, which get three decimals. value(i)
    // leaves the width empty if the declaration lists too few.
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields[i], {titles[i], widths.value(i), i >= 6 ? QStringLiteral("### ### ##0.000") : QString()});
    model()->setFieldColumns(columns);

    lCikk = new QLabel(this);
    lCikk->setObjectName(QStringLiteral("lCikk"));
    QFont font = lCikk->font();
    font.setBold(true);
    lCikk->setFont(font);
    lFelhasznalo = new QLabel(this);
    lFelhasznalo->setObjectName(QStringLiteral("lFelhasznalo"));
    QSqlQuery q = RunSql(QStringLiteral("SELECT gyujto_kod, gyujto_nev FROM gyujto WHERE gyujto = ") + CardNum(stockItem)
                         + QStringLiteral(";"));
    // An unknown item leaves the label empty and the window still opens.
    if (q.next())
        lCikk->setText(q.value(0).toString() + QStringLiteral("  ") + q.value(1).toString());
    DrainResults(q);

    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe..."), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { exportToExcel(QStringLiteral("Karton.xlsx")); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    Layout layout;
    layout.beforeSearch = {lCikk};
    layout.afterSearch = {lFelhasznalo};
    finishLayout(layout);
    openQuery();
    ArrangeStockColumns(grid, model(), fields);
    // One delegate serves all the columns. The grid is its parent because setItemDelegateForColumn
    // does not take ownership.
    auto* delegate = new StockCardDelegate([this] { return model()->sourceColumn(sortColumn()); }, grid);
    for (const QString& field : fields)
        if (model()->sourceColumn(field) >= 0)
            grid->setItemDelegateForColumn(model()->sourceColumn(field), delegate);
}

QString Tfrm_Karton::searchCondition(const QString& text) const
{
    // The filter's text is appended directly, so it has to bring its own joining AND. The base
    // condition stays in front, which keeps a search within this card.
    return CardBase(m_item, m_warehouse)
           + SqlLikeFilter(QStringLiteral("gyujto_kod;gyujto_nev;ugyfel;asztal_nev"), text, true);
}

void Tfrm_Karton::currentRowChanged()
{
    // The user is read from the current row although felhasznalo is not among the nine listed
    // columns. Without a current row the label is cleared, so the previous line's user does not
    // remain.
    if (lFelhasznalo)
        lFelhasznalo->setText(hasCurrent() ? currentText(QStringLiteral("felhasznalo")) : QString());
}

void ShowStockCard(qint64 stockItem, int warehouse, QWidget* parent)
{
    // The window is constructed inside the action too, because its constructor already runs
    // queries. The lambda refers to the parameters by reference, so it must run before this
    // function returns.
    RunAction(QStringLiteral("frm_Karton"), QStringLiteral("ShowStockCard"), [&] {
        Tfrm_Karton window(stockItem, warehouse, parent);
        window.exec();
    });
}
