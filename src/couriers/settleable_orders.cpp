#include "couriers/settleable_orders.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "couriers/settlement_sheets.h"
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

const QString kMoney = QStringLiteral("### ### ##0");

} // namespace

QString SettleableOrdersCondition(const QString& courier)
{
    if (courier.isEmpty())
        return QStringLiteral("rendeles > 0");
    return QStringLiteral("futar=") + SqlQuote(courier);
}

Tfrm_Elszamolhato::Tfrm_Elszamolhato(QWidget* parent)
    : QDialog(parent),
      m_lines{QStringLiteral("SELECT * FROM vw_elszamolhatok"), QStringLiteral("WHERE futar = ''"),
              QStringLiteral("ORDER BY 1,2;")}
{
    setObjectName(QStringLiteral("frm_Elszamolhato"));
    setWindowTitle(QStringLiteral("Elszámolható címek"));
    resize(900, 500);
    printSheet = [](const QString& courier) { PrintSettleableSheet(courier); };

    aNyomtat = new QAction(QStringLiteral("Nyomtat"), this);
    aNyomtat->setObjectName(QStringLiteral("aNyomtat"));
    aNyomtat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    aBezar = new QAction(QStringLiteral("Bezár"), this);
    aBezar->setObjectName(QStringLiteral("aBezar"));
    aBezar->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({aNyomtat, aBezar});
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aNyomtat, aBezar});

    m_couriers = new ListQueryModel(this);
    m_couriers->setFieldColumns({{QStringLiteral("futar"), {QStringLiteral("Kód"), QStringLiteral("33"), QString()}},
                            {QStringLiteral("futar_nev"), {QStringLiteral("Futár neve"), QStringLiteral("67"), QString()}}});
    m_orders = new ListQueryModel(this);
    m_orders->setFieldColumns({
        {QStringLiteral("futar_nev"), {QStringLiteral("Futár"), QStringLiteral("15"), QString()}},
        {QStringLiteral("rendel"), {QStringLiteral("Ssz."), QStringLiteral("05"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("15"), QString()}},
        {QStringLiteral("ugyfel_nev"), {QStringLiteral("Ügyfél"), QStringLiteral("25"), QString()}},
        {QStringLiteral("ugyfcim"), {QStringLiteral("Cím"), QStringLiteral("30"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("10"), kMoney}},
    });
    gridFutar = NewListGrid(this, m_couriers, QStringLiteral("gridFutar"));
    gridTetel = NewListGrid(this, m_orders, QStringLiteral("gridTetel"));
    lTetelek = new QLabel(QStringLiteral("Elszámolható tételek"), this);
    lTetelek->setObjectName(QStringLiteral("lTetelek"));
    lTetelek->setFrameShape(QFrame::Panel);
    lTetelek->setFrameShadow(QFrame::Raised);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lTetelek);
    rightLayout->addWidget(gridTetel, 1);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gridFutar);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBar);

    connect(aNyomtat, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aNyomtat"), [this] { printSheet(currentCourier()); }); });
    connect(aBezar, &QAction::triggered, this, [this] { reject(); });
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

void Tfrm_Elszamolhato::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void Tfrm_Elszamolhato::refresh()
{
    const QString keep = currentCourier();
    QueryModelReopener(m_couriers)(QStringLiteral("SELECT futar, futar_nev FROM vw_futar ORDER BY futar;"));
    int row = 0;
    for (int r = 0; r < m_couriers->rowCount(); ++r)
        if (m_couriers->text(r, 0) == keep)
            row = r;
    // Selecting a row reopens the orders through the change signal; an empty
    // list does not signal, so the orders are opened here.
    SelectGridRow(gridFutar, row);
    if (m_couriers->rowCount() == 0)
        showOrdersOf(QString());
    applyWidths();
}

void Tfrm_Elszamolhato::showOrdersOf(const QString& courier)
{
    SetSqlWhere(m_lines, SettleableOrdersCondition(courier), true);
    reopenOrders(-1);
}

void Tfrm_Elszamolhato::reopenOrders(qint64 keepOrder)
{
    QueryModelReopener(m_orders)(m_lines.join(QLatin1Char('\n')));
    const int column = m_orders->record().indexOf(QStringLiteral("rendeles"));
    int row = 0;
    for (int r = 0; keepOrder >= 0 && column >= 0 && r < m_orders->rowCount(); ++r)
        if (m_orders->text(r, column).toLongLong() == keepOrder)
            row = r;
    SelectGridRow(gridTetel, row);
    applyWidths();
    showPosition();
}

void Tfrm_Elszamolhato::sortOrdersByColumn(int column)
{
    SortGridByTitle(gridTetel, column, m_lines, m_sort, QueryModelReopener(m_orders),
                    ListSort{QStringLiteral("rendeles"), QString()});
    applyWidths();
    showPosition();
}

QString Tfrm_Elszamolhato::currentCourier() const
{
    return GridHasCurrent(gridFutar) ? m_couriers->text(gridFutar->currentIndex().row(), 0) : QString();
}

qint64 Tfrm_Elszamolhato::currentOrder() const
{
    const int column = m_orders->record().indexOf(QStringLiteral("rendeles"));
    if (!GridHasCurrent(gridTetel) || column < 0)
        return -1;
    return m_orders->text(gridTetel->currentIndex().row(), column).toLongLong();
}

int Tfrm_Elszamolhato::orderCount() const
{
    return m_orders->rowCount();
}

void Tfrm_Elszamolhato::applyWidths()
{
    ApplyColumnWidths(gridFutar, m_couriers->widthList());
    ApplyColumnWidths(gridTetel, m_orders->widthList());
}

void Tfrm_Elszamolhato::showPosition()
{
    statusBar->showMessage(GridPositionText(gridTetel));
}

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
