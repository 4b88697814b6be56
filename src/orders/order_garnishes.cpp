/*
 * Shows the garnish rows that sp_koret returns for one item and writes each change straight to
 * cikkszam_koret, so there is no separate save step. Adding one, adding all and deleting each run
 * their SQL and then call refresh, which empties the table, reads it again and finds its place by
 * garnish code. The grid sees the table through the sorting proxy m_sorted, so the row numbers
 * passed between the methods are positions in the shown order, not in rows. The column last
 * clicked for sorting is also the one the search box looks in. m_code is read once in the
 * constructor and goes into the SQL of all four editing commands.
 */
#include "orders/order_garnishes.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "orders/order_entry_calls.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kGarnishWindow = QStringLiteral("frm_Koret");
const QString kColumnWidths = QStringLiteral("33;67");

// Takes its flags directly from QAbstractTableModel and so bypasses MemTable's: cells can be
// selected but not edited in place.
class GarnishRows : public MemTable {
public:
    using MemTable::MemTable;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index);
    }
};

// A digit, a letter a to z or a Hungarian accented letter starts a search.
bool IsSearchKey(QChar c)
{
    // Lowering first lets both tests list small letters only: "Á" becomes "á" and is found in the
    // accented set.
    const QChar l = c.toLower();
    if ((l >= u'0' && l <= u'9') || (l >= u'a' && l <= u'z'))
        return true;
    return QStringLiteral("áéíóöőúüű").contains(l);
}

} // namespace

Tfrm_Koret::Tfrm_Koret(qint64 itemId, QWidget* parent)
    : CommandWindow(kGarnishWindow, QStringLiteral("Ajánlható köretek"), QSize(560, 460), parent), m_itemId(itemId)
{
    aUj = addCommand({"aUj", QStringLiteral("Új köret"), {QKeySequence(Qt::Key_Insert)}, [this] { addGarnish(); }});
    aUj2 = addCommand({"aUj2", QStringLiteral("Összes hozzá"), {QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
                       [this] { addAllGarnishes(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteGarnish(); }});
    aKategoria = addCommand({"aKategoria", QStringLiteral("Kategóriához!"), {QKeySequence(Qt::Key_F3)},
                             [this] { copyToCategory(); }});
    aMegsem = addCommand({"aMegsem", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    pnlCaption = NewCaptionPanel(this);
    eKeres = NewSearchBox(this);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(pnlCaption, 1);
    topLayout->addWidget(eKeres, 1);

    rows = new GarnishRows(this);
    // Field order is column order. The titles, the width shares and the loop that hides everything
    // from column 2 on rely on the code being column 0 and the name column 1.
    rows->addField(QStringLiteral("koret_cikkszam"), QMetaType::QString);
    rows->addField(QStringLiteral("cikkszam_nev"), QMetaType::QString);
    rows->addField(QStringLiteral("cikkazon"), QMetaType::LongLong);
    rows->addField(QStringLiteral("cikkszam"), QMetaType::QString);
    rows->addField(QStringLiteral("koret_cikkazon"), QMetaType::LongLong);
    rows->addField(QStringLiteral("rogzitve"), QMetaType::QDateTime);
    rows->addField(QStringLiteral("ar"), QMetaType::Double);
    rows->setTitle(0, QStringLiteral("Cikkszám"));
    rows->setTitle(1, QStringLiteral("Megnevezés"));
    ApplyNumberFormats(*rows, false);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(rows);
    // Sorting compares the edit-role values, the same role that search and garnishAt read.
    m_sorted->setSortRole(Qt::EditRole);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setSortLocaleAware(true);

    grid = NewListGrid(this, m_sorted);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int c = 2; c < rows->fields().size(); ++c)
        grid->setColumnHidden(c, true);
    HighlightColumn(grid, 0);
    layOutFrame({top}, grid, {});
    setTabOrder(eKeres, grid);

    connect(eKeres, &QLineEdit::textChanged, this, &Tfrm_Koret::search);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Koret::sortByColumn);
    // This is tied to the grid's present selection model. Qt creates a new one on setModel, so
    // giving the grid another model later would silently end the position updates.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });

    pnlCaption->setText(ItemNameById(itemId) + QStringLiteral(" választható köretei"));
    m_code = QueryStr(QStringLiteral("SELECT cikkszam FROM cikkszam WHERE cikkazon = ") + QString::number(itemId)
                          + QLatin1Char(';'),
                      QString());
    // without an item there is nothing to offer garnishes with
    for (QAction* a : {aUj, aUj2, aTorol, aKategoria})
        a->setEnabled(!m_code.isEmpty());

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
    // Comes last because it needs the proxy, the grid and its connections in place.
    refresh();
}

// The index found in rows is valid for m_sorted too, because the proxy reorders rows but leaves
// the columns as they are.
int Tfrm_Koret::fieldColumn(const QString& field) const
{
    return rows->fieldIndex(field);
}

void Tfrm_Koret::refresh(const QString& keepGarnish)
{
    // The current code has to be read before rows is cleared, since clearing takes the grid's
    // current row away.
    const QString keep = keepGarnish.isEmpty() ? currentGarnish() : keepGarnish;
    rows->clear();
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_koret(") + QString::number(m_itemId) + QStringLiteral(");"));
    CopyRowsToMemTable(q, *rows);
    // A CALL can return further results after its rows. They are drained so that the connection is
    // free for the next statement.
    DrainResults(q);
    // Row 0 is the fallback when the kept code is no longer listed. On an empty list selectRow
    // refuses it and nothing is selected.
    int row = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (garnishAt(r) == keep)
            row = r;
    selectRow(row);
    fitColumns();
    showPosition();
}

int Tfrm_Koret::rowCount() const
{
    return m_sorted->rowCount();
}

// A row outside the list gives an invalid index and therefore an empty string.
QString Tfrm_Koret::garnishAt(int row) const
{
    return m_sorted->index(row, fieldColumn(QStringLiteral("koret_cikkszam"))).data(Qt::EditRole).toString();
}

QString Tfrm_Koret::currentGarnish() const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? garnishAt(i.row()) : QString();
}

bool Tfrm_Koret::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    grid->setCurrentIndex(m_sorted->index(row, 0));
    grid->selectRow(row);
    return true;
}

// Scans the shown rows from the top on every change of the search text. Without a match, or with
// an empty box, the current row stays where it was.
void Tfrm_Koret::search(const QString& text)
{
    const int column = fieldColumn(m_searchColumn);
    if (text.isEmpty() || column < 0)
        return;
    for (int r = 0; r < rowCount(); ++r)
        if (m_sorted->index(r, column).data(Qt::EditRole).toString().startsWith(text, Qt::CaseInsensitive)) {
            selectRow(r);
            return;
        }
}

void Tfrm_Koret::sortByColumn(int column)
{
    if (column < 0 || column >= rows->fields().size())
        return;
    // The row is remembered by its code because sorting gives it a new position.
    const QString keep = currentGarnish();
    HighlightColumn(grid, column);
    m_searchColumn = rows->fields().at(column).name;
    // The order is ascending on every click; a second click on the same title does not reverse it.
    m_sorted->sort(column, Qt::AscendingOrder);
    for (int r = 0; r < rowCount(); ++r)
        if (garnishAt(r) == keep)
            selectRow(r);
    showPosition();
}

void Tfrm_Koret::showPosition()
{
    const QModelIndex i = grid->currentIndex();
    // The position is counted from 1, with 0 for no current row: the fifth of 12 rows has index 4
    // and is passed as 12 and 5.
    statusBar->showMessage(RecordPositionText(rowCount(), i.isValid() ? i.row() + 1 : 0));
}

void Tfrm_Koret::fitColumns()
{
    const QVector<int> widths = ComputeColumnWidths(kColumnWidths, grid->width());
    for (int c = 0; c < widths.size(); ++c)
        if (widths.at(c) > 0)
            grid->setColumnWidth(c, widths.at(c));
}

void Tfrm_Koret::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void Tfrm_Koret::addGarnish()
{
    QString code;
    PickedItem item;
    if (!OrderEntryServices().pickGarnishItem(code, &item))
        return;
    // INSERT IGNORE skips a row that clashes with a unique key instead of failing. The refresh
    // then moves to the picked code whether it was just added or already listed.
    ExecSql(QStringLiteral("INSERT IGNORE INTO cikkszam_koret(cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES (")
            + QString::number(m_itemId) + QStringLiteral(", ") + SqlQuote(m_code) + QLatin1Char(',')
            + QString::number(item.id) + QStringLiteral(", ") + SqlQuote(item.code) + QStringLiteral(");"));
    refresh(item.code);
}

void Tfrm_Koret::addAllGarnishes()
{
    // One statement links every item that is flagged as a garnish and not marked deleted, and
    // IGNORE lets it pass over links whose key already exists.
    ExecSql(QStringLiteral("INSERT IGNORE INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) SELECT ")
            + QString::number(m_itemId) + QStringLiteral(", ") + SqlQuote(m_code)
            + QStringLiteral(", cikkazon, cikkszam FROM cikkszam "
                             "WHERE (cikkszam.ezkoret = 'I') AND (cikkszam.torolve = 'N');"));
    refresh();
}

void Tfrm_Koret::deleteGarnish()
{
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid())
        return;
    const int row = i.row();
    ExecSql(QStringLiteral("DELETE FROM cikkszam_koret WHERE (cikkszam=") + SqlQuote(m_code)
            + QStringLiteral(") AND (koret_cikkszam=") + SqlQuote(garnishAt(row)) + QStringLiteral(");"));
    // rows has not been read again yet, so the neighbours still come from the list as it was
    // before the delete. With A, B, C, deleting B moves to C and deleting C moves to B. Deleting a
    // lone row passes an empty code, and the refresh finds nothing to select.
    const QString next = row + 1 < rowCount() ? garnishAt(row + 1) : (row > 0 ? garnishAt(row - 1) : QString());
    refresh(next);
}

void Tfrm_Koret::copyToCategory()
{
    if (!AskYesNo(QStringLiteral("Valóban hozzárendeled az ebben a kategóriában található összes termékhez ezeket a "
                                 "köreteket?"),
                  QStringLiteral("Megerősítés"), this))
        return;
    // The procedure gets only the item's code, so the current row and the sort order play no part
    // in what is copied.
    ExecSql(QStringLiteral("CALL sp_korethozza(") + SqlQuote(m_code) + QStringLiteral(");"));
}

bool Tfrm_Koret::eventFilter(QObject* watched, QEvent* event)
{
    SearchKeyRules rules;
    rules.startsSearch = [](const QKeyEvent* key) {
        // Keys without text, such as arrows and function keys, fail the length test, which also
        // has to come before at(0). Ctrl and Alt combinations are left out so that shortcuts do
        // not start a search; Shift is allowed for capitals.
        const QString text = key->text();
        return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1
            && IsSearchKey(text.at(0));
    };
    rules.lowerTypedKey = true;
    rules.enterToGrid = false;
    // The base class sees only the events that the search routing did not take.
    return RouteSearchKeys(watched, event, grid, eKeres, rules) || QDialog::eventFilter(watched, event);
}
