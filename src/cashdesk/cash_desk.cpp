/*
 * Lists the cash bookings of a period beside the payment types and their balances, and books cash
 * in or out. Free functions build the conditions, statements, error texts and colours from plain
 * values; the window supplies the period, the chosen type and the typed input. applyFilter folds
 * period and type into m_filter, and the search condition is built on top of that, so m_filter has
 * to be set before the list is read. After a booking or an amended text the list is read again
 * from the database, not patched in place.
 */
#include "cashdesk/cash_desk.h"

#include "cashdesk/business_day.h"
#include "cashdesk/cash_report.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCashWindow = QStringLiteral("frm_Kassza");
const QString kCashKey = QStringLiteral("kassza");
const QString kCashSearchColumns = QStringLiteral("kasszatip_nev;fiztip_nev;pincer_nev;szoveg");
const QColor kCashLightRed(255, 221, 221);
const QColor kCashLightBlue(196, 224, 255);
const QColor kCashKeyColumn(255, 255, 185);
const QColor kCashAllRow(193, 255, 224);

QString CashNum(qint64 n)
{
    return QString::number(n);
}

int CashIntAt(const ListQueryModel* model, int row, const char* field)
{
    // Looked up by field name, so the order of the columns in the view does not matter here.
    return NullToInt(model->valueAt(row, model->sourceColumn(QLatin1String(field))));
}

double CashFloatAt(const ListQueryModel* model, int row, const char* field)
{
    return NullToFloat(model->valueAt(row, model->sourceColumn(QLatin1String(field))));
}

// Bookings coloured by their type and amount.
RowColors CashBookingColours(const ListQueryModel& model, int row, int)
{
    // The column argument is ignored: a booking row has one colour pair across its whole width.
    return CashRowColors(CashIntAt(&model, row, "szorzo"), CashFloatAt(&model, row, "bevetel"));
}

// Dates as the program writes them, the key column in its own colour, and
// the selected money-out rows in yellow.
class CashBookingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // An empty text means the value is not one to be written as a date, and the usual
        // formatting applies.
        const QString date = ProgramDateText(value);
        return date.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : date;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast is unchecked, so this delegate may only serve a view that sits directly on a
        // ListQueryModel; a proxy model between them would break it.
        const auto* model = static_cast<const ListQueryModel*>(index.model());
        const QColor selected = CashSelectedTextColor(CashIntAt(model, index.row(), "szorzo"));
        if (selected.isValid())
            option->palette.setColor(QPalette::HighlightedText, selected);
        // Set after the base call, so it replaces the background the row colours gave this cell.
        // It goes by position and not by name: the first column of the query gets the colour.
        if (index.column() == 0)
            option->backgroundBrush = kCashKeyColumn;
    }
};

// Gives the row standing for all payment types its own background by looking at the row's fiztip.
// Other rows, and the other roles, get the answer of the base model.
class CashTypeModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid()) {
            const QColor colour = CashPaymentTypeColor(CashIntAt(this, index.row(), "fiztip"));
            if (colour.isValid())
                return colour;
        }
        return ListQueryModel::data(index, role);
    }
};

// The described fields share the grid by their widths, the others are
// hidden; figures and dates stay readable, the texts give way first.
void FitCashColumns(QTableView* grid)
{
    auto* m = dynamic_cast<ListQueryModel*>(grid->model());
    if (!m)
        return;
    // Hidden fields stay in the model and can still be read by name, as szorzo, rogzitve and
    // eredetiszoveg are.
    for (int c = 0; c < m->columnCount(); ++c)
        grid->setColumnHidden(c, !m->describes(c));
    // Until the grid is visible its viewport has no dependable width, so only the hiding above is
    // done.
    if (!grid->isVisible())
        return;
    const QVector<int> widths = ComputeColumnWidths(m->widthList(), grid->viewport()->width() + 44);
    QVector<QPair<int, int>> fitted;
    // Both bounds are needed, since the width list and the model may differ in length. Columns
    // without a width or a description take no part in the fitting.
    for (int c = 0; c < widths.size() && c < m->columnCount(); ++c)
        if (widths.at(c) > 0 && m->describes(c))
            fitted.append({c, widths.at(c)});
    QList<int> texts;
    for (const char* field : {"szoveg", "kasszatip_nev", "fiztip_nev", "pincer_nev"})
        texts << m->sourceColumn(QLatin1String(field));
    FitColumnWidths(grid, fitted, texts);
}

ListWindow::Declaration CashDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kCashWindow;
    d.title = QStringLiteral("Kassza");
    d.size = QSize(1000, 600);
    // Select, condition and order are separate parts, so that the order can be rewritten later
    // without touching the rest, as sortByField does.
    d.query = {QStringLiteral("SELECT * FROM vw_kassza"), QStringLiteral("WHERE kassza > 0"),
               QStringLiteral("ORDER BY kassza DESC;")};
    d.keyField = kCashKey;
    d.sortField = kCashKey;
    d.descending = true;
    d.describedColumnsOnly = true;
    d.fitColumns = FitCashColumns;
    d.titleSort = false;         // the cash desk's own order rule, see titleClicked
    d.keepRowOnSearch = false;   // a search starts from the first row
    d.firstOnlyWhere = true;
    d.highlightColumn = ListWindow::kNoHighlight;
    return d;
}

} // namespace

// --- Decisions ----------------------------------------------------------------------

QString CashPeriodCaption(const QDate& from, const QDate& to)
{
    return QStringLiteral("Dátum szűrés: ") + LongDayText(from) + QStringLiteral(" - ") + LongDayText(to);
}

QString CashDeskFilter(const QDate& from, const QDate& to, int paymentType)
{
    // BETWEEN includes both ends, so the same date twice selects exactly that one day.
    QString filter = QStringLiteral("(datum BETWEEN ") + SqlDate(from) + QStringLiteral(" AND ") + SqlDate(to)
                     + QLatin1Char(')');
    // Both -1 and 9999 add nothing, so all types are listed. Type 3 adds " AND (fiztip = 3)", and
    // type 0 gets a condition like any other.
    if (paymentType >= 0 && paymentType != kAllPaymentTypes)
        filter += QStringLiteral(" AND (fiztip = ") + CashNum(paymentType) + QLatin1Char(')');
    return filter;
}

QString CashSearchCondition(const QString& filter, const QString& text)
{
    // The search part is joined on without anything between, so SqlLikeFilter has to bring its own
    // connecting AND.
    return filter + SqlLikeFilter(kCashSearchColumns, text, true);
}

QString CashSortColumns(const QString& column, bool* descending)
{
    // An empty column means the booking number. "datum" gives "datum, kassza" ascending: the
    // number behind it settles the order of bookings with the same date, which the database would
    // otherwise be free to vary.
    if (column.isEmpty() || column == kCashKey) {
        *descending = true;
        return kCashKey;
    }
    *descending = false;
    return column + QStringLiteral(", ") + kCashKey;
}

QString CashBookingSql(int paymentType, bool withdrawal, double amount, const QString& text)
{
    // The sign is added here, so the amount must come in positive: 1500 taken out is sent as 'K'
    // with -1500, put in as 'B' with 1500. The decimal point is given explicitly because SQL does
    // not accept a decimal comma.
    return QStringLiteral("SELECT fn_kasszaad(") + CashNum(paymentType) + QStringLiteral(", ")
           + SqlQuote(withdrawal ? QStringLiteral("K") : QStringLiteral("B")) + QStringLiteral(", 1, -1, 1, ")
           + FloatText(QLatin1Char('.'), withdrawal ? -amount : amount) + QStringLiteral(", 0, -1, ")
           + SqlQuote(text) + QStringLiteral(");");
}

// The comparison is negated on purpose: NaN fails it too and is refused along with zero and
// negative amounts.
std::optional<QString> CashAmountError(double amount)
{
    // The direction comes from the command; a signed or empty amount would turn it round.
    if (!(amount > 0))
        return QStringLiteral("Az összegnek nullánál nagyobbnak kell lennie.");
    return std::nullopt;
}

std::optional<QString> CashTextError(const QString& text)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. 50 units
    // pass, 51 are refused.
    if (text.size() > kCashTextLength)
        return QStringLiteral("A szöveg legfeljebb %1 karakter lehet.").arg(kCashTextLength);
    return std::nullopt;
}

QStringList AmendCashTextSql(int booking, const QString& text, bool keepOriginal)
{
    QStringList sql;
    // Must run before the text is overwritten, or the new text would be saved as the original. A
    // booking amended from "a" to "b" and then to "c" keeps "a", since the second change comes
    // with keepOriginal false.
    if (keepOriginal)
        sql << QStringLiteral("UPDATE kassza SET eredetiszoveg=szoveg WHERE kassza=") + CashNum(booking);
    sql << QStringLiteral("UPDATE kassza SET szoveg=") + SqlQuote(text) + QStringLiteral(" WHERE kassza=")
               + CashNum(booking);
    return sql;
}

RowColors CashRowColors(int szorzo, double bevetel)
{
    // szorzo is tested first, so a money-out row is red whatever its bevetel says. Other rows go
    // by the sign of bevetel, and 0 keeps the default colours.
    if (szorzo == -1)
        return {QColor(Qt::red), kCashLightRed};
    if (bevetel > 0)
        return {QColor(), kCashLightBlue};
    if (bevetel < 0)
        return {QColor(), kCashLightRed};
    return {};
}

QColor CashSelectedTextColor(int szorzo)
{
    // An invalid colour means no colour of its own; the delegate then leaves the palette alone.
    return szorzo == -1 ? QColor(Qt::yellow) : QColor();
}

QColor CashPaymentTypeColor(int paymentType)
{
    return paymentType == kAllPaymentTypes ? kCashAllRow : QColor();
}

// --- The window -----------------------------------------------------------------------

Tfrm_Kassza::Tfrm_Kassza(QWidget* parent) : ListWindow(CashDeclaration(), parent, new RowColouredModel(CashBookingColours))
{
    const QString money = NumberFormatForTag(0, false);
    // This table also decides what is visible: FitCashColumns hides the fields that are not
    // described here. A field added to the view therefore stays out of the grid until it gets an
    // entry.
    model()->setFieldColumns({
        {QStringLiteral("kassza"), {QStringLiteral("Sorszám"), QStringLiteral("06"), QString()}},
        {QStringLiteral("fiztip_nev"), {QStringLiteral("Fizetési mód"), QStringLiteral("10"), QString()}},
        {QStringLiteral("kasszatip_nev"), {QStringLiteral("Típus"), QStringLiteral("11"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("08"), QString()}},
        {QStringLiteral("ido"), {QStringLiteral("Idő"), QStringLiteral("06"), QString()}},
        {QStringLiteral("muszak"), {QStringLiteral("Műszak"), QStringLiteral("05"), QString()}},
        {QStringLiteral("pincer_nev"), {QStringLiteral("Dolgozó"), QStringLiteral("10"), QString()}},
        {QStringLiteral("bevetel"), {QStringLiteral("Bevétel"), QStringLiteral("08"), money}},
        {QStringLiteral("kiadas"), {QStringLiteral("Kiadás"), QStringLiteral("08"), money}},
        {QStringLiteral("zaro"), {QStringLiteral("Záró"), QStringLiteral("08"), money}},
        {QStringLiteral("borravalo"), {QStringLiteral("Borravaló"), QStringLiteral("07"), money}},
        {QStringLiteral("szoveg"), {QStringLiteral("Szöveg"), QStringLiteral("13"), QString()}},
    });
    grid->setItemDelegate(new CashBookingDelegate(grid));
    // The list's own title sort is switched off in the declaration, so the click is handled here
    // and follows the order rule of CashSortColumns.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("Rendez"), [this, column] { titleClicked(column); });
    });

    m_types = new CashTypeModel(this);
    m_types->setFieldColumns({{QStringLiteral("fiztip_nev"), {QStringLiteral("Fizetési mód"), QStringLiteral("60"),
                                                              QString()}},
                              {QStringLiteral("osszeg"), {QStringLiteral("Egyenleg"), QStringLiteral("40"), money}}});
    gridFiztip = NewListGrid(this, m_types, QStringLiteral("gridFiztip"));
    gridFiztip->setMinimumWidth(200);

    lDatum = new QLabel(this);
    lDatum->setObjectName(QStringLiteral("lDatum"));
    QFont bold = lDatum->font();
    bold.setBold(true);
    lDatum->setFont(bold);

    aKivet = addCommand({"aKivet", QStringLiteral("Kp kivétel"), {QKeySequence(Qt::CTRL | Qt::Key_K)},
                         [this] { book(true); }});
    aBerak = addCommand({"aBerak", QStringLiteral("Kp berakás"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
                         [this] { book(false); }});
    aMegjegyzes = addCommand({"aMegjegyzes", QStringLiteral("Megjegyzés"), {QKeySequence(Qt::Key_F2)},
                              [this] { amendText(); }});
    aIdoszak = addCommand({"aIdoszak", QStringLiteral("Időszak"), {QKeySequence(Qt::Key_F3)}, [this] { askPeriod(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { print(); }});
    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { reopen(currentKeyValue()); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aKivet, aBerak, aMegjegyzes, aIdoszak, aNyomtat, aFrissit});

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("splitter"));
    body->addWidget(gridFiztip);
    auto* right = new QWidget(body);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(lDatum);
    rv->addWidget(grid);
    body->addWidget(right);
    // When the window grows, the bookings take four parts of the extra width for each one the
    // payment types get.
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 4);

    Layout layout;
    layout.body = body;
    finishLayout(layout);
    setTabOrder(gridFiztip, eKeres);
    setTabOrder(eKeres, grid);

    // Bookings made here carry this workstation's user and kitchen.
    ExecSql(QStringLiteral("SET @felhasznalo = ") + SqlQuote(CurrentSession().userName) + QStringLiteral(", @raktar = ")
            + CashNum(CurrentSession().kitchen) + QLatin1Char(';'));

    // A session without a valid business date falls back to the server's date. The period starts
    // as a single day.
    m_from = CurrentSession().businessDate.isValid() ? CurrentSession().businessDate : ServerDate();
    m_to = m_from;
    // Filled and positioned before the row change is connected below, so the first selection does
    // not query the bookings; the applyFilter call at the end does that once.
    ReplaceModelQuery(m_types, QStringLiteral("SELECT * FROM vw_kasszaossz ORDER BY sorrend, fiztip;"));
    KeepColumnWidths(gridFiztip, [this] { return m_types->widthList(); });
    if (m_types->rowCount() > 0)
        SelectGridRow(gridFiztip, 0);
    connect(gridFiztip->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runAction(QStringLiteral("Fizetesi mod"), [this] { applyFilter(false); }); });
    applyFilter(false);
}

int Tfrm_Kassza::paymentType() const
{
    // With no current row the result is -1, which CashDeskFilter reads as no condition on the type
    // and book replaces by kAllPaymentTypes.
    const QModelIndex current = gridFiztip->currentIndex();
    if (!current.isValid())
        return -1;
    return CashIntAt(m_types, current.row(), "fiztip");
}

bool Tfrm_Kassza::choosePaymentType(int paymentType)
{
    const int row = FindRowWithKey(m_types, m_types->sourceColumn(QStringLiteral("fiztip")), paymentType);
    if (row < 0)
        return false;
    // The bookings are filtered by the row change signal, not here. If that signal is blocked, or
    // the row is already the current one, the caller has to call applyFilter itself. An unknown
    // type returns false above and leaves the selection as it was.
    SelectGridRow(gridFiztip, row);
    return true;
}

void Tfrm_Kassza::applyFilter(bool clearSearch)
{
    // Has to come before the query below, because searchCondition reads m_filter.
    m_filter = CashDeskFilter(m_from, m_to, paymentType());
    lDatum->setText(CashPeriodCaption(m_from, m_to));
    if (clearSearch)
        reopenWithoutSearch(QVariant());
    else
        requery(QVariant());
}

void Tfrm_Kassza::setPeriod(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    // The new period shows every payment type.
    const QSignalBlocker block(gridFiztip->selectionModel());
    // The signals are held back, so this row change does not start a query of its own. The call
    // below reads the bookings once, with the new period and without the old search text.
    choosePaymentType(kAllPaymentTypes);
    applyFilter(true);
}

void Tfrm_Kassza::askPeriod()
{
    // Worked on as copies, so a cancelled question leaves the period of the window untouched, even
    // after a refused attempt.
    QDate from = m_from;
    QDate to = m_to;
    // A period ending before it starts is asked again as it was typed.
    for (;;) {
        if (!AskPeriod(from, to))
            return;
        const QString error = CashPeriodError(from, to);
        if (error.isEmpty())
            break;
        ShowError(error, this);
    }
    setPeriod(from, to);
}

QString Tfrm_Kassza::searchCondition(const QString& text) const
{
    // Building on m_filter keeps the period and the payment type in force while searching.
    return CashSearchCondition(m_filter, text);
}

void Tfrm_Kassza::sortByField(const QString& field)
{
    // The name goes into the ORDER BY unquoted, so anything but a plain identifier is ignored and
    // the order stays as it is.
    if (!IsSqlIdentifier(field))
        return;
    bool descending = false;
    const QString columns = CashSortColumns(field, &descending);
    SetSqlOrderBy(list()->lines(), columns, descending);
    // Only the field itself is recorded, without the booking number that may follow it in the
    // ORDER BY.
    list()->sort().column = field;
    list()->sort().descending = descending;
    // The key is read before the list is queried again, so that the current booking can be found
    // in the new order.
    reopen(currentKeyValue());
}

void Tfrm_Kassza::titleClicked(int column)
{
    const QString field = model()->record().fieldName(column);
    // QSqlRecord gives an empty name for a column outside its range; such a click does nothing.
    if (field.isEmpty())
        return;
    sortByField(field);
}

void Tfrm_Kassza::book(bool withdrawal)
{
    const QString caption = withdrawal ? QStringLiteral("Kp kivét") : QStringLiteral("Kp berakás");
    const QString question =
        withdrawal ? QStringLiteral("Mekkora összeget veszel ki?") : QStringLiteral("Mekkora összeget raksz be?");
    double amount = 0;
    QString text;
    // A refused amount or text is asked again with what was typed.
    for (;;) {
        if (!AskAmountAndNote(caption, question, amount, text))
            return;
        // One error at a time: the text is checked only once the amount is accepted.
        std::optional<QString> error = CashAmountError(amount);
        if (!error)
            error = CashTextError(text);
        if (!error)
            break;
        ShowError(*error, this);
    }
    // Taken before the type list is reloaded, since the reload loses the current row and the type
    // is needed to find it again. Without a chosen row 9999 is used, so -1 never gets into the
    // statement.
    const int type = paymentType() < 0 ? kAllPaymentTypes : paymentType();
    m_lastBooking = CashBookingSql(type, withdrawal, amount, text);
    // This SELECT is what makes the booking, because it calls fn_kasszaad. It must run once per
    // accepted input.
    QueryInt(m_lastBooking, -1);
    {
        // The balances beside the list change too; the chosen type stays.
        const QSignalBlocker block(gridFiztip->selectionModel());
        ReplaceModelQuery(m_types, QStringLiteral("SELECT * FROM vw_kasszaossz ORDER BY sorrend, fiztip;"));
        // No new filter is needed: m_filter still fits this type, and where none was chosen, -1
        // and 9999 give the same condition.
        choosePaymentType(type);
    }
    reopen(QVariant());
    // The booking number runs descending, so the highest number stands in the first row. Other
    // columns run ascending, and there the last row is selected, if there is one.
    if (sortColumn() == kCashKey || sortColumn().isEmpty())
        selectRow(0);
    else if (rowCount() > 0)
        selectRow(rowCount() - 1);
}

void Tfrm_Kassza::amendText()
{
    if (!requireCurrent())
        return;
    // Number and text are fetched before the dialog opens, and the statements below go by this
    // number, not by whichever row is current later.
    const int booking = currentBooking();
    QString text = currentText(QStringLiteral("szoveg"));
    if (!AskText(QStringLiteral("Megjegyzés"), QStringLiteral("Szöveg:"), text, 0, kCashTextLength, true))
        return;
    // Unlike book, a refused text ends the command here instead of being asked again.
    if (const auto error = CashTextError(text)) {
        ShowError(*error, this);
        return;
    }
    // Read again: another workstation may have amended the row meanwhile.
    const bool keepOriginal = QueryStr(QStringLiteral("SELECT COALESCE(eredetiszoveg, '') FROM kassza WHERE kassza=")
                                           + CashNum(booking) + QLatin1Char(';'),
                                       QString())
                                  .isEmpty();
    // Saving the original and writing the new text belong together, so both run in one
    // transaction. A NULL and an empty eredetiszoveg both count as not saved yet, because COALESCE
    // turns the first into the second.
    RunTransaction([&] {
        for (const QString& sql : AmendCashTextSql(booking, text, keepOriginal))
            ExecSql(sql);
    });
    // Passing the number brings the selection back to the amended booking.
    reopen(booking);
}

void Tfrm_Kassza::print()
{
    // With no sort column set, the report is ordered by the booking number, matching the rule in
    // CashSortColumns.
    PrintCashReport(sortColumn().isEmpty() ? kCashKey : sortColumn(), m_from, m_to, this);
}

void Tfrm_Kassza::showPosition()
{
    QString text = list()->positionText();
    if (hasCurrent()) {
        // rogzitve is not described and so not shown in the grid; it is read from the model by
        // name for the status bar.
        const QDateTime recorded =
            model()->valueAt(grid->currentIndex().row(), model()->sourceColumn(QStringLiteral("rogzitve"))).toDateTime();
        // A missing or unreadable time leaves its place empty, so the original text still follows
        // after the spacing.
        text += QStringLiteral("   ") + (recorded.isValid() ? recorded.toString(QStringLiteral("hh:mm:ss")) : QString())
                + QStringLiteral("   ") + currentText(QStringLiteral("eredetiszoveg"));
    }
    statusBar->showMessage(text);
}

RowColors Tfrm_Kassza::rowColors(int row) const
{
    // Applies the same rule as CashBookingColours, so the answer matches what the grid paints for
    // that row.
    return CashRowColors(CashIntAt(model(), row, "szorzo"), CashFloatAt(model(), row, "bevetel"));
}

void OpenCashDesk(QWidget* parent)
{
    // The window lives on the stack: exec() returns when it is closed, and it is destroyed with
    // its models right after.
    Tfrm_Kassza window(parent);
    window.exec();
}
