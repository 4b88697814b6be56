/*
 * Shows orders in a grid with a search box and a detail strip, for the main program and, with
 * fewer columns, for the dispatch station. Filter, sort column and serial direction are kept as
 * state; open() writes them into the query lines, runs the query through the model and lays out
 * the columns. setFilter and refresh go through it, then put the selection back by order number
 * and fill the details. The model keeps the stored values and turns them into text, colours and
 * icons only when the view asks.
 */
#include "orders/board.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/vendor_links.h"
#include "core/workstation_settings.h"
#include "customers/customer_panel.h"
#include "orders/board_rules.h"
#include "ui/grid_utils.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QStyle>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Visible columns in order, their titles and widths.
const QStringList kVisible{QStringLiteral("ssz"),       QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni"),
                           QStringLiteral("futar"),     QStringLiteral("szallmod_nev"), QStringLiteral("ugyfel_nev"),
                           QStringLiteral("cimstr"),    QStringLiteral("fiztip_nev"), QStringLiteral("brutto"),
                           QStringLiteral("pld"),       QStringLiteral("jelolve")};
// Matched to kVisible by position, as are the entries of kWidths: a column added or moved in one
// list has to be added or moved in all three.
const QStringList kBoardTitles{QStringLiteral("Sorszám"), QStringLiteral("Dátum"),   QStringLiteral("Idő"),
                          QStringLiteral("Futár"),   QStringLiteral("Szállítási mód"), QStringLiteral("Ügyfél"),
                          QStringLiteral("Cím"),     QStringLiteral("Fiz.mód"), QStringLiteral("Ár"),
                          QStringLiteral("Nyom?"),   QStringLiteral("Jelölve")};
const QString kWidths = QStringLiteral("06;10;06;10;08;18;26;10;06;f64;f64");
// The dispatch station's board: what the packing counter needs to see.
const QStringList kDispatchVisible{QStringLiteral("ssz"),        QStringLiteral("dat_kiadni"), QStringLiteral("ido_kiadni"),
                                   QStringLiteral("futar"),      QStringLiteral("ugyfel_nev"), QStringLiteral("cimstr"),
                                   QStringLiteral("ar"),         QStringLiteral("pld")};
// Paired by position with kDispatchVisible and kDispatchWidths. The price comes from `ar` here,
// from `brutto` on the main board.
const QStringList kDispatchTitles{QStringLiteral("Sorszám"), QStringLiteral("Dátum"), QStringLiteral("Idő"),
                                  QStringLiteral("Futár"),   QStringLiteral("Ügyfél"), QStringLiteral("Cím"),
                                  QStringLiteral("Ár"),      QStringLiteral("Nyom?")};
const QString kDispatchWidths = QStringLiteral("06;10;06;10;22;34;08;f64");

// A time can arrive as a QTime or as text; text is tried as hh:mm:ss first, then as hh:mm, so
// "18:30" is read too. Null and unreadable text both give an invalid QTime, which the display code
// shows as empty.
QTime TimeOf(const QVariant& v)
{
    if (v.isNull())
        return QTime();
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    const QString t = v.toString();
    QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    return time.isValid() ? time : QTime::fromString(t, QStringLiteral("hh:mm"));
}
} // namespace

// Colours come from the whole row, text and icons from the single field. Qt::EditRole falls
// through to the base class and still gives the stored value, on which locate and search rely.
QVariant BoardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QSqlRecord rec = record();
    const QString field = rec.fieldName(index.column());
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        // The highlighted column ignores the row's state; the empty foreground leaves its text in
        // the view's default colour.
        if (index.column() == m_highlighted)
            return role == Qt::BackgroundRole ? QVariant(HighlightColor()) : QVariant();
        // The state is spread over several fields, some of them in hidden columns, so the full row
        // is read and not only the painted cell.
        const QSqlRecord row = record(index.row());
        BoardRowState s;
        s.statusz = NullToInt(row.value(QStringLiteral("statusz")));
        s.idoKiadni = TimeOf(row.value(QStringLiteral("ido_kiadni")));
        s.ido = TimeOf(row.value(QStringLiteral("ido")));
        s.szamlazando = NullToStr(row.value(QStringLiteral("szamlazando"))) == QLatin1String("I");
        s.storno = NullToStr(row.value(QStringLiteral("storno"))) == QLatin1String("I");
        s.menuzik = NullToStr(row.value(QStringLiteral("menuzik"))) == QLatin1String("I");
        s.jelolve = m_marksColoured && NullToStr(row.value(QStringLiteral("jelolve"))) == QLatin1String("I");
        // The time is taken anew for each painted cell, so a row can change colour on a repaint
        // without the query being run again.
        const RowColors c = BoardRowColors(s, m_clock ? m_clock() : Now().time());
        return role == Qt::BackgroundRole ? QVariant(c.background) : QVariant(c.text);
    }
    const QVariant v = QSqlQueryModel::data(index, Qt::DisplayRole);
    if (role == Qt::DisplayRole) {
        // 7 is shown as 007; null is caught first and stays empty.
        if (field == QLatin1String("ssz"))
            return v.isNull() ? QVariant() : QVariant(ZeroPad(NullToInt(v), 3, QLatin1Char('0')));
        if (field == QLatin1String("brutto") || field == QLatin1String("ar"))
            return v.isNull() ? QVariant() : QVariant(FormatFloat(Workstation().formatFt, NullToFloat(v)));
        if (field == QLatin1String("pld") || field == QLatin1String("jelolve"))
            return QVariant();   // shown as icons

        // A value that did not arrive as a date skips this branch and is shown as it came.
        if (field == QLatin1String("dat_kiadni") && v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        if (field == QLatin1String("ido_kiadni"))
            return TimeOf(v).isValid() ? TimeOf(v).toString(QStringLiteral("hh:mm")) : QString();
        return v;
    }
    // The icons are static and made at the first request, when the QApplication whose style
    // supplies them already exists.
    if (role == Qt::DecorationRole) {
        // printed orders and marked orders get their icons; the others a neutral one
        static const QIcon printed = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        static const QIcon marked = QApplication::style()->standardIcon(QStyle::SP_DialogYesButton);
        if (field == QLatin1String("pld"))
            return NullToInt(v) > 0 ? QVariant(printed) : QVariant();
        if (field == QLatin1String("jelolve"))
            return NullToStr(v) == QLatin1String("I") ? QVariant(marked) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && (field == QLatin1String("brutto") || field == QLatin1String("ar")))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

// No query runs here. The first comes with setFilter or refresh; until then currentOrder gives -1
// and resizing lays nothing out.
OrderBoard::OrderBoard(QWidget* parent, BoardKind kind) : QWidget(parent), m_kind(kind), m_lines(BoardQueryLines())
{
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    model = new BoardModel(this);
    model->setMarksColoured(kind == BoardKind::Main);
    DBGrid2->setModel(model);
    UseProgramDateFormat(DBGrid2);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // eventFilter repeats this sum when the font changes, so the two places must stay alike.
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    DBGrid2->verticalHeader()->hide();
    // The filter sees keys before the grid does, so typing can start the board's search instead of
    // the table's own keyboard search.
    DBGrid2->installEventFilter(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("Keresés"));
    Edit2->installEventFilter(this);

    lStatusz = new QLabel(this);
    lKertIdo = new QLabel(this);
    lKiadva = new QLabel(this);
    lMegjegyzes = new QLabel(this);
    lMegjegyzes->setWordWrap(true);
    lRovidMegjegyzes = new QLabel(this);
    // the main program edits the short note from its title; the dispatch station only shows it
    auto* shortTitle = new QLabel(kind == BoardKind::Main ? QStringLiteral("<a href=\"#\">Rövid megjegyzés</a>")
                                                          : QStringLiteral("Rövid megjegyzés:"),
                                  this);
    // Only the main board's title holds a link, so the dispatch board never emits this signal.
    connect(shortTitle, &QLabel::linkActivated, this, &OrderBoard::shortNoteClicked);
    auto* details = new QHBoxLayout;
    for (auto [title, label] : {std::pair{QStringLiteral("Státusz"), lStatusz}, std::pair{QStringLiteral("Kért kiszállítás"), lKertIdo},
                                std::pair{QStringLiteral("Futárnak kiadva"), lKiadva}}) {
        details->addWidget(new QLabel(title + QLatin1Char(':'), this));
        details->addWidget(label);
        details->addSpacing(12);
    }
    details->addWidget(lMegjegyzes, 1);
    details->addWidget(shortTitle);
    details->addWidget(lRovidMegjegyzes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit2);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(details);

    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, &OrderBoard::sortByColumn);
    // textEdited comes from the user's typing, not from setText; eventFilter therefore calls
    // search itself after filling the box.
    connect(Edit2, &QLineEdit::textEdited, this, &OrderBoard::search);
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { emit activated(currentOrder()); });
}

int OrderBoard::columnOf(const QString& field) const
{
    return model->record().indexOf(field);
}

int OrderBoard::rowCount() const
{
    return model->rowCount();
}

QUrl OrderBoard::currentMapUrl() const
{
    if (currentOrder() < 0)
        return QUrl();
    QStringList parts;
    for (const char* field : {"cim_irsz", "cim_varos", "cim_cim", "cim_hazszam"})
        parts << NullToStr(currentValue(QLatin1String(field)));
    return MapSearchUrl(VendorLink(VendorKey::Map), parts);
}

// Both open() and the change watch ask this, so the change number belongs to the same kitchen as
// the listed orders. -1 is given only on the main board with csakegykonyha set.
int OrderBoard::watchedKitchen() const
{
    // the dispatch station always watches its own kitchen
    const bool oneKitchen = m_kind == BoardKind::Main && Beall().csakegykonyha;
    return oneKitchen ? -1 : CurrentSession().kitchen;
}

// Rebuilds the conditions from the current state and runs the query. Selection and details are not
// restored here: setFilter and refresh do that afterwards, with the order number they read
// beforehand.
void OrderBoard::open()
{
    // The board is built before the settings are read: the direction of the
    // serial number comes from them when the board first opens.
    if (!m_suffixLoaded) {
        m_serialSuffix = Beall().fuggoforditottsorrend;
        m_suffixLoaded = true;
    }
    const int kitchen = watchedKitchen();
    // The sign becomes the oneKitchen flag: kitchen 3 passes (3, false), while -1 passes the
    // session's kitchen with true, which lifts the narrowing.
    SetSqlWhere(m_lines, BoardCondition(m_filter, kitchen < 0 ? CurrentSession().kitchen : kitchen, kitchen < 0), true);
    SetSqlOrderBy(m_lines, BoardOrderColumns(m_sortColumn, m_serialSuffix), false);
    QueryModelReopener(model)(m_lines.join(QLatin1Char('\n')));
    m_open = true;
    // The board starts sorted by `rendeles`, which is not among the shown columns, so the serial
    // number is highlighted in its place.
    model->setHighlighted(columnOf(m_sortColumn == QLatin1String("rendeles") ? QStringLiteral("ssz") : m_sortColumn));
    layoutColumns();
    // open() runs with every refresh; without UniqueConnection each run would add one more call of
    // showDetails per row change.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &OrderBoard::showDetails,
            Qt::UniqueConnection);
}

// Hides the fields missing from the board's list, then gives the listed ones title, place and
// width. It depends on the record of the query just run, so it must follow the reopening.
void OrderBoard::layoutColumns()
{
    const QSqlRecord rec = model->record();
    QHeaderView* header = DBGrid2->horizontalHeader();
    const bool main = m_kind == BoardKind::Main;
    const QStringList& visible = main ? kVisible : kDispatchVisible;
    const QStringList& titles = main ? kBoardTitles : kDispatchTitles;
    for (int c = 0; c < rec.count(); ++c)
        DBGrid2->setColumnHidden(c, !visible.contains(rec.fieldName(c)));
    // Worked out from the present viewport width, which is why resizeEvent lays the columns out
    // again.
    const QVector<int> widths = ComputeColumnWidths(main ? kWidths : kDispatchWidths, DBGrid2->viewport()->width() + 44);
    QVector<QPair<int, int>> fitted;
    for (int i = 0; i < visible.size(); ++i) {
        const int logical = rec.indexOf(visible.at(i));
        // A listed field the query does not return is passed over, while i goes on counting so
        // that the later titles and widths still match.
        if (logical < 0)
            continue;
        model->setHeaderData(logical, Qt::Horizontal, titles.at(i));
        // moveSection counts visual places, so the logical column is translated first; after an
        // earlier layout the two differ.
        header->moveSection(header->visualIndex(logical), i);
        if (i < widths.size() && widths.at(i) > 0)
            fitted.append({logical, widths.at(i)});
    }
    // times and prices always readable; the address gives way first
    QList<int> giveWay{rec.indexOf(QStringLiteral("cimstr"))};
    // Only the main board shows this column, so only there is it named as a second one that may
    // shrink.
    if (main)
        giveWay << rec.indexOf(QStringLiteral("szallmod_nev"));
    FitColumnWidths(DBGrid2, fitted, giveWay);
}

void OrderBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before the first open() the model has no columns to lay out.
    if (m_open)
        layoutColumns();
}

void OrderBoard::setFilter(int filter)
{
    m_filter = filter;
    // Must be read before open(), which replaces the rows this number is taken from.
    const qint64 keep = currentOrder();
    open();
    // An order the new filter does not list gives way to the first row.
    if (!locate(keep) && rowCount() > 0)
        DBGrid2->selectRow(0);
    // An empty list selects no row, so the strip is filled outright; otherwise it could keep the
    // previous order's details.
    showDetails();
}

// Goes through open(), so a changed sort column or direction takes effect as well; an order that
// has dropped out is replaced by the first row.
void OrderBoard::refresh()
{
    const qint64 keep = currentOrder();
    open();
    if (!locate(keep) && rowCount() > 0)
        DBGrid2->selectRow(0);
    showDetails();
}

// Orders are identified by `rendeles` and not by row number, because rows shift between two
// readings.
qint64 OrderBoard::currentOrder() const
{
    const QModelIndex i = DBGrid2->currentIndex();
    if (!i.isValid() || !m_open)
        return -1;
    const QVariant v = model->record(i.row()).value(QStringLiteral("rendeles"));
    return v.isNull() ? -1 : v.toLongLong();
}

// No current row and a column unknown to the query both give an invalid QVariant, so callers pass
// the result through NullToStr or TimeOf.
QVariant OrderBoard::currentValue(const QString& column) const
{
    const QModelIndex i = DBGrid2->currentIndex();
    return i.isValid() ? model->record(i.row()).value(column) : QVariant();
}

// Compares the stored key row by row. False, with the selection untouched, for a negative number
// (there was no current order) or an order no longer listed.
bool OrderBoard::locate(qint64 order)
{
    if (order < 0)
        return false;
    const int key = columnOf(QStringLiteral("rendeles"));
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, key), Qt::EditRole).toLongLong() == order) {
            DBGrid2->selectRow(r);
            // The current cell goes to the visible serial number; column 0 of the query may be
            // hidden and serves only when `ssz` is absent.
            DBGrid2->setCurrentIndex(model->index(r, columnOf(QStringLiteral("ssz")) >= 0 ? columnOf(QStringLiteral("ssz")) : 0));
            return true;
        }
    return false;
}

void OrderBoard::sortByColumn(int column)
{
    const QString field = model->record().fieldName(column);
    // The name is put into the ORDER BY text, so anything but a plain identifier leaves the sort
    // as it was.
    if (!IsSqlIdentifier(field))
        return;
    // The direction turns only when `ssz` is already the sort column. Coming from another column,
    // the first click keeps the suffix, the second changes an empty one to DESC, the third empties
    // it again.
    if (m_sortColumn == QLatin1String("ssz") && field == QLatin1String("ssz"))
        m_serialSuffix = m_serialSuffix.isEmpty() ? QStringLiteral("DESC") : QString();
    m_sortColumn = field;
    refresh();
}

// Looks through the model's rows without a new query; empty text or no match leaves the current
// row where it is.
void OrderBoard::search(const QString& text)
{
    const int column = columnOf(m_sortColumn == QLatin1String("rendeles") ? QStringLiteral("rendeles") : m_sortColumn);
    if (column < 0 || text.isEmpty())
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        // the stored value, not its display form ("7", not "007")
        const QString value = model->data(model->index(r, column), Qt::EditRole).toString();
        // The beginning is enough: "7" stops at the first of 7, 70 or 712 in the present order.
        if (value.startsWith(text, Qt::CaseInsensitive)) {
            DBGrid2->selectRow(r);
            return;
        }
    }
}

// Runs without a current row too: the times then give empty labels and the signal carries -1.
void OrderBoard::showDetails()
{
    lStatusz->setText(NullToStr(currentValue(QStringLiteral("statusz_nev"))));
    const QTime kert = TimeOf(currentValue(QStringLiteral("ido_kiadni")));
    lKertIdo->setText(kert.isValid() ? kert.toString(QStringLiteral("hh:mm")) : QString());
    const QTime kiadva = TimeOf(currentValue(QStringLiteral("ido_kiadva")));
    lKiadva->setText(kiadva.isValid() ? kiadva.toString(QStringLiteral("hh:mm")) : QString());
    lMegjegyzes->setText(NullToStr(currentValue(QStringLiteral("megjegyzes"))));
    lRovidMegjegyzes->setText(NullToStr(currentValue(QStringLiteral("rmegjegyzes"))));
    // Sent after each reopening as well, so a receiver can get the same order number several
    // times.
    emit currentOrderChanged(currentOrder());
}

bool OrderBoard::eventFilter(QObject* watched, QEvent* event)
{
    // the rows follow the window's font size (F11, F12)
    if (watched == DBGrid2 && event->type() == QEvent::FontChange)
        DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The cast relies on the type check above; other events have already left the function.
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == DBGrid2) {
        // a typed character starts the search
        // (at the dispatch station a letter or a digit)
        const QString text = key->text();
        const bool starts = !text.isEmpty()
            && (m_kind == BoardKind::Main ? text.at(0).isPrint() : text.at(0).isLetterOrNumber());
        // Ctrl and Alt combinations pass on as shortcuts. Otherwise the character replaces the
        // box's old text, the focus moves so that the next keys land in the box, and true keeps
        // the grid from handling the key as well.
        if (starts && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            Edit2->setFocus();
            Edit2->setText(text.toLower());
            Edit2->setCursorPosition(Edit2->text().size());
            search(Edit2->text());
            return true;
        }
    } else if (watched == Edit2 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter only hands the focus back to the row found; the search itself ran while typing.
        DBGrid2->setFocus();
        return true;
    } else if (watched == Edit2 && m_kind == BoardKind::Dispatch && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        DBGrid2->setFocus();   // the station's arrows go back to the grid as well
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
