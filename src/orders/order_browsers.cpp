/*
 * Loads past orders from stored procedures into in-memory tables and shows them in three modal
 * windows, with plain-text and graphic printing. In the tabbed browser a table sits behind a proxy
 * model that filters and sorts, and opening a tab empties all three tables before filling its own.
 * The one-dish and customer windows show their table directly, so their rows keep the procedure's
 * order, which the printed text follows. Titles and money formats are looked up by field name, so
 * a table has to be opened before it is described, and column widths are applied last. The entry
 * functions at the end ask for what is needed and then block until the window closes.
 */
#include "orders/order_browsers.h"

#include "catalogue/item_picker.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/version.h"
#include "core/workstation_settings.h"
#include "orders/order_entry_calls.h"
#include "print/printers.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "report/report_output.h"
#include "ui/ask_dialogs.h"
#include "ui/export_dialog.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Picture for amounts and quantities in the text reports, without decimals or thousands
// separators. The grids take their money format from NumberFormatForTag instead.
const char* const kMoneyPicture = "########0";

// Trims the formatted number so that the PadLeft of the caller alone decides the column width.
QString BrowserMoneyText(double value)
{
    return FormatFloat(QLatin1String(kMoneyPicture), value).trimmed();
}

// Describes one tab of the order browser. The widths are a semicolon-separated list with one entry
// per column, in the same order as the titles, and a field without a title has the width 0 at its
// place.
struct BrowserTab {
    const char* caption;
    const char* procedure;
    QList<QPair<const char*, const char*>> titles;   // field, title (hidden without a title)
    const char* widths;
    QStringList money;
};

// The position in this list is the tab number, and the same number indexes m_rows, m_views and
// grids. Reordering the entries would break applyFilter and showTab, which take tab 0 to be the
// one with the courier field.
const QList<BrowserTab>& BrowserTabs()
{
    static const QList<BrowserTab> tabs{
        {"Rendelések szerint", "sp_rendelbong",
         {{"datum", "Dátum"}, {"rendel", "Rendelés"}, {"ugyfel_nev", "Ügyfél"}, {"futar", nullptr},
          {"futar_nev", "Futár"}, {"sumar", "Ár"}},
         "15;10;40;0;20;15", {QStringLiteral("sumar")}},
        {"Ügyfelek szerint", "sp_rendelbongugyfel",
         {{"ugyfel", nullptr}, {"ugyfel_nev", "Ügyfél"}, {"utdatum", "Utolsó rendelés"}, {"rendeldb", "Rendelések"},
          {"osszertek", "Össz.érték"}, {"atlagosan", "Átlagosan"}},
         "0;40;15;15;15;15", {QStringLiteral("osszertek"), QStringLiteral("atlagosan")}},
        {"Ételek szerint", "sp_rendelbongetel",
         {{"cikkszam", "Kód"}, {"cikkszam_nev", "Étel"}, {"utdatum", "Utolsó rendelés"}, {"alkalommal", "Alkalommal"},
          {"darabot", "Darabot"}, {"ertekben", "Értékben"}},
         "10;30;15;15;15;15", {QStringLiteral("ertekben")}},
    };
    return tabs;
}

// Titles, hidden columns and money formats of a table read from a procedure.
void DescribeBrowserTable(MemTable* table, const QList<QPair<const char*, const char*>>& titles,
                          const QStringList& money)
{
    for (const auto& t : titles) {
        const int f = table->fieldIndex(QLatin1String(t.first));
        // A field that the procedure did not return is skipped, so the rest of the table still
        // gets its titles and formats.
        if (f < 0)
            continue;
        // Titles contain accented letters and are decoded as UTF-8, while the field names are
        // plain ASCII and can go through QLatin1String.
        if (t.second)
            table->setTitle(f, QString::fromUtf8(t.second));
        if (money.contains(QLatin1String(t.first)))
            table->field(f).displayFormat = NumberFormatForTag(0, false);
    }
}

QTableView* NewBrowserGrid(QWidget* owner, QAbstractItemModel* model, const QString& name, const QString& widths)
{
    QTableView* grid = NewListGrid(owner, model, name);
    // The lambda holds its own copy of the widths, because it is kept for the grid after this
    // function has returned.
    KeepColumnWidths(grid, [widths] { return widths; });
    return grid;
}

// Sorts a grid's rows by a column, toggling on a second click, and
// highlights its title.
void SortBrowserGrid(QSortFilterProxyModel* view, QTableView* grid, int column, int& sortColumn,
                     Qt::SortOrder& order)
{
    // Only a repeated click on the column that is sorted ascending gives descending. With
    // sortColumn at -1, a click on column 2 sorts ascending, a second click descending, a third
    // ascending again, and a click on column 4 then starts ascending. The comparison needs the old
    // sortColumn, so it is overwritten only afterwards.
    order = (column == sortColumn && order == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn = column;
    view->sort(column, order);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(column, order);
}

} // namespace

// Returns a reference to the one shared picker, so that start-up code can assign to it. It is
// created empty on the first call, and callers have to test it before calling it.
BrowserCourierPicker& OrderBrowserCourierPicker()
{
    static BrowserCourierPicker picker;
    return picker;
}

// --- Text reports -------------------------------------------------------------------

QStringList DishOrdersReportLines(const QStringList& owner, int charCount, const QString& period,
                                  const QList<DishOrderRow>& rows, const QString& webAddress)
{
    // The body lines do not grow with charCount: 4 + 1 + 15 + 1 + 10 + 9 = 40 characters for an
    // order and 11 + 29 = 40 for the total. With charCount 8 the owner's lines are centred on 48
    // and the order lines still take 40.
    const int width = 40 + charCount;
    QStringList lines;
    lines << QString();
    for (const QString& o : owner)
        lines << CenterText(o, width);
    lines << QString();
    lines << QStringLiteral("*** Rendelések böngésző") << period;
    QDate previous;
    double total = 0;
    bool first = true;
    for (const DishOrderRow& r : rows) {
        // A header is written whenever the date differs from the row before, so the rows must
        // arrive grouped by date; a date that comes back later gets a second header. The first
        // flag is needed because an invalid date in the first row would equal the still empty
        // previous and get no header.
        if (first || r.datum != previous) {
            lines << QString() << QStringLiteral("Dátum: ") + r.datum.toString(QStringLiteral("yyyy.MM.dd"));
            previous = r.datum;
            first = false;
        }
        lines << PadLeft(QString::number(r.rendel), 4) + QLatin1Char(' ') + PadRight(r.ugyfelNev, 15)
                     + QLatin1Char(' ') + PadRight(r.futar, 10) + PadLeft(BrowserMoneyText(r.sumar), 9);
        // Sums the unrounded amounts, so the printed total can differ slightly from the sum of the
        // printed lines.
        total += r.sumar;
    }
    lines << QString() << PadLeft(QStringLiteral("Összesen"), 11) + PadLeft(BrowserMoneyText(total), 29);
    lines << PadRight(QStringLiteral("Ravio.Futár V") + kProgramVersion, 25 + charCount) + webAddress;
    lines << QString() << QString() << QString();
    return lines;
}

// Builds the part between header and footer from the rows alone, in the order given. With no rows
// it still writes the name and a total of zero.
QStringList CustomerHistoryBodyLines(const QString& customerName, const QList<HistoryRow>& rows)
{
    QStringList lines;
    lines << QString() << customerName << QString();
    double total = 0;
    for (const HistoryRow& r : rows) {
        lines << PadLeft(r.datum.toString(QStringLiteral("yyyy.MM.dd")), 10) + QLatin1Char(' ')
                     + PadRight(r.cikkszamNev, 15) + QLatin1Char(' ') + PadLeft(BrowserMoneyText(r.db), 6)
                     + PadLeft(BrowserMoneyText(r.ar), 6);
        // The amount is added as it stands, without multiplying by db, so ar has to be the price
        // of the whole row: two rows of 1500 and 900 give 2400 whatever their quantities.
        total += r.ar;
    }
    lines << QString() << PadLeft(QStringLiteral("Összesen"), 11) + PadLeft(BrowserMoneyText(total), 29);
    return lines;
}

// --- Tfrm_RendelBong ----------------------------------------------------------------

Tfrm_RendelBong::Tfrm_RendelBong(const QDate& from, const QDate& to, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_RendelBong"), QStringLiteral("Rendelés böngésző"), QSize(820, 560), parent),
      m_from(from), m_to(to)
{
    // Builds the three grids, then the labels and commands, and loads the first tab last, because
    // showTab uses nearly all of them.
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(tabs);
    for (int i = 0; i < 3; ++i) {
        const BrowserTab& t = BrowserTabs().at(i);
        tabs->addTab(QString::fromUtf8(t.caption));
        m_rows[i] = new MemTable(this);
        m_views[i] = new QSortFilterProxyModel(this);
        m_views[i]->setSourceModel(m_rows[i]);
        // Sorts by the edit value instead of the displayed text. As text, "1000" would come before
        // "900".
        m_views[i]->setSortRole(Qt::EditRole);
        grids[i] = NewBrowserGrid(this, m_views[i], QStringLiteral("grid%1").arg(i + 1), QLatin1String(t.widths));
        grids[i]->setVisible(i == 0);
        bodyLayout->addWidget(grids[i]);
        // The handler passes only the column; sortByColumn works on the current tab, which is the
        // one whose grid is visible and can be clicked.
        connect(grids[i]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            runAction(QStringLiteral("Rendez"), [this, column] { sortByColumn(column); });
        });
    }
    lIdoszak = new QLabel(this);
    lIdoszak->setObjectName(QStringLiteral("lIdoszak"));
    lFutar = new QLabel(this);
    lFutar->setObjectName(QStringLiteral("lFutar"));
    aIdoszak = addCommand({"aIdoszak", QStringLiteral("Időszak"), {QKeySequence(Qt::Key_F3)}, [this] { askPeriod(); }});
    aFutarSzur = addCommand({"aFutarSzur", QStringLiteral("Futár szűrése"), {QKeySequence(Qt::Key_F4)},
                             [this] { toggleCourierFilter(); }});
    aFutarSzur->setCheckable(true);
    // The clipboard export reads the proxy model, so it follows the filter and the sorting. The
    // tab is looked up when the command runs, not when it is created.
    aVagolap = addCommand({"aVagolap", QStringLiteral("Vágólapra"), {}, [this] {
                               ExportDataset(m_views[currentTab()], QStringLiteral("Rendelesek"), true);
                           }});
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe..."), {}, [this] {
                             ExportDataset(grids[currentTab()], QStringLiteral("Rendelesek"));
                         }});
    aHtml = addCommand({"aHtml", QStringLiteral("Html export"), {}, [this] {
                            exportToHtml(grids[currentTab()], QStringLiteral("Rendelések"), PeriodText(m_from, m_to));
                        }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    layOutFrame({lIdoszak, lFutar}, body, {});
    // Connected only after the tabs were added, because QTabBar emits currentChanged when its
    // first tab is inserted, and that would call showTab before the labels and commands exist.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) {
        runAction(QStringLiteral("Fül"), [this, tab] { showTab(tab); });
    });
    lIdoszak->setText(QStringLiteral("Időszak: ") + PeriodText(m_from, m_to));
    showTab(0);
}

int Tfrm_RendelBong::currentTab() const
{
    // QTabBar reports -1 when no tab is current; the result is used as an array index, so it is
    // raised to 0.
    return qMax(0, tabs->currentIndex());
}

// Reloads the tab from the database on each call, even when it is already current; setPeriod
// relies on this. The sorting is dropped, while the courier filter is kept and applied again.
void Tfrm_RendelBong::showTab(int tab)
{
    if (tabs->currentIndex() != tab) {
        // When the tab is changed from code, the signal is held back; otherwise currentChanged
        // would call showTab again and run the procedure twice.
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(tab);
    }
    for (int i = 0; i < 3; ++i) {
        // All three tables are emptied, so no tab keeps rows of an earlier period.
        m_rows[i]->clear();
        grids[i]->setVisible(i == tab);
    }
    const BrowserTab& t = BrowserTabs().at(tab);
    // The proxy is detached while the table gets new columns and rows, and attached again once
    // they are complete and described.
    m_views[tab]->setSourceModel(nullptr);
    // The statement has the form CALL sp_rendelbong(kitchen, from, to); and all three tabs pass
    // the same arguments, with the kitchen taken from the session.
    OpenReportData(*m_rows[tab], QStringLiteral("CALL ") + QLatin1String(t.procedure) + QLatin1Char('(')
                                     + QString::number(CurrentSession().kitchen) + QStringLiteral(", ")
                                     + SqlDate(m_from) + QStringLiteral(", ") + SqlDate(m_to)
                                     + QStringLiteral(");"));
    DescribeBrowserTable(m_rows[tab], t.titles, t.money);
    m_views[tab]->setSourceModel(m_rows[tab]);
    // Column -1 means unsorted: the proxy goes back to the order of the procedure, and the next
    // title click starts ascending on whichever column it hits.
    m_sortColumn = -1;
    grids[tab]->horizontalHeader()->setSortIndicatorShown(false);
    m_views[tab]->sort(-1);
    // Has to follow the reload, because the filter column is looked up in the freshly opened
    // table.
    applyFilter();
    ApplyColumnWidths(grids[tab], QLatin1String(t.widths));
    grids[tab]->raise();
    // Only the orders tab can be filtered by courier. On the other tabs the chosen courier stays
    // stored and takes effect again when tab 0 is opened.
    aFutarSzur->setEnabled(tab == 0);
}

// Works on the first tab's view whichever tab is current. Without a courier, or without a futar
// field in the table, an empty pattern lets all rows through.
void Tfrm_RendelBong::applyFilter()
{
    QSortFilterProxyModel* v = m_views[0];
    const int column = m_rows[0]->fieldIndex(QStringLiteral("futar"));
    if (m_courier.isEmpty() || column < 0) {
        v->setFilterFixedString(QString());
        return;
    }
    v->setFilterKeyColumn(column);
    v->setFilterRole(Qt::EditRole);
    // The anchors demand the whole code, so courier "1" does not also bring up "12" or "21".
    // Escaping makes characters such as a dot or plus in a code match literally.
    v->setFilterRegularExpression(
        QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(m_courier) + QStringLiteral("$")));
}

// The dates are stored before showTab, which builds its statement from them.
void Tfrm_RendelBong::setPeriod(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    lIdoszak->setText(QStringLiteral("Időszak: ") + PeriodText(m_from, m_to));
    showTab(currentTab());
}

void Tfrm_RendelBong::askPeriod()
{
    // The question starts from the last month up to today, not from the period on show. Qt
    // shortens the day where needed: a month before 31 March is the last day of February.
    // Cancelling leaves the window as it was.
    QDate to = QDate::currentDate();
    QDate from = to.addMonths(-1);
    if (AskPeriod(from, to))
        setPeriod(from, to);
}

// Keeps the stored code, the label and the check mark of the command in step. No query is run,
// since the proxy only hides rows that are already loaded.
void Tfrm_RendelBong::setCourierFilter(const QString& code, const QString& name)
{
    m_courier = code;
    lFutar->setText(code.isEmpty() ? QString() : QStringLiteral("Futár: ") + name);
    aFutarSzur->setChecked(!code.isEmpty());
    applyFilter();
}

void Tfrm_RendelBong::toggleCourierFilter()
{
    if (!m_courier.isEmpty()) {
        setCourierFilter(QString(), QString());
        return;
    }
    QString code, name;
    // The picker is tested first, because calling an empty std::function throws. A cancelled
    // choice and an empty code end the same way.
    if (!OrderBrowserCourierPicker() || !OrderBrowserCourierPicker()(code, name, this) || code.isEmpty()) {
        // Triggering a checkable action has already set its check mark, so it is taken back when
        // no filter results.
        aFutarSzur->setChecked(false);
        return;
    }
    setCourierFilter(code, name);
}

// One sort column and direction serve all three tabs; this works because showTab resets the column
// whenever a tab is opened.
void Tfrm_RendelBong::sortByColumn(int column)
{
    const int tab = currentTab();
    SortBrowserGrid(m_views[tab], grids[tab], column, m_sortColumn, m_sortOrder);
}

int Tfrm_RendelBong::rowCount() const
{
    return m_views[currentTab()]->rowCount();
}

// The row counts in the filtered and sorted view, while the column is looked up in the table
// behind it. This fits because the proxy rearranges rows but leaves the columns in place. An
// unknown field gives an empty string.
QString Tfrm_RendelBong::textAt(int row, const QString& field) const
{
    const int tab = currentTab();
    const int column = m_rows[tab]->fieldIndex(field);
    if (column < 0)
        return QString();
    return NullToStr(m_views[tab]->index(row, column).data(Qt::EditRole));
}

// Counts in the table itself, not in the view, so it can be larger than rowCount while a courier
// filter is on.
int Tfrm_RendelBong::loadedRows(int tab) const
{
    return m_rows[tab]->rowCount();
}

// --- Tfrm_RendelBong1Etel -------------------------------------------------------------

Tfrm_RendelBong1Etel::Tfrm_RendelBong1Etel(const QString& code, const QString& name, const QDate& from,
                                           const QDate& to, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_RendelBong1Etel"), QStringLiteral("Egy étel rendelés böngésző"),
                    QSize(640, 520), parent),
      m_code(code), m_name(name), m_from(from), m_to(to)
{
    m_rows = new MemTable(this);
    // The grid sits directly on the table with no proxy between, so the rows stay in the order of
    // the procedure, which the date headers of the report depend on.
    grid = NewBrowserGrid(this, m_rows, QStringLiteral("grid"), QStringLiteral("20;15;35;0;30"));
    lEtel = new QLabel(this);
    lEtel->setObjectName(QStringLiteral("lEtel"));
    lIdoszak = new QLabel(this);
    lIdoszak->setObjectName(QStringLiteral("lIdoszak"));
    aEtel = addCommand({"aEtel", QStringLiteral("Étel"), {}, [this] { pickDish(); }});
    aIdoszak = addCommand({"aIdoszak", QStringLiteral("Időszak"), {QKeySequence(Qt::Key_F3)}, [this] { askPeriod(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { print(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    layOutFrame({lEtel, lIdoszak}, grid, {});
    // Comes last because it fills the labels and the grid created above.
    reopen();
}

// The single place that loads this window: the constructor, setDish and setPeriod all end here, so
// labels and rows always belong to the same dish and period.
void Tfrm_RendelBong1Etel::reopen()
{
    lEtel->setText(QStringLiteral("Étel: ") + m_name);
    lIdoszak->setText(QStringLiteral("Időszak: ") + PeriodText(m_from, m_to));
    // Only the first 15 characters of the dish code are passed on, and they are cut before quoting
    // so that the closing quote is not lost.
    OpenReportData(*m_rows, QStringLiteral("CALL sp_rendelbong1etel(") + QString::number(CurrentSession().kitchen)
                                + QStringLiteral(", ") + SqlDate(m_from) + QStringLiteral(", ") + SqlDate(m_to)
                                + QStringLiteral(", ") + SqlQuote(m_code.left(15)) + QStringLiteral(");"));
    // The courier column has no title and the width 0, but its values stay in the table, where
    // reportLines reads them.
    DescribeBrowserTable(m_rows,
                         {{"datum", "Dátum"}, {"rendel", "Rendelés"}, {"ugyfel_nev", "Ügyfél"}, {"futar", nullptr},
                          {"sumar", "Ár"}},
                         {QStringLiteral("sumar")});
    ApplyColumnWidths(grid, QStringLiteral("20;15;35;0;30"));
}

void Tfrm_RendelBong1Etel::setDish(const QString& code, const QString& name)
{
    m_code = code;
    m_name = name;
    reopen();
}

void Tfrm_RendelBong1Etel::setPeriod(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    reopen();
}

void Tfrm_RendelBong1Etel::pickDish()
{
    // The picker receives the current code and writes the chosen one into this copy. A negative
    // result leaves the dish, and so the window, unchanged.
    QString code = m_code;
    QString name;
    if (PickItemId(code, &name) >= 0)
        setDish(code, name);
}

void Tfrm_RendelBong1Etel::askPeriod()
{
    QDate to = QDate::currentDate();
    QDate from = to.addMonths(-1);
    if (AskPeriod(from, to))
        setPeriod(from, to);
}

int Tfrm_RendelBong1Etel::rowCount() const
{
    return m_rows->rowCount();
}

// Builds the report from the rows already loaded, without a new query, so the paper matches the
// grid. The field positions are looked up once, before the loop.
QStringList Tfrm_RendelBong1Etel::reportLines() const
{
    QList<DishOrderRow> rows;
    const int fd = m_rows->fieldIndex(QStringLiteral("datum"));
    const int fr = m_rows->fieldIndex(QStringLiteral("rendel"));
    const int fn = m_rows->fieldIndex(QStringLiteral("ugyfel_nev"));
    const int ff = m_rows->fieldIndex(QStringLiteral("futar"));
    const int fs = m_rows->fieldIndex(QStringLiteral("sumar"));
    for (int r = 0; r < m_rows->rowCount(); ++r)
        rows.append({m_rows->value(r, fd).toDate(), m_rows->value(r, fr).toLongLong(), NullToStr(m_rows->value(r, fn)),
                     NullToStr(m_rows->value(r, ff)), NullToFloat(m_rows->value(r, fs))});
    const Session& s = CurrentSession();
    return DishOrdersReportLines({s.ownerName, s.ownerAddress, s.ownerPhone}, Workstation().charCount,
                                 PeriodText(m_from, m_to), rows, ReportWebText());
}

// Passes on the result of PrintLines, so the caller learns what it reported.
bool Tfrm_RendelBong1Etel::print()
{
    return PrintLines(1, reportLines(), false);
}

// --- Tfrm_Korabbi --------------------------------------------------------------------------

Tfrm_Korabbi::Tfrm_Korabbi(qint64 customer, const QDate& from, const QDate& to, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_Korabbi"), QString(), QSize(600, 480), parent), m_customer(customer),
      m_from(from), m_to(to)
{
    // The name is read first because the title, the status bar and both forms of the report use
    // it. It stays empty when the customer is not found.
    m_name = QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=") + QString::number(customer)
                          + QLatin1Char(';'),
                      QString());
    setWindowTitle(m_name + QStringLiteral(" rendelései"));
    m_rows = new MemTable(this);
    grid = NewBrowserGrid(this, m_rows, QStringLiteral("grid"), QStringLiteral("20;45;15;20;0"));
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { print(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    layOutFrame({}, grid, {});
    // Runs once, in the constructor: this window has no command that changes the customer or the
    // period.
    OpenReportData(*m_rows, QStringLiteral("CALL sp_korabbi(") + QString::number(customer) + QStringLiteral(", ")
                                + SqlDate(from) + QStringLiteral(", ") + SqlDate(to) + QStringLiteral(");"));
    DescribeBrowserTable(m_rows,
                         {{"datum", "Dátum"}, {"cikkszam_nev", "Tétel"}, {"db", "Db"}, {"ar", "Ár"},
                          {"ugyfel_nev", nullptr}},
                         {QStringLiteral("ar")});
    ApplyColumnWidths(grid, QStringLiteral("20;45;15;20;0"));
    statusBar->showMessage(QStringLiteral("Ügyfél: ") + m_name);
}

int Tfrm_Korabbi::rowCount() const
{
    return m_rows->rowCount();
}

// Wraps the loaded rows in the standard header and footer. Both are appended to the same list, so
// the order of the three steps is the order on paper.
QStringList Tfrm_Korabbi::textReportLines() const
{
    QList<HistoryRow> rows;
    const int fd = m_rows->fieldIndex(QStringLiteral("datum"));
    const int fn = m_rows->fieldIndex(QStringLiteral("cikkszam_nev"));
    const int fq = m_rows->fieldIndex(QStringLiteral("db"));
    const int fa = m_rows->fieldIndex(QStringLiteral("ar"));
    for (int r = 0; r < m_rows->rowCount(); ++r)
        rows.append({m_rows->value(r, fd).toDate(), NullToStr(m_rows->value(r, fn)), NullToFloat(m_rows->value(r, fq)),
                     NullToFloat(m_rows->value(r, fa))});
    QStringList lines;
    AddReportHeader(lines, QStringLiteral("*** Rendelések böngésző"));
    lines << CustomerHistoryBodyLines(m_name, rows);
    AddReportFooter(lines);
    return lines;
}

// Chooses the form by the workstation's grafikus setting. The text form prints the rows on show,
// while the graphic form gets its own table and its own query.
void Tfrm_Korabbi::print()
{
    if (!Workstation().grafikus) {
        PrintLines(1, textReportLines(), false);
        return;
    }
    // Separate from m_rows, so the grid is untouched by the report. The report keeps only a
    // pointer to it, so the table must live until LaunchReport has returned.
    MemTable rows;
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrKorabbi"), QStringLiteral("Rendelések böngésző"), true);
    const QString amount = QStringLiteral("### ### ##0");
    SetReportColumns(report, {
                                 {QStringLiteral("Dátum"), QStringLiteral("datum"), 1.4},
                                 {QStringLiteral("Tétel"), QStringLiteral("cikkszam_nev"), 2.6},
                                 {QStringLiteral("Db"), QStringLiteral("db"), 0.7, Qt::AlignRight, QStringLiteral("##0.###")},
                                 {QStringLiteral("Ár"), QStringLiteral("ar"), 1.1, Qt::AlignRight, amount},
                             });
    // The total is an expression worked out by the report over its own rows. Like the text form,
    // it sums ar without multiplying by db.
    SetReportSummary(report, QStringLiteral("'Összesen: ' + FORMATNUMERIC('### ### ##0', SUM(ar))"));
    report.data = &rows;
    ReportLaunch launch;
    // The same call as in the constructor, with the stored customer and dates. Since it is run
    // anew, orders changed since the window opened can make the report differ from the grid.
    launch.sql = QStringLiteral("CALL sp_korabbi(") + QString::number(m_customer) + QStringLiteral(", ")
                 + SqlDate(m_from) + QStringLiteral(", ") + SqlDate(m_to) + QStringLiteral(");");
    launch.setSubtitle = true;
    launch.subtitle = m_name;
    // Gives the report launcher a way to print the text form instead; that form still uses the
    // rows loaded in this window.
    launch.textForm = [this] { PrintLines(1, textReportLines(), false); };
    LaunchReport(report, rows, launch);
}

// --- Entry functions --------------------------------------------------------------------------

void ShowOrderBrowser(const QDate& from, const QDate& to, QWidget* parent)
{
    // The window lives on the stack and exec blocks, so it is destroyed as soon as the user closes
    // it.
    Tfrm_RendelBong window(from, to, parent);
    window.exec();
}

void ShowDishOrders(const QString& code, const QString& name, const QDate& from, const QDate& to, QWidget* parent)
{
    Tfrm_RendelBong1Etel window(code, name, from, to, parent);
    window.exec();
}

void ShowCustomerHistory(qint64 customer, const QDate& from, const QDate& to, QWidget* parent)
{
    // An id of zero or below opens nothing and runs no query.
    if (customer <= 0)
        return;
    Tfrm_Korabbi window(customer, from, to, parent);
    window.exec();
}

void AskAndShowOrderBrowser(QWidget* parent)
{
    QDate to = QDate::currentDate();
    QDate from = to.addMonths(-1);
    // A cancelled question ends here, before a window is created or a procedure is called.
    if (AskPeriod(from, to))
        ShowOrderBrowser(from, to, parent);
}

void AskAndShowDishOrders(QWidget* parent)
{
    QString code;
    QString name;
    // The dish is asked before the period, and giving up on it skips the second question. The code
    // starts empty, as there is no earlier dish to offer.
    if (PickItemId(code, &name) < 0)
        return;
    QDate to = QDate::currentDate();
    QDate from = to.addMonths(-1);
    if (AskPeriod(from, to))
        ShowDishOrders(code, name, from, to, parent);
}
