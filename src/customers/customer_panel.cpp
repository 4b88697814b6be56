/*
 * Keeps a grid of customers in step with a search box, a sort column and the customer windows.
 * reopen() reads either the whole list or the first page of the filtered rows. A new query loses
 * the current row, so callers note the customer id first and select it again afterwards. Page
 * loading and counting are put off with zero timers, so they check the state again when they run.
 * currentMoved() reports the position and e-mail to the outside. Typing has no effect on the list
 * until a first successful reopen() sets m_open.
 */
#include "customers/customer_panel.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/vendor_links.h"
#include "core/workstation.h"
#include "customers/customer_search.h"
#include "customers/customer_windows.h"
#include "ui/grid_utils.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Rows a typed filter shows at first (more as the user scrolls).
constexpr int kFirstPage = 200;

const QColor kRed(255, 0, 0), kNavy(0, 0, 128), kYellow(255, 255, 0), kBlack(0, 0, 0);
const QColor kLightRed(255, 221, 221), kLightBlue(196, 224, 255), kLightYellow(255, 255, 185);

// The shown columns, in the order the list reads them, with their titles.
const QStringList kTitles{QStringLiteral("Ügyfél"),    QStringLiteral("Kártyaszám"), QStringLiteral("Település"),
                          QStringLiteral("Cím"),       QStringLiteral("Házszám"),    QStringLiteral("Cég neve"),
                          QStringLiteral("Telefon"),   QStringLiteral("Kedv.%"),     QStringLiteral("Egyenleg")};
const QString kPanelWidths = QStringLiteral("20;05;10;20;05;15;15;05;05");

// The set is fixed: a letter outside it, such as ä or ñ, gives false, and eventFilter() then
// leaves the key to the grid.
bool IsHungarianLetterOrDigit(QChar c)
{
    static const QString accented = QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ");
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || accented.contains(c);
}

// Paints the row colours; selection and highlighted columns need the
// palette, which the model cannot reach.
class CustomerRowDelegate : public QStyledItemDelegate {
public:
    CustomerRowDelegate(CustomerListModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selected = option->state & QStyle::State_Selected;
        // sortedColumn() is -1 when the sort field is not among the columns read. That matches no
        // cell, so only the first column is highlighted then.
        const bool highlighted = index.column() == 0 || index.column() == m_model->sortedColumn();
        const RowColors c = CustomerCellColors(m_model->rowState(index.row()), selected, highlighted);
        if (c.background.isValid()) {
            // The style paints a selected cell from the palette's Highlight and an unselected one
            // from backgroundBrush, so the same colour has to go to a different place in each
            // case.
            if (selected)
                option->palette.setColor(QPalette::Highlight, c.background);
            else
                option->backgroundBrush = c.background;
        }
        if (c.text.isValid())
            option->palette.setColor(selected ? QPalette::HighlightedText : QPalette::Text, c.text);
    }

private:
    CustomerListModel* m_model;
};
} // namespace

RowColors CustomerCellColors(const CustomerRowState& row, bool selected, bool highlightedColumn)
{
    // Returns before the row state is looked at, so a banned customer's name cell looks like that
    // of any other customer.
    if (highlightedColumn)
        return {kBlack, HighlightColor()};
    RowColors c;
    // The background stays invalid here, which makes the delegate keep the palette's own selection
    // colour.
    if (selected) {
        if (row.banned || row.discount > 0)
            c.text = kYellow;
        return c;
    }
    // The tests below run in turn on the same value. A banned customer with a 10% discount ends up
    // navy on light blue, while a banned subscriber without a discount keeps the red text but on
    // light yellow.
    if (row.banned)
        c = {kRed, kLightRed};
    if (row.discount > 0)
        c = {kNavy, kLightBlue};
    if (row.subscriber)
        c.background = kLightYellow;
    return c;
}

QUrl MapSearchUrl(const QString& base, const QStringList& parts)
{
    const QString b = base.trimmed();
    if (b.isEmpty())
        return QUrl();
    QStringList encoded;
    // Each part is encoded by itself, so a plus sign inside an address becomes %2B and cannot be
    // taken for a separator. The parts "1011" and "Fő utca" give 1011+F%C5%91%20utca.
    for (const QString& part : parts)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part.trimmed()));
    return QUrl(b + QStringLiteral("?f=q&source=s_q&hl=hu&geocode=&q=") + encoded.join(QLatin1Char('+')), QUrl::StrictMode);
}

const QList<CustomerSortAction>& CustomerSortActions()
{
    // Built once and kept for the life of the program, so the returned reference and the pointers
    // in it stay valid. The key numbers skip 4, so functionKey cannot be derived from the position
    // in the list.
    static const QList<CustomerSortAction> actions{
        {"aSor1", "Név szerint", "ugyfel_nev", "név", 1},
        {"aSor2", "Kerület", "cim_kerulet", "kerület", 2},
        {"aSor3", "Cím", "cim_cim", "cím", 3},
        {"aSor5", "Házszám", "cim_hazszam", "házszám", 5},
        {"aSor6", "Emelet-ajtó", "cim_ajto", "emelet-ajtó", 6},
        {"aSor7", "Cégnév", "cegnev", "cégnév", 7},
        {"aSor8", "Telefon", "telefon", "telefon", 8},
        {"aSor9", "Kedvezmény", "kedvezmeny", "kedvezmény", 9},
    };
    return actions;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Formats follow the field name, while the titles in headerData() follow the column position.
    // A change to the order of the selected columns therefore needs kTitles and kPanelWidths
    // changed with it.
    const QString field = record().fieldName(index.column());
    const bool number = field == QLatin1String("ugyfelkod") || field == QLatin1String("kedvezmeny")
                        || field == QLatin1String("egyenleg");
    if (role == Qt::DisplayRole && number) {
        const QVariant v = QSqlQueryModel::data(index, Qt::DisplayRole);
        // A null shows as an empty cell and not as a zero, while a customer code of 42 shows as
        // 00042.
        if (v.isNull())
            return QVariant();
        if (field == QLatin1String("ugyfelkod"))
            return ZeroPad(NullToInt(v), 5);
        if (field == QLatin1String("kedvezmeny"))
            return FormatFloat(QStringLiteral("##0.00"), NullToFloat(v));
        return FormatFloat(QStringLiteral("### ### ##0"), NullToFloat(v));
    }
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns past the nine titles fall through to the base class; layoutColumns() hides them.
    if (orientation == Qt::Horizontal && section >= 0 && section < kTitles.size()) {
        if (role == Qt::DisplayRole)
            return kTitles.at(section);
        if (role == Qt::FontRole && section == m_sorted) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

CustomerRowState CustomerListModel::rowState(int row) const
{
    const QSqlRecord rec = record();
    auto field = [&](const char* name) {
        // A column the query does not have gives an invalid variant, so the lookup never reaches
        // value() with an index of -1.
        const int c = rec.indexOf(QLatin1String(name));
        return c < 0 ? QVariant() : value(row, c);
    };
    CustomerRowState s;
    s.banned = NullToStr(field("tiltott")) == QLatin1String("I");
    s.discount = NullToFloat(field("kedvezmeny"));
    s.subscriber = NullToStr(field("menuzik")) == QLatin1String("I");
    return s;
}

CustomerPanel::CustomerPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlUgyfel"));
    m_hooks.editCustomer = [](qint64 customer) { return EditCustomer(customer); };
    m_hooks.deleteCustomer = [](qint64 customer) { return DeleteCustomerAsked(customer); };
    m_hooks.showAddresses = [](qint64 customer, bool selectable) { return ShowAddresses(customer, selectable); };

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("Ügyfél keresése"));
    Edit1->installEventFilter(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    model = new CustomerListModel(this);
    DBGrid1->setModel(model);
    DBGrid1->setItemDelegate(new CustomerRowDelegate(model, DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    setFocusProxy(Edit1);
    setTabOrder(Edit1, DBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit1);
    layout->addWidget(DBGrid1, 1);

    // textChanged fires for setText() and clear() as well as for typing. showCallerNumber(),
    // showCustomer() and eventFilter() rely on this to have the list follow the box.
    connect(Edit1, &QLineEdit::textChanged, this, &CustomerPanel::textChanged);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &CustomerPanel::sortByTitle);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (currentCustomer() > 0)
            emit editRequested();
    });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Setting another model later would leave the panel listening to the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CustomerPanel::currentMoved);
}

int CustomerPanel::columnOf(const QString& field) const
{
    return model->record().indexOf(field);
}

int CustomerPanel::rowCount() const
{
    return model->rowCount();
}

void CustomerPanel::open()
{
    sortBy(QStringLiteral("ugyfel_nev"), QStringLiteral("ügyfél"));
}

bool CustomerListModel::canFetchMore(const QModelIndex& parent) const
{
    // A page as long as its limit may have more rows behind it, a shorter one is the end. With a
    // limit of 200, a page of 200 rows allows another read and one of 137 does not.
    if (m_pageLimit > 0)
        return !parent.isValid() && m_moreRows && rowCount() >= m_pageLimit;
    return QSqlQueryModel::canFetchMore(parent);
}

void CustomerListModel::fetchMore(const QModelIndex& parent)
{
    if (m_pageLimit == 0) {
        QSqlQueryModel::fetchMore(parent);
        return;
    }
    // Not from inside the view's scrolling: the page reads the rows anew.
    if (m_moreRows)
        QTimer::singleShot(0, this, m_moreRows);
}

void CustomerPanel::reopen()
{
    // Makes the count timers started by earlier calls recognise that they are out of date.
    ++m_generation;
    m_total = -1;
    // In locate mode the text counts as empty, so the whole list is read. A search of nothing but
    // spaces does the same in filter mode.
    const QString text = m_filterMode ? Edit1->text().trimmed() : QString();
    if (text.isEmpty()) {
        // The whole list, read at once: it is kept for locating by typing.
        m_pageLimit = 0;
        // Paging is switched off before the query runs, so that the base class alone decides about
        // fetching while the whole list is read.
        model->setPaged(0, {});
        m_lines = CustomerFilterLines(QString(), m_sortColumn);
        QueryModelReopener(model)(m_lines.join(QLatin1Char('\n')));
    } else {
        // A typed filter shows its first screen at once and reads more as
        // the user scrolls; the count follows when the grid is filled.
        m_pageLimit = kFirstPage;
        runPage();
        // The zero timer lets the grid fill before the count query runs. If this call is
        // generation 7 and another key is typed first, m_generation is 8 when the timer fires and
        // the count for 7 is skipped.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                countAll();
        });
    }
    // Reached only when the query did not throw, so a failed first read leaves the panel closed.
    m_open = true;
    // The column is looked up after the query, because columnOf() searches the record of the rows
    // now in the model.
    model->setSortedColumn(columnOf(m_sortColumn));
    layoutColumns();
}

void CustomerPanel::runPage()
{
    // A page is not appended: the query starts again from the first row with the current limit and
    // replaces the model's rows. The caller has to restore the selection and the scroll position.
    m_lines = CustomerFilterPageLines(Edit1->text(), m_sortColumn, m_pageLimit);
    ReplaceModelQuery(model, m_lines.join(QLatin1Char('\n')));
    model->setPaged(m_pageLimit, [this] { RunAction(QStringLiteral("frm_Main"), QStringLiteral("DBGrid1.More"), [this] { loadMore(); }); });
}

void CustomerPanel::loadMore()
{
    // This runs from a timer, and the text may have changed since the grid asked. The list may be
    // whole by now, or the new page shorter than its limit, and then there is nothing more to
    // read.
    if (m_pageLimit == 0 || model->rowCount() < m_pageLimit)
        return;
    const qint64 keep = currentCustomer();
    const int scroll = DBGrid1->verticalScrollBar()->value();
    // The limit goes 200, 800, 3200 and so on. Each step reads the earlier rows again, so growing
    // by a factor keeps the number of rereads small.
    m_pageLimit *= 4;
    runPage();
    layoutColumns();
    if (!locateCustomer(keep))
        selectRowOrFirst(0);
    // Comes after the selection, since selecting a row may itself scroll the grid.
    DBGrid1->verticalScrollBar()->setValue(scroll);
    currentMoved();
}

void CustomerPanel::countAll()
{
    if (m_pageLimit == 0)
        return;
    // A page shorter than its limit is already the full result: 137 rows under a limit of 200 need
    // no count query. For a full page the rows shown are passed as the fallback value.
    m_total = model->rowCount() < m_pageLimit ? model->rowCount()
                                               : QueryInt(CustomerFilterCountSql(Edit1->text()), model->rowCount());
    currentMoved();
}

int CustomerPanel::totalCount() const
{
    if (m_pageLimit == 0 || model->rowCount() < m_pageLimit)
        return model->rowCount();
    // Until countAll() has run, m_total is -1 and the rows read so far stand in, so a long result
    // first reports 200 and then its real count.
    return m_total >= 0 ? m_total : model->rowCount();
}

void CustomerPanel::layoutColumns()
{
    const int columns = model->columnCount();
    const QVector<int> widths = ComputeColumnWidths(kPanelWidths, DBGrid1->viewport()->width() + 44);
    QVector<QPair<int, int>> fitted;
    for (int c = 0; c < columns; ++c) {
        // The columns after the titled ones are read for their data, such as the customer key, and
        // are not shown.
        DBGrid1->setColumnHidden(c, c >= kTitles.size());
        if (c < widths.size() && widths.at(c) > 0)
            fitted.append({c, widths.at(c)});
    }
    // the name always readable; a narrow panel scrolls sideways to the rest
    FitColumnWidths(DBGrid1, fitted, {3, 5});   // street, company
}

void CustomerPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before the first read there are no columns to fit.
    if (m_open)
        layoutColumns();
}

void CustomerPanel::selectRowOrFirst(int row)
{
    // An empty list still reports, so the position and e-mail of the previous row do not stay on
    // display.
    if (model->rowCount() == 0) {
        currentMoved();
        return;
    }
    // The row is clamped to the list: row 12 of a list that shrank to 10 rows selects index 9, and
    // -1 selects the first row.
    SelectGridRow(DBGrid1, qBound(0, row, model->rowCount() - 1));
    currentMoved();
}

void CustomerPanel::setFilterMode(bool filter)
{
    if (filter == m_filterMode)
        return;
    m_filterMode = filter;
    // Before opening only the mode is stored; the first reopen() uses it.
    if (!m_open)
        return;
    const qint64 keep = currentCustomer();
    reopen();
    if (!locateCustomer(keep))
        selectRowOrFirst(0);
    // Runs after the old customer is selected again, so a row matching the text wins and the old
    // customer stays current only when nothing matches.
    if (!m_filterMode)
        locateText(Edit1->text());
}

void CustomerPanel::sortBy(const QString& column, const QString& caption)
{
    // The name becomes part of the SQL text, where a bound value cannot stand for a column.
    if (!IsSqlIdentifier(column))
        return;
    const qint64 keep = currentCustomer();
    const QString before = m_sortColumn;
    m_sortColumn = column;
    try {
        reopen();
    } catch (...) {
        // Without this, later rereads would repeat the column that failed. The signal below is not
        // sent either, so the status text keeps the old order.
        m_sortColumn = before;
        throw;
    }
    emit sortChanged(QStringLiteral("sorrend: ") + caption);
    if (!locateCustomer(keep))
        selectRowOrFirst(0);
}

void CustomerPanel::sortByTitle(int column)
{
    if (column < 0 || column >= kTitles.size())
        return;
    const QString field = model->record().fieldName(column);
    if (field.isEmpty())
        return;
    sortBy(field, kTitles.at(column).toLower());
}

void CustomerPanel::refresh()
{
    const qint64 keep = currentCustomer();
    // After a deletion the customer can no longer be found, so the row number is kept as well:
    // deleting row 5 selects the row that moved up into its place.
    const int row = DBGrid1->currentIndex().row();
    reopen();
    if (!locateCustomer(keep))
        selectRowOrFirst(row);
}

qint64 CustomerPanel::currentCustomer() const
{
    const QVariant v = currentValue(QStringLiteral("ugyfel"));
    return v.isNull() || !v.isValid() ? -1 : v.toLongLong();
}

QVariant CustomerPanel::currentValue(const QString& field) const
{
    const QModelIndex i = DBGrid1->currentIndex();
    const int c = columnOf(field);
    if (!m_open || !i.isValid() || c < 0)
        return QVariant();
    return model->value(i.row(), c);
}

bool CustomerPanel::locateCustomer(qint64 customer)
{
    const int key = columnOf(QStringLiteral("ugyfel"));
    if (customer <= 0 || key < 0)
        return false;
    const auto find = [&] {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->value(r, key).toLongLong() == customer) {
                SelectGridRow(DBGrid1, r);
                currentMoved();
                return true;
            }
        return false;
    };
    if (find())
        return true;
    // Beyond the rows read so far of a filtered list: read them all when
    // the filter finds the customer at all.
    if (m_pageLimit > 0 && model->rowCount() >= m_pageLimit
        && QueryInt(CustomerFilterCountSql(Edit1->text()).chopped(1) + QStringLiteral(" AND ugyfel = ")
                        + QString::number(customer) + QLatin1Char(';'),
                    0)
               > 0) {
        // One more than the count makes the page shorter than its limit, which marks it as
        // complete. With 950 matches and a limit of 200 the new limit is max(800, 951) = 951, and
        // the 950 rows read end the paging.
        m_pageLimit = std::max(m_pageLimit * 4, QueryInt(CustomerFilterCountSql(Edit1->text()), 0) + 1);
        runPage();
        layoutColumns();
        return find();
    }
    return false;
}

void CustomerPanel::textChanged(const QString& text)
{
    if (!m_open)
        return;
    if (m_filterMode) {
        reopen();
        // A new filter starts at its first match and does not look for the earlier customer.
        selectRowOrFirst(0);
    } else {
        locateText(text);
    }
}

void CustomerPanel::locateText(const QString& text)
{
    const int column = columnOf(m_sortColumn);
    if (text.isEmpty() || column < 0)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        // Compares the stored value, not the formatted cell, ignoring case. The first match in
        // list order wins, and the current row stays when there is none.
        const QString value = model->value(r, column).toString();
        if (value.startsWith(text, Qt::CaseInsensitive)) {
            SelectGridRow(DBGrid1, r);
            currentMoved();
            return;
        }
    }
}

// Also called directly, because the total can change, or a new list can be loaded, while the
// current row number stays the same and the selection model sends nothing.
void CustomerPanel::currentMoved()
{
    const QModelIndex current = DBGrid1->currentIndex();
    emit positionChanged(RecordPositionText(totalCount(), current.isValid() ? current.row() + 1 : 0));
    emit emailChanged(NullToStr(currentValue(QStringLiteral("emil"))));
}

void CustomerPanel::showCallerNumber(const QString& number)
{
    // In filter mode this has already narrowed the list to the number when the search below
    // starts, so a customer found by phone is selected only if the filter matches it too.
    Edit1->setText(number);
    for (qint64 customer : FindCustomersByPhone(number))
        if (locateCustomer(customer))
            return;
}

bool CustomerPanel::showCustomer(qint64 customer)
{
    refresh();
    if (locateCustomer(customer))
        return true;
    if (m_filterMode && !Edit1->text().isEmpty()) {
        // The signal is handled before clear() returns, so the next line already searches the new
        // rows.
        Edit1->clear();   // reopens the whole list
        return locateCustomer(customer);
    }
    return false;
}

void CustomerPanel::newCustomer()
{
    const qint64 saved = m_hooks.editCustomer(-1);
    if (saved > 0)
        showCustomer(saved);
}

void CustomerPanel::editCurrent()
{
    const qint64 customer = currentCustomer();
    if (customer <= 0)
        return;
    const qint64 saved = m_hooks.editCustomer(customer);
    if (saved > 0)
        showCustomer(saved);
}

void CustomerPanel::deleteCurrent()
{
    const qint64 customer = currentCustomer();
    if (customer <= 0)
        return;
    if (m_hooks.deleteCustomer(customer))
        refresh();
}

void CustomerPanel::showAddressesOfCurrent()
{
    const qint64 customer = currentCustomer();
    if (customer > 0)
        m_hooks.showAddresses(customer, false);
}

QUrl CustomerPanel::currentMapUrl() const
{
    const qint64 customer = currentCustomer();
    if (customer <= 0)
        return QUrl();
    QSqlQuery q = RunBound(QStringLiteral("SELECT cim_irsz, cim_varos, cim_cim, cim_hazszam FROM ugyfel WHERE ugyfel = ?"),
                           {customer});
    QStringList parts;
    // Stays empty when the customer's row is gone, which ends in an empty URL and not in a search
    // for nothing.
    if (q.next())
        for (int c = 0; c < 4; ++c)
            parts << NullToStr(q.value(c));
    DrainResults(q);
    if (parts.isEmpty())
        return QUrl();
    return MapSearchUrl(VendorLink(VendorKey::Map), parts);
}

bool CustomerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Edit1) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The key is used up by the change of focus, so the first Down does not also move the
            // current row.
            DBGrid1->setFocus();
            return true;
        default:
            break;
        }
    } else if (watched == DBGrid1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // a letter or digit typed in the list starts the search with it
        const QString text = key->text();
        if (text.size() == 1 && IsHungarianLetterOrDigit(text.at(0))) {
            Edit1->setFocus();
            // Replaces any earlier search text, and through textChanged() filters or locates at
            // once. Further typing goes to the box, which now has the focus.
            Edit1->setText(text.toLower());
            Edit1->setCursorPosition(Edit1->text().size());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
