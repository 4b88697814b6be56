/*
 * Shows the couriers beside the orders they still have to settle, in one modal window. Selecting a
 * courier row rewrites the WHERE line of the order query and reopens it, so the right-hand list
 * follows the left-hand one. Steps that change the rows or the space for them fit the column
 * widths again, and the status bar shows the position in the order list. ShowSettleableOrders()
 * calls refresh() before exec(), so that the lists are read before the user sees them.
 */
#include "couriers/settleable_orders.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "couriers/settlement_sheets.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// --- Tfrm_Elszamolhato ----------------------------------------------------------------

namespace {


} // namespace

// An empty code gives a condition on the order number instead of no condition, so the query keeps
// a valid WHERE line in both cases.
QString SettleableOrdersCondition(const QString& courier)
{
    if (courier.isEmpty())
        return QStringLiteral("rendeles > 0");
    return QStringLiteral("futar=") + SqlQuote(courier);
}

Tfrm_Elszamolhato::Tfrm_Elszamolhato(QWidget* parent)
    : CommandWindow(QStringLiteral("frm_Elszamolhato"), QStringLiteral("Elszámolható címek"), QSize(900, 500), parent)
{
    // The print command calls this member when it runs, not a copy taken here, so a function
    // assigned after construction takes effect.
    printSheet = [](const QString& courier) { PrintSettleableSheet(courier); };
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { printSheet(currentCourier()); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    auto* couriers = new ListQueryModel(this);
    couriers->setFieldColumns({{QStringLiteral("futar"), {QStringLiteral("Kód"), QStringLiteral("33"), QString()}},
                               {QStringLiteral("futar_nev"), {QStringLiteral("Futár neve"), QStringLiteral("67"), QString()}}});
    auto* orders = new ListQueryModel(this);
    orders->setFieldColumns({
        {QStringLiteral("futar_nev"), {QStringLiteral("Futár"), QStringLiteral("15"), QString()}},
        {QStringLiteral("rendel"), {QStringLiteral("Ssz."), QStringLiteral("05"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("15"), QString()}},
        {QStringLiteral("ugyfel_nev"), {QStringLiteral("Ügyfél"), QStringLiteral("25"), QString()}},
        {QStringLiteral("ugyfcim"), {QStringLiteral("Cím"), QStringLiteral("30"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("10"), kMoneyPicture}},
    });
    gridFutar = NewListGrid(this, couriers, QStringLiteral("gridFutar"));
    gridTetel = NewListGrid(this, orders, QStringLiteral("gridTetel"));

    QueryGridSpec left;
    left.query = {QStringLiteral("SELECT futar, futar_nev FROM vw_futar"), QStringLiteral("ORDER BY futar;")};
    left.keyField = QStringLiteral("futar");
    left.modelWidths = true;
    m_couriers = new QueryGrid(gridFutar, couriers, left, this);
    QueryGridSpec right;
    // The condition is a line of its own because showOrdersOf() replaces it later, while the
    // SELECT and the ORDER BY stay as they are.
    right.query = {QStringLiteral("SELECT * FROM vw_elszamolhatok"), QStringLiteral("WHERE futar = ''"),
                   QStringLiteral("ORDER BY 1,2;")};
    right.keyField = QStringLiteral("rendeles");
    right.modelWidths = true;
    m_orders = new QueryGrid(gridTetel, orders, right, this);

    lTetelek = new QLabel(QStringLiteral("Elszámolható tételek"), this);
    lTetelek->setObjectName(QStringLiteral("lTetelek"));
    lTetelek->setFrameShape(QFrame::Panel);
    lTetelek->setFrameShadow(QFrame::Raised);
    auto* rightPanel = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lTetelek);
    rightLayout->addWidget(gridTetel, 1);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gridFutar);
    splitter->addWidget(rightPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layOutFrame({}, splitter, {});

    // The connection belongs to the selection model the grid has now. Setting another model on the
    // grid would create a new selection model, and the order list would stop following the
    // courier.
    connect(gridFutar->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        runAction(QStringLiteral("gridFutar.Change"), [this] { showOrdersOf(currentCourier()); });
    });
    connect(gridTetel->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    connect(gridTetel->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("gridTetel.TitleClick"), [this, column] { sortOrdersByColumn(column); });
    });
    connect(splitter, &QSplitter::splitterMoved, this, [this] { applyWidths(); });

    HighlightColumn(gridFutar, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    gridFutar->installEventFilter(this);
    gridTetel->installEventFilter(this);
}

// The current code is read before the reopen replaces the rows, so the same courier can be found
// again in the new list.
void Tfrm_Elszamolhato::refresh()
{
    // Selecting a row reopens the orders through the change signal; an empty
    // list does not signal, so the orders are opened here.
    m_couriers->reopen(currentCourier());
    // The empty code selects the orders of all couriers, so they are still listed when the courier
    // list has no rows.
    if (m_couriers->rowCount() == 0)
        showOrdersOf(QString());
    applyWidths();
}

// The condition must be in place before the reopen runs the query. No order is kept, since the one
// selected before belongs to the previous courier's list.
void Tfrm_Elszamolhato::showOrdersOf(const QString& courier)
{
    SetSqlWhere(m_orders->lines(), SettleableOrdersCondition(courier), true);
    reopenOrders(-1);
}

// A negative number means that no order is to be found again: 4711 is passed on as the key, -1
// becomes an invalid QVariant.
void Tfrm_Elszamolhato::reopenOrders(qint64 keepOrder)
{
    m_orders->reopen(keepOrder >= 0 ? QVariant(keepOrder) : QVariant());
    applyWidths();
    showPosition();
}

void Tfrm_Elszamolhato::sortOrdersByColumn(int column)
{
    m_orders->sortByColumn(column);
    applyWidths();
    showPosition();
}

// The -1 for a missing row is also the value with which reopenOrders() keeps no order, so the
// result can be handed to it unchanged.
qint64 Tfrm_Elszamolhato::currentOrder() const
{
    const QVariant key = m_orders->currentKey();
    return key.isValid() ? key.toLongLong() : -1;
}

void Tfrm_Elszamolhato::applyWidths()
{
    m_couriers->fitColumns();
    m_orders->fitColumns();
}

void Tfrm_Elszamolhato::showPosition()
{
    statusBar->showMessage(m_orders->positionText());
}

// The resize is only observed: the base class decides the return value, so the grid still handles
// the event itself.
bool Tfrm_Elszamolhato::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == gridFutar || watched == gridTetel) && event->type() == QEvent::Resize)
        applyWidths();
    return QDialog::eventFilter(watched, event);
}

void ShowSettleableOrders(QWidget* parent)
{
    Tfrm_Elszamolhato window(parent);
    window.refresh();
    window.exec();
}
