/*
 * Holds one current tour, week, customer and day, and keeps two grids in step with them. A new
 * search text, tour or sort re-reads or re-positions the customer list, which ends in
 * customerChanged, then showOrders and updateTotal. Edits in the order grid go through
 * MenuOrderModel::setData, which writes the row to the database before showing the new value. Each
 * command is a QAction run through RunAction. The steps that reload the order grid post the open
 * editor first, since a reload would drop the typed value. The require... checks stop a command
 * with a message when its customer or day is missing.
 */
#include "menu/menu_window.h"

#include "catalogue/item_picker.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "customers/customer_windows.h"
#include "menu/menu_orders.h"
#include "menu/menu_reports.h"
#include "menu/menu_tours.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"
#include "ui/query_grid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace menu {

namespace {

// Both the window's object name and the window name handed to RunAction with every command.
const QString kMnWindow = QStringLiteral("frm_Main");
const QColor kMnGrey(234, 234, 234);
const QColor kMnClosed(193, 255, 224);
// Columns 0 and 1 hold the code and the name, so day d (1 .. 7) sits in column d + 1: Wednesday,
// day 3, is column 4.
constexpr int kMnFirstDayColumn = 2;

QString MnNoCustomerText()
{
    return QStringLiteral("Nincs ügyfél kiválasztva.");
}

// The order grid: a typed value is written before the row or the window is left.
class MnOrderGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Finds the open cell editor through the keyboard focus, pushes its value into the model and
    // closes it. Without an open editor it does nothing, so callers need not check first.
    void commitEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        // The focus may be on a child inside the editor, so this climbs to the widget that sits
        // directly on the viewport. If the focus is elsewhere, the climb ends at null and nothing
        // is written.
        QWidget* editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != viewport())
            editor = editor->parentWidget();
        if (!editor)
            return;
        // The data must be committed before the editor closes, because closing alone does not
        // write it. NoHint keeps the grid from moving on to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

} // namespace

// --- The order rows --------------------------------------------------------------------

void MenuOrderModel::load(const MenuWeek& week, qint64 customer)
{
    // The reset makes the view drop its current cell, which is why showOrders notes the position
    // before it calls load.
    beginResetModel();
    m_rows.clear();
    // Read even without a customer, so the closed flags always belong to the week last loaded.
    // setData, flags and the cell colours all rely on them.
    m_closed = MenuClosedDays(week);
    if (customer > 0) {
        QSqlQuery q = RunSql(QStringLiteral("SELECT mn_rendel, cikkszam, cikkszam_nev, db1, db2, db3, db4, db5, db6, db7 "
                                            "FROM mn_rendel\nWHERE (ugyfel = %1) AND (ev = %2) AND (het = %3)\n"
                                            "ORDER BY cikkszam;")
                                 .arg(customer)
                                 .arg(week.year)
                                 .arg(week.week));
        while (q.next()) {
            Row r;
            r.id = q.value(0).toLongLong();
            r.code = q.value(1).toString();
            r.name = q.value(2).toString();
            // Depends on the column order of the SELECT: db1 .. db7 are fields 3 .. 9, so Monday
            // is portions[0] and Sunday portions[6].
            for (int d = 0; d < 7; ++d)
                r.portions[d] = q.value(3 + d).toInt();
            m_rows.append(r);
        }
        DrainResults(q);
    }
    endResetModel();
}

// Empties the rows only; the closed days stay as last loaded.
void MenuOrderModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int MenuOrderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int MenuOrderModel::columnCount(const QModelIndex& parent) const
{
    // Code, name and seven days make nine columns.
    return parent.isValid() ? 0 : kMnFirstDayColumn + 7;
}

QVariant MenuOrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row& r = m_rows.at(index.row());
    const int c = index.column();
    // Column 2 gives day 1 and column 8 day 7. The first two columns give -1 and 0, so each role
    // below must treat them before it uses the day.
    const int day = c - kMnFirstDayColumn + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (c == 0)
            return r.code;
        if (c == 1)
            return r.name;
        return r.portions.at(day - 1);
    case Qt::BackgroundRole:
        if (c < kMnFirstDayColumn)
            return kMnGrey;
        // An empty value leaves open days in the view's normal colour.
        return dayClosed(day) ? QVariant(kMnClosed) : QVariant();
    case Qt::TextAlignmentRole:
        return c < kMnFirstDayColumn ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant MenuOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Cikkszám");
    if (section == 1)
        return QStringLiteral("Megnevezés");
    return MenuDayName(section - kMnFirstDayColumn + 1);
}

// Closed days and the first two columns do not get the editable flag, so the view opens no editor
// there. setData checks the same conditions again.
Qt::ItemFlags MenuOrderModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int day = index.column() - kMnFirstDayColumn + 1;
    if (index.column() >= kMnFirstDayColumn && !dayClosed(day))
        f |= Qt::ItemIsEditable;
    return f;
}

// Checks the cell, parses the text, saves the whole row and only then changes the model. It
// returns false when the value was refused or the save did not finish, and the grid then keeps
// showing the old number.
bool MenuOrderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()
        || index.column() < kMnFirstDayColumn)
        return false;
    const int day = index.column() - kMnFirstDayColumn + 1;
    if (dayClosed(day))
        return false;
    int portions = 0;
    QString refusal;
    if (!ParsePortions(value.toString(), &portions, &refusal)) {
        ShowErrorTr(refusal);
        return false;
    }
    Row changed = m_rows.at(index.row());
    // An unchanged number counts as success but causes no database write and no new total.
    if (changed.portions[day - 1] == portions)
        return true;
    // The change is made on a copy, so m_rows still matches the database if the save fails.
    changed.portions[day - 1] = portions;
    // runStep returns nothing, so this flag carries the outcome: it is set only after
    // SaveMenuPortions has returned, and stays false if an exception cuts the save short.
    bool saved = false;
    const auto save = [&] {
        SaveMenuPortions(changed.id, changed.portions);
        saved = true;
    };
    if (runStep)
        runStep(QStringLiteral("Post"), save);
    else
        save();
    if (!saved)
        return false;
    m_rows[index.row()] = changed;
    // The window answers this signal by querying the total again, so it must come after the save
    // or the total would still be the old one.
    emit dataChanged(index, index);
    return true;
}

// --- The window ------------------------------------------------------------------------

Tfrm_Main::Tfrm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(kMnWindow);
    setWindowTitle(QStringLiteral("Ravio.Menu"));

    pnlHet = NewCaptionPanel(this);
    pnlHet->setObjectName(QStringLiteral("pnlHet"));
    eKeres = NewSearchBox(this);
    eKeres->setPlaceholderText(QStringLiteral("Keresés: név, telefon, e-mail"));
    m_customers = new ListQueryModel(this);
    m_customers->setTitles({QStringLiteral("kisz.sorrend"), QStringLiteral("ügyfél"), QStringLiteral("cím"),
                            QStringLiteral("fiz.mód")});
    gridUgyfel = NewListGrid(this, m_customers, QStringLiteral("gridUgyfel"));
    QueryGridSpec spec;
    // The fields after the first four are not shown: ugyfel is the row key, telefon and emil serve
    // the search, and mn_turnus the tour filter.
    spec.query = {QStringLiteral("SELECT menusorrend, ugyfel_nev, cimstr, fiztip_nev, ugyfel, telefon, emil, mn_turnus "
                                 "FROM vw_mn_ugyfel"),
                  QStringLiteral("WHERE (mn_turnus = -1)"), QStringLiteral("ORDER BY menusorrend, ugyfel;")};
    spec.keyField = QStringLiteral("ugyfel");
    spec.sortField = QStringLiteral("menusorrend");
    spec.secondaryOrder = QStringLiteral("ugyfel");
    // One number per field of the SELECT. The four shown ones add up to 100, and the hidden ones
    // are 0.
    spec.widths = QStringLiteral("10;33;43;14;0;0;0;0");
    spec.shownColumns = 4;
    m_customerGrid = new QueryGrid(gridUgyfel, m_customers, spec, this);
    HighlightColumn(gridUgyfel, 0);
    KeepColumnWidths(gridUgyfel, [] { return QStringLiteral("10;33;43;14;0;0;0;0"); });

    lOssz = new QLabel(this);
    lOssz->setObjectName(QStringLiteral("lOssz"));
    lOssz->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = lOssz->font();
    big.setBold(true);
    lOssz->setFont(big);
    orders = new MenuOrderModel(this);
    // Saves from the grid thus pass through the same RunAction as the menu commands, under the
    // name "Post".
    orders->runStep = [this](const QString& name, const std::function<void()>& body) { RunAction(kMnWindow, name, body); };
    // Must stay an MnOrderGrid although the member is a plain QTableView pointer, since postEdit
    // casts it back.
    gridRendel = new MnOrderGrid(this);
    gridRendel->setObjectName(QStringLiteral("gridRendel"));
    gridRendel->setModel(orders);
    // Sent after each saved cell; model resets do not send it, so showOrders updates the total
    // itself.
    connect(orders, &QAbstractItemModel::dataChanged, this, [this] { updateTotal(); });
    gridRendel->setSelectionMode(QAbstractItemView::SingleSelection);
    gridRendel->setSelectionBehavior(QAbstractItemView::SelectItems);
    gridRendel->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    gridRendel->verticalHeader()->hide();
    gridRendel->horizontalHeader()->setStretchLastSection(true);
    gridRendel->horizontalHeader()->setSectionsClickable(true);
    gridRendel->setWordWrap(false);
    // The day columns as wide as their longest title; code and name share the rest.
    KeepColumnWidths(gridRendel, [this] {
        // Widths come from the header's font, so the titles still fit when the font changes.
        // "Csütörtök" stands for all day names as the longest of them.
        const QFontMetrics fm = gridRendel->horizontalHeader()->fontMetrics();
        const int day = fm.horizontalAdvance(QStringLiteral("Csütörtök")) + 14;
        const int code = fm.horizontalAdvance(QStringLiteral("Cikkszám")) + 24;
        // a narrow grid scrolls sideways rather than hide the name
        const int name = std::max(fm.horizontalAdvance(QStringLiteral("Megnevezés")) * 2,
                                  gridRendel->viewport()->width() - code - 7 * day - 4);
        // Builds nine entries, one per column. With a viewport of 1000, a code width of 80 and a
        // day width of 70, the name gets 1000 - 80 - 490 - 4 = 426, unless twice its title is
        // wider.
        return QStringLiteral("f%1;f%2").arg(code).arg(name) + QStringLiteral(";f%1").arg(day).repeated(7);
    });

    // Left: search and subscribers; right: the orders and their value.
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(eKeres);
    leftLayout->addWidget(gridUgyfel, 1);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lOssz);
    rightLayout->addWidget(gridRendel, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitter"));
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(pnlHet);
    layout->addWidget(split, 1);
    setCentralWidget(central);

    // The third panel takes the spare width. Panel 0 shows the position in the customer list and
    // panel 4 the user's name.
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sb%1").arg(i));
        statusPanels.append(panel);
        statusBar()->addWidget(panel, i == 2 ? 1 : 0);
    }
    statusPanels[4]->setText(QStringLiteral("felhasználó: ") + CurrentSession().userName);

    aFrissit = command("aFrissit", QStringLiteral("Frissít"), QKeySequence(Qt::Key_F5), [this] { refresh(); });
    aElozo = command("aElozo", QStringLiteral("Előző hét"), QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { previousWeek(); });
    aMainap = command("aMainap", QStringLiteral("Mai nap"), QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { todaysWeek(); });
    aKovetkezo = command("aKovetkezo", QStringLiteral("Következő hét"), QKeySequence(Qt::CTRL | Qt::Key_Right),
                         [this] { nextWeek(); });
    aTurnus = command("aTurnus", QStringLiteral("Turnus"), QKeySequence(Qt::Key_F2), [this] { chooseTour(); });
    aUgyfel = command("aUgyfel", QStringLiteral("Új ügyfél"), QKeySequence(Qt::Key_F3), [this] { newSubscriber(); });
    aUgyfelTorol = command("aUgyfelTorol", QStringLiteral("Ügyfél törlés"), QKeySequence(Qt::CTRL | Qt::Key_F3),
                           [this] { endSubscription(); });
    aTurnusba = command("aTurnusba", QStringLiteral("Turnusba"), QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { toTour(); });
    aFeljebb = command("aFeljebb", QStringLiteral("Feljebb"), QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveInOrder(-1); });
    aLejjebb = command("aLejjebb", QStringLiteral("Lejjebb"), QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveInOrder(1); });
    aUj = command("aUj", QStringLiteral("Új menü"), QKeySequence(Qt::Key_Insert), [this] { newMenuItem(); });
    aOsszes = command("aOsszes", QStringLiteral("Összes"), QKeySequence(Qt::Key_F4), [this] { allMenuItems(); });
    aOsszes->setToolTip(QStringLiteral("Összes hozzáadása"));
    aTorol = command("aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteRow(); });
    aKonyvel = command("aKonyvel", QStringLiteral("Nap lezár"), QKeySequence(Qt::Key_F11), [this] { closeDay(); });
    aUjraszamit = command("aUjraszamit", QStringLiteral("Kiszállítás sorrend újraszámítás"), QKeySequence(),
                          [this] { renumber(); });
    aKiszallLista = command("aKiszallLista", QStringLiteral("Kiszállítási lista"), QKeySequence(Qt::Key_F8),
                            [this] { printList(0); });
    aKiszallLista2 = command("aKiszallLista2", QStringLiteral("Kiszállítási lista (részletes)"), QKeySequence(Qt::Key_F9),
                             [this] { printList(1); });
    aGyartLista = command("aGyartLista", QStringLiteral("Összesített igény"), QKeySequence(Qt::Key_F6),
                          [this] { printList(2); });
    aOsszAr = command("aOsszAr", QStringLiteral("Ár összesítő"), QKeySequence(), [this] { printList(3); });
    aKiszallit = command("aKiszallit", QStringLiteral("Kiszállítás"), QKeySequence(Qt::CTRL | Qt::Key_P),
                         [this] { printReceipt(); });
    aKiszallit2 = command("aKiszallit2", QStringLiteral("Összes"), QKeySequence(Qt::Key_F7), [this] { printAllReceipts(); });
    aBezar = command("aBezar", QStringLiteral("Bezár"), QKeySequence(), [this] { close(); });
    // Needs every action above to exist already, as it only places them.
    buildMenus();

    // While the list is being re-read or sorted, the current row can change several times. The
    // flag holds those changes back, and the code that set it calls customerChanged once at the
    // end.
    connect(gridUgyfel->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_rebuilding)
            customerChanged();
    });
    connect(m_customers, &QAbstractItemModel::modelReset, this, [this] {
        // The selection model is kept by the view across resets.
        statusPanels[0]->setText(GridPositionText(gridUgyfel));
    });
    connect(gridUgyfel->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        RunAction(kMnWindow, QStringLiteral("Sort"), [this, column] {
            // Remembered before sorting, so the same customer can be found again at its new place
            // in the list.
            const qint64 keep = m_customer;
            m_rebuilding = true;
            m_customerGrid->sortByColumn(column);
            m_customerGrid->locateKey(keep);
            m_rebuilding = false;
            customerChanged();
        });
    });
    connect(gridRendel->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // A reload makes the current cell invalid for a moment. Ignoring that keeps m_day, so the
        // chosen day survives a change of customer or week.
        if (index.isValid())
            m_day = index.column() >= kMnFirstDayColumn ? index.column() - kMnFirstDayColumn + 1 : 0;
    });
    // A click on a day's title selects that day, while the code and name titles clear the
    // selection.
    connect(gridRendel->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        selectDay(column >= kMnFirstDayColumn ? column - kMnFirstDayColumn + 1 : 0);
    });
    // The list is queried again at each change of the text, and the selection starts over from the
    // first match.
    connect(eKeres, &QLineEdit::textChanged, this, [this] {
        RunAction(kMnWindow, QStringLiteral("eKeres"), [this] { rebuildCustomers(-1, true); });
    });
    eKeres->installEventFilter(this);
    // Wheel events reach a table's viewport rather than the table itself, so the filter has to sit
    // there.
    gridUgyfel->viewport()->installEventFilter(this);
    gridRendel->viewport()->installEventFilter(this);

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 10, false});

    // The first tour, this week, the first customer.
    RunAction(kMnWindow, QStringLiteral("FormCreate"), [this] {
        // Tour, its name and the week must be set before the caption is shown and the list is
        // read, as both use them.
        m_tour = QueryInt(QStringLiteral("SELECT MIN(mn_turnus) FROM mn_turnus;"), -1);
        m_tourName = TourName(m_tour);
        m_week = IsoWeekOf(ServerDate());
        m_customer = QueryInt(QStringLiteral("SELECT MIN(ugyfel) FROM ugyfel;"), -1);
        showCaption();
        rebuildCustomers(-1, true);
    });
}

Tfrm_Main::~Tfrm_Main() = default;

// Creates an action whose object name is also the name RunAction gets for it. An empty key leaves
// it without a shortcut.
QAction* Tfrm_Main::command(const char* name, const QString& text, const QKeySequence& key,
                            const std::function<void()>& run)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    const QString actionName = QLatin1String(name);
    // The name and the function are captured by value, because the references passed in may be
    // gone by the time the action fires.
    connect(a, &QAction::triggered, this, [actionName, run] { RunAction(kMnWindow, actionName, run); });
    // Adding the action to the window makes its shortcut work wherever the focus is inside it,
    // whether or not a menu shows it.
    addAction(a);
    return a;
}

void Tfrm_Main::buildMenus()
{
    QMenu* customers = menuBar()->addMenu(QStringLiteral("Ügyfelek"));
    customers->addActions({aUgyfel, aUgyfelTorol, aTurnusba});
    customers->addSeparator();
    customers->addActions({aUj, aOsszes, aTorol});
    customers->addSeparator();
    customers->addAction(aBezar);
    QMenu* prints = menuBar()->addMenu(QStringLiteral("Nyomtatás"));
    prints->addActions({aKiszallLista, aKiszallLista2, aGyartLista, aOsszAr});
    prints->addSeparator();
    prints->addActions({aKiszallit, aKiszallit2});
    QMenu* system = menuBar()->addMenu(QStringLiteral("Rendszer"));
    system->addAction(aUjraszamit);

    QToolBar* bar = addToolBar(QStringLiteral("Eszköztár"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->addActions({aFrissit, aElozo, aMainap, aKovetkezo, aTurnus});
    bar->addSeparator();
    bar->addActions({aUgyfel, aFeljebb, aLejjebb});
    bar->addSeparator();
    bar->addActions({aUj, aOsszes, aTorol, aKonyvel});
    bar->addSeparator();
    bar->addActions({aKiszallLista, aGyartLista, aKiszallit, aKiszallit2});

    // With this policy Qt builds the right-click menu from the grid's own actions, added on the
    // next line.
    gridUgyfel->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridUgyfel->addActions({aUgyfel, aUgyfelTorol, aTurnusba});
}

void Tfrm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Fills the screen's available area, which leaves out taskbars, each time the window is shown
    // with this setting on.
    if (Workstation().teljesKep && screen())
        setGeometry(screen()->availableGeometry());
}

void Tfrm_Main::closeEvent(QCloseEvent* event)
{
    // The editor goes away with the window, so a value still being typed is posted first.
    postEdit();
    QMainWindow::closeEvent(event);
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eKeres && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down in the search box lead to the customer list. The key press is used up by
        // this, so the first one moves only the focus and not the row.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            gridUgyfel->setFocus();
            return true;
        }
    }
    // One row per notch of the mouse wheel.
    if (event->type() == QEvent::Wheel && (watched == gridUgyfel->viewport() || watched == gridRendel->viewport())) {
        QTableView* grid = watched == gridUgyfel->viewport() ? gridUgyfel : gridRendel;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // One notch is 120 units, and turning away from the user is positive: 240 gives 2 steps,
        // moving from row 5 to row 3. A turn of less than a notch gives 0 and moves nothing.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps != 0 && grid->model()->rowCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            // Stops at the first and last row: row 1 minus 3 steps would be -2 and becomes 0.
            const int row = std::clamp((current.isValid() ? current.row() : 0) - steps, 0, grid->model()->rowCount() - 1);
            grid->setCurrentIndex(grid->model()->index(row, current.isValid() ? current.column() : 0));
        }
        // Taken even when no row changed, so the table does not scroll on its own as well.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- State ---------------------------------------------------------------------------

QString Tfrm_Main::captionText() const
{
    return MenuWeekCaption(m_week, m_tourName);
}

QString Tfrm_Main::totalText() const
{
    return lOssz->text();
}

void Tfrm_Main::showCaption()
{
    pnlHet->setText(captionText());
}

// Posts the open editor while the old week's rows are still loaded, then switches. The customer
// list does not depend on the week and is left as it is.
void Tfrm_Main::setWeek(const MenuWeek& week)
{
    postEdit();
    m_week = week;
    showCaption();
    showOrders();
}

void Tfrm_Main::selectDay(int day)
{
    // A number outside 1 .. 7 means no day.
    m_day = day >= 1 && day <= 7 ? day : 0;
    const QModelIndex current = gridRendel->currentIndex();
    // Day 3 moves the current cell to column 4 of the same row. With no rows there is no cell to
    // move to, but m_day is still set, so a day can be chosen for a customer without orders.
    if (orders->rowCount() > 0)
        gridRendel->setCurrentIndex(
            orders->index(current.isValid() ? current.row() : 0, m_day > 0 ? m_day - 1 + kMnFirstDayColumn : 0));
}

bool Tfrm_Main::locateCustomer(qint64 customer)
{
    m_rebuilding = true;
    const bool found = m_customerGrid->locateKey(customer);
    m_rebuilding = false;
    // Called whether or not the customer was found, so m_customer matches the row that is now
    // current.
    customerChanged();
    return found;
}

// Re-reads the list for the current tour and search text, then loads the orders of the resulting
// row. keep names the customer to stay on and is ignored when first is true.
void Tfrm_Main::rebuildCustomers(qint64 keep, bool first)
{
    const QString t = eKeres->text();
    const QString tour = QString::number(m_tour);
    QString where;
    if (t.isEmpty()) {
        where = QStringLiteral("WHERE (mn_turnus = ") + tour + QLatin1Char(')');
    } else {
        // The pattern is quoted as a whole: typing "kov" searches for %kov% in name, phone and
        // e-mail. The outer brackets around the ORs keep the tour condition binding for all three.
        const QString p = SqlQuote(QStringLiteral("%") + t + QStringLiteral("%"));
        where = QStringLiteral("WHERE ((ugyfel_nev LIKE ") + p + QStringLiteral(") OR (telefon LIKE ") + p
            + QStringLiteral(") OR (emil LIKE ") + p + QStringLiteral("))AND (mn_turnus = ") + tour + QLatin1Char(')');
    }
    m_customerGrid->lines()[1] = where;
    m_rebuilding = true;
    const bool found = m_customerGrid->reopen(first ? QVariant() : QVariant(keep));
    (void)found;
    m_rebuilding = false;
    customerChanged();
}

// The single place where m_customer follows the list once the window is running. The editor is
// posted first, while the order grid still holds the previous customer's rows.
void Tfrm_Main::customerChanged()
{
    postEdit();
    const QVariant key = m_customerGrid->currentKey();
    // An empty list gives -1, for which load returns no rows and the total is 0.
    m_customer = key.isValid() && !key.isNull() ? key.toLongLong() : -1;
    statusPanels[0]->setText(GridPositionText(gridUgyfel));
    showOrders();
}

// Reloads the orders while keeping the cell position. Without a current cell, as after an empty
// customer, the column comes from the chosen day: day 5 gives column 6.
void Tfrm_Main::showOrders()
{
    const int column = gridRendel->currentIndex().isValid() ? gridRendel->currentIndex().column()
                                                            : (m_day > 0 ? m_day - 1 + kMnFirstDayColumn : 0);
    // An invalid index reports row -1, which becomes 0 here.
    const int row = std::max(0, gridRendel->currentIndex().row());
    orders->load(m_week, m_customer);
    if (orders->rowCount() > 0)
        gridRendel->setCurrentIndex(orders->index(std::min(row, orders->rowCount() - 1), column));
    updateTotal();
}

void Tfrm_Main::updateTotal()
{
    // The sum is read from the database view and not added up from the grid, so it reflects saved
    // values only.
    const double total =
        m_customer > 0 ? QueryFloat(QStringLiteral("SELECT ossz FROM vw_mn_ugyfelossz WHERE (ugyfel=%1) AND (het=%2) AND (ev=%3);")
                                        .arg(m_customer)
                                        .arg(m_week.week)
                                        .arg(m_week.year),
                                    0)
                       : 0;
    lOssz->setText(FormatFloat(QStringLiteral("### ### ##0"), total).trimmed());
}

void Tfrm_Main::postEdit()
{
    // The cast holds because the constructor creates this grid as an MnOrderGrid.
    static_cast<MnOrderGrid*>(gridRendel)->commitEdit();
}

void Tfrm_Main::refresh()
{
    postEdit();
    rebuildCustomers(m_customer, false);
}

// --- Weeks and tours -------------------------------------------------------------------

void Tfrm_Main::previousWeek()
{
    const MenuWeek previous = PreviousMenuWeek(m_week);
    // Stepping back is allowed only to a week that has rows; otherwise the window stays on the
    // current one.
    if (!MenuWeekHasRows(previous)) {
        ShowInfo(Translate(QStringLiteral("Erre a hétre nincs adat.")), this);
        return;
    }
    setWeek(previous);
}

void Tfrm_Main::todaysWeek()
{
    // Uses the server's date, so a wrong clock on the workstation does not matter.
    setWeek(IsoWeekOf(ServerDate()));
}

void Tfrm_Main::nextWeek()
{
    // The typed value has to be stored before StepToNextWeek runs; setWeek posts again but finds
    // no open editor by then.
    postEdit();
    setWeek(StepToNextWeek(m_week));
}

void Tfrm_Main::chooseTour()
{
    QString name;
    const int tour = PickTour(m_tour, true, &name, this);
    // A negative tour means none was picked, and everything stays as it was.
    if (tour < 0)
        return;
    m_tour = tour;
    m_tourName = name;
    showCaption();
    // The former customer belongs to the previous tour, so the list starts at its first row.
    rebuildCustomers(-1, true);
}

// --- Subscribers ---------------------------------------------------------------------

bool Tfrm_Main::requireCustomer()
{
    // Both are checked: a stored customer number, and a current row in the list.
    if (m_customer > 0 && m_customerGrid->hasCurrent())
        return true;
    ShowErrorTr(MnNoCustomerText(), this);
    return false;
}

void Tfrm_Main::newSubscriber()
{
    const qint64 customer = PickCustomer(m_customer);
    if (customer <= 0)
        return;
    SubscribeCustomer(customer, m_tour);
    // Re-reads the list with the newly subscribed customer as the row to stay on.
    rebuildCustomers(customer, false);
}

void Tfrm_Main::endSubscription()
{
    if (!requireCustomer())
        return;
    EndSubscription(m_customer);
    // The neighbouring key is asked for before the list is re-read, while the ended customer's row
    // is still in it. The selection then stays near the same place.
    rebuildCustomers(m_customerGrid->followerKey().toLongLong(), false);
}

void Tfrm_Main::toTour()
{
    if (!requireCustomer())
        return;
    // No name is requested, because the window stays on its own tour and only the customer moves.
    const int tour = PickTour(m_tour, true, nullptr, this);
    if (tour < 0)
        return;
    MoveCustomerToTour(m_customer, tour);
    rebuildCustomers(-1, true);
}

void Tfrm_Main::moveInOrder(int direction)
{
    if (!requireCustomer())
        return;
    const qint64 customer = m_customer;
    // When nothing was moved, the list need not be read again.
    if (!MoveInDeliveryOrder(customer, direction))
        return;
    // The customer stays current at its new place, so pressing the key again moves the same one
    // further.
    rebuildCustomers(customer, false);
}

void Tfrm_Main::renumber()
{
    ExecSql(QStringLiteral("CALL sp_menusorrend();"));
    // The procedure works in the database, so the list must be re-read to show the new order
    // numbers.
    rebuildCustomers(m_customer, false);
    ShowInfo(Translate(QStringLiteral("Kész.")), this);
}

// --- Order rows --------------------------------------------------------------------

void Tfrm_Main::newMenuItem()
{
    if (!requireCustomer())
        return;
    // Posted before the picker opens, since showOrders will reload the rows afterwards.
    postEdit();
    QString code;
    PickMenuItem(code);
    // An empty code means no item was picked.
    if (code.isEmpty())
        return;
    AddMenuItem(m_week, m_customer, code);
    showOrders();
}

void Tfrm_Main::allMenuItems()
{
    if (!requireCustomer())
        return;
    postEdit();
    AddAllMenuItems(m_week, m_customer);
    showOrders();
}

void Tfrm_Main::deleteRow()
{
    const QModelIndex current = gridRendel->currentIndex();
    // No customer check is needed here: the grid has rows only when a customer is loaded.
    if (!current.isValid() || current.row() >= orders->rowCount()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    if (!AskToDiscard(Translate(QStringLiteral("Valóban töröljem a sort?")), Translate(QStringLiteral("Megerősítés")), this))
        return;
    // The id comes from the loaded row and is a number, so it needs no quoting. The table and its
    // key column have the same name.
    ExecSql(QStringLiteral("DELETE FROM mn_rendel WHERE mn_rendel = ") + QString::number(orders->rows().at(current.row()).id)
            + QLatin1Char(';'));
    showOrders();
}

// --- Days ------------------------------------------------------------------------------

bool Tfrm_Main::requireDay()
{
    if (m_day >= 1 && m_day <= 7)
        return true;
    ShowErrorTr(QStringLiteral("Nincs nap kiválasztva."), this);
    return false;
}

bool Tfrm_Main::requireClosedDay()
{
    if (!requireDay())
        return false;
    // Asks MenuDayClosed again instead of using the flags loaded with the grid.
    if (MenuDayClosed(m_week, m_day))
        return true;
    ShowErrorTr(QStringLiteral("Nap még nincs lezárva."), this);
    return false;
}

void Tfrm_Main::closeDay()
{
    if (!requireDay())
        return;
    // Must come before the closing: once the day's flag is loaded as closed, setData refuses the
    // value.
    postEdit();
    // Copied because the reload below moves the current cell and can change m_day; selectDay
    // restores it at the end.
    const int day = m_day;
    if (MenuDayClosed(m_week, day)) {
        ShowErrorTr(QStringLiteral("Nap már le van zárva."), this);
        return;
    }
    if (!AskYesNo(Translate(QStringLiteral("Valóban lezárod a napot? (")) + MenuDayName(day) + QLatin1Char(')'),
                  Translate(QStringLiteral("Megerősítés")), this))
        return;
    CloseMenuDay(m_week, day);
    // The reload also fetches the closed flags, so the day's column changes colour and can no
    // longer be edited.
    rebuildCustomers(m_customer, false);
    selectDay(day);
}

// --- Prints ---------------------------------------------------------------------------

bool Tfrm_Main::askTour(int* tour)
{
    const int answer = AskYesNoCancel(Translate(QStringLiteral("Csak az aktuális turnust (")) + m_tourName
                                          + QStringLiteral(") nyomtassam?"),
                                      Translate(QStringLiteral("Kérdés")), this);
    // A negative answer is cancel, 1 is yes, and anything else means every tour.
    if (answer < 0)
        return false;
    *tour = answer == 1 ? m_tour : -1;
    return true;
}

void Tfrm_Main::printList(int kind)
{
    // 0 delivery list, 1 detailed delivery list, 2 production list, 3 week summary.
    if (kind == 1)
        postEdit();
    // The delivery and production lists need a chosen day, the detailed list a closed one, and the
    // week summary none, as it covers the whole week.
    if (kind == 0 || kind == 2) {
        if (!requireDay())
            return;
    } else if (kind == 1 && !requireClosedDay()) {
        return;
    }
    int tour = -1;
    if (!askTour(&tour))
        return;
    switch (kind) {
    case 0: PrintDeliveryList(m_week, m_day, tour); break;
    case 1: PrintDeliveryListDetailed(m_week, m_day, tour); break;
    case 2: PrintProductionList(m_week, m_day, tour); break;
    default: PrintWeekSummary(m_week, tour); break;
    }
}

void Tfrm_Main::printReceipt()
{
    postEdit();
    // The day is checked first, so when both are missing only the message about the day appears.
    if (!requireClosedDay() || !requireCustomer())
        return;
    PrintDeliveryReceipt(m_week, m_day, m_customer);
}

void Tfrm_Main::printAllReceipts()
{
    postEdit();
    if (!requireClosedDay())
        return;
    // The customers are collected and the query is finished before the first receipt prints, so no
    // open result set remains during printing.
    QList<qint64> customers;
    {
        // Unlike the lists, this does not ask about the tour but takes the current one.
        QSqlQuery q = RunSql(ReceiptCustomersSql(m_week, m_day, m_tour));
        while (q.next())
            customers << q.value(0).toLongLong();
        DrainResults(q);
    }
    for (qint64 customer : customers)
        if (!PrintDeliveryReceipt(m_week, m_day, customer))
            return;   // the failure was shown; the rest would fail alike
}

} // namespace menu
