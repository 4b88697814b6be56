/*
 * Fills a settlement list and, beneath it, the order list of whichever settlement is current. Both
 * queries are kept as text with placeholders; a prepare hook puts in the period or the settlement
 * number when a query is run, so rereading a list is enough to follow a changed period or row. A
 * row change, a sort or an empty result in the upper list leads to a reread of the lower one. The
 * constructor sets up widgets, queries and signals, while setPeriod writes the caption and reads
 * the rows, so it has to be called before the window is shown.
 */
#include "couriers/courier_turnover.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "couriers/settleable_orders.h"
#include "ui/ask_dialogs.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kFiveDigits = QStringLiteral("00000");
// The lower panel keeps at least this height when the splitter is dragged.
constexpr int kLowerMinimum = 200;

// Shows a field's column at a visual position, whatever the query's order.
void MoveFieldTo(QTableView* grid, const QSqlRecord& fields, const QString& field, int visual)
{
    // A field the query doesn't return gives -1, and the grid is then left as it is.
    const int logical = fields.indexOf(field);
    if (logical < 0)
        return;
    // moveSection takes visual positions, while the record gives a logical index, so the column's
    // present place is looked up first; an earlier move may have shifted it.
    QHeaderView* header = grid->horizontalHeader();
    if (header->visualIndex(logical) != visual)
        header->moveSection(header->visualIndex(logical), visual);
}

// The designed query's parameters, filled with dates from code.
QString WithPeriod(const QString& sql, const QDate& from, const QDate& to)
{
    // QString::replace changes the string in place, so it works on a copy and the template keeps
    // its placeholders for the next run. The query has no quotes around them, so SqlDate must
    // supply a complete literal.
    QString text = sql;
    return text.replace(QStringLiteral(":pd1"), SqlDate(from)).replace(QStringLiteral(":pd2"), SqlDate(to));
}

// Without a current settlement the number is -1, and the condition reads r.futarszamol = -1.
QString WithSettlement(const QString& sql, int settlement)
{
    QString text = sql;
    return text.replace(QStringLiteral(":pfutarszamol"), QString::number(settlement));
}

} // namespace

bool CourierTurnoverPeriod(const QDate& today, QDate& from, QDate& to)
{
    // The restriction sits here, so it holds for the window's own F3 command as well, which takes
    // its dates from this function.
    if (CurrentSession().rights.csakmainyomtat) {
        from = today;
        to = today;
        return true;
    }
    // The dialog works on copies, so a cancel leaves the caller's dates untouched.
    QDate f = today;
    QDate t = today;
    if (!AskPeriod(f, t))
        return false;
    from = f;
    to = t;
    return true;
}

Tfrm_FutarForg::Tfrm_FutarForg(const QDate& from, const QDate& to, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_FutarForg"), QStringLiteral("Futárok forgalma"), QSize(820, 600), parent),
      m_from(from), m_to(to)
{
    aIdoszak = addCommand({"aIdoszak", QStringLiteral("Időszak"), {QKeySequence(Qt::Key_F3)}, [this] { choosePeriod(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    pnlCim = new QLabel(this);
    pnlCim->setObjectName(QStringLiteral("pnlCim"));
    pnlCim->setFrameShape(QFrame::Panel);
    pnlCim->setFrameShadow(QFrame::Raised);
    pnlCim->setAlignment(Qt::AlignCenter);

    auto* settlements = new ListQueryModel(this);
    settlements->setFieldColumns({
        {QStringLiteral("futarszamol"), {QStringLiteral("#"), QStringLiteral("f60"), kFiveDigits}},
        {QStringLiteral("futar_nev"), {QStringLiteral("Futár"), QStringLiteral("25"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("15"), QString()}},
        {QStringLiteral("forgalom"), {QStringLiteral("Forgalom"), QStringLiteral("12"), kMoneyPicture}},
        {QStringLiteral("napidij"), {QStringLiteral("Napidíj"), QStringLiteral("12"), kMoneyPicture}},
        {QStringLiteral("cimpenz"), {QStringLiteral("Címpénz"), QStringLiteral("12"), kMoneyPicture}},
        {QStringLiteral("kiszallas"), {QStringLiteral("Kiszállás"), QStringLiteral("12"), kMoneyPicture}},
        {QStringLiteral("leadando"), {QStringLiteral("Leadandó"), QStringLiteral("12"), kMoneyPicture}},
    });
    auto* orders = new ListQueryModel(this);
    orders->setFieldColumns({
        {QStringLiteral("rendeles"), {QStringLiteral("Rendelés"), QStringLiteral("f70"), kFiveDigits}},
        {QStringLiteral("dat_kiadva"), {QStringLiteral("Kiadva"), QStringLiteral("15"), QString()}},
        {QStringLiteral("ugyfel_nev"), {QStringLiteral("Ügyfél"), QStringLiteral("30"), QString()}},
        {QStringLiteral("cimstr"), {QStringLiteral("Cím"), QStringLiteral("40"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("15"), kMoneyPicture}},
    });
    gridSzamol = NewListGrid(this, settlements, QStringLiteral("gridSzamol"));
    gridRendeles = NewListGrid(this, orders, QStringLiteral("gridRendeles"));

    // BETWEEN takes in both bounds. The inner join drops settlements whose courier has no row in
    // futar, and futar_nev comes after all the futarszamol fields, which is why it is moved
    // forward later.
    QueryGridSpec upper;
    upper.query = {QStringLiteral("SELECT"),
                   QStringLiteral(" futarszamol.*,"),
                   QStringLiteral(" futar.futar_nev"),
                   QStringLiteral("FROM futarszamol"),
                   QStringLiteral(" INNER JOIN futar ON (futarszamol.futar=futar.futar)"),
                   QStringLiteral("WHERE (futarszamol.datum BETWEEN :pd1 AND :pd2)"),
                   QStringLiteral("ORDER BY 1;")};
    upper.keyField = QStringLiteral("futarszamol");
    upper.secondaryOrder = QStringLiteral("futarszamol");
    upper.modelWidths = true;
    // The lambda reads the members at each run, not the dates of construction, so new dates must
    // be stored before the list is reopened.
    upper.prepare = [this](const QString& sql) { return WithPeriod(sql, m_from, m_to); };
    m_settlements = new QueryGrid(gridSzamol, settlements, upper, this);

    QueryGridSpec lower;
    lower.query = {QStringLiteral("SELECT"),
                   QStringLiteral(" r.futarszamol,"),
                   QStringLiteral(" r.rendeles,"),
                   QStringLiteral(" r.dat_kiadva,"),
                   QStringLiteral(" u.ugyfel_nev,"),
                   QStringLiteral(" r.ar,"),
                   QStringLiteral(" fn_csakcimstr(u.cim_cim, u.cim_hazszam, u.cim_ajto) cimstr"),
                   QStringLiteral("FROM rendeles r"),
                   QStringLiteral(" JOIN ugyfel u ON (r.ugyfel = u.ugyfel)"),
                   QStringLiteral("WHERE (r.storno = 'N') AND (r.kiadva = 'I') AND (r.futarszamol = :pfutarszamol)"),
                   QStringLiteral("ORDER BY 1;")};
    lower.keyField = QStringLiteral("rendeles");
    lower.secondaryOrder = QStringLiteral("futarszamol");
    lower.modelWidths = true;
    // The current row is asked for at each run, so reopening the orders needs no argument.
    lower.prepare = [this](const QString& sql) { return WithSettlement(sql, currentSettlement()); };
    m_orders = new QueryGrid(gridRendeles, orders, lower, this);

    auto* bottom = new QWidget(this);
    bottom->setMinimumHeight(kLowerMinimum);
    auto* lowerLayout = new QVBoxLayout(bottom);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* lRendelesek = new QLabel(QStringLiteral("Rendelések"), bottom);
    lRendelesek->setObjectName(QStringLiteral("lRendelesek"));
    lowerLayout->addWidget(lRendelesek);
    lowerLayout->addWidget(gridRendeles, 1);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(gridSzamol);
    splitter->addWidget(bottom);
    layOutFrame({pnlCim}, splitter, {});
    statusBar->hide();

    // The selection model belongs to the model set on the grid; giving the grid another model
    // would need this connection made again.
    connect(gridSzamol->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runAction(QStringLiteral("gridSzamol.Change"), [this] { reopenOrders(); }); });
    // sectionClicked passes the logical index, so the number still names the same field after
    // columns have been moved on screen.
    connect(gridSzamol->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("gridSzamol.TitleClick"), [this, column] { sortSettlementsByColumn(column); });
    });
    connect(gridRendeles->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("gridRendeles.TitleClick"), [this, column] { sortOrdersByColumn(column); });
    });

    HighlightColumn(gridSzamol, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    // The window filters its own events too, which brings all resizing together in eventFilter.
    // That handler uses the splitter and both query grids, so they must exist before this point.
    installEventFilter(this);
    gridSzamol->installEventFilter(this);
    gridRendeles->installEventFilter(this);
}

// The dates are stored first because the reopened query reads them through its prepare hook.
void Tfrm_FutarForg::setPeriod(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    pnlCim->setText(QStringLiteral("Futárok forgalma ") + PeriodText(from, to));
    reopenSettlements();
}

void Tfrm_FutarForg::choosePeriod()
{
    QDate from;
    QDate to;
    if (!CourierTurnoverPeriod(Now().date(), from, to))
        return;
    // Reached only with a chosen period; a cancel keeps the old dates and lists.
    setPeriod(from, to);
}

void Tfrm_FutarForg::reopenSettlements()
{
    m_settlements->reopen(QVariant());
    const QSqlRecord fields = m_settlements->model()->record();
    // The name goes first, then the date. The other way round, the name arriving at 1 from the end
    // would push the date from 2 to 3.
    MoveFieldTo(gridSzamol, fields, QStringLiteral("futar_nev"), 1);
    MoveFieldTo(gridSzamol, fields, QStringLiteral("datum"), 2);
    // An empty list moves no row, so the orders are reread here.
    if (m_settlements->rowCount() == 0)
        reopenOrders();
}

void Tfrm_FutarForg::reopenOrders()
{
    m_orders->reopen(QVariant());
}

void Tfrm_FutarForg::sortSettlementsByColumn(int column)
{
    m_settlements->sortByColumn(column);
    // Sorting can leave another settlement current, so the orders are reread to match it.
    reopenOrders();
}

void Tfrm_FutarForg::sortOrdersByColumn(int column)
{
    m_orders->sortByColumn(column);
}

int Tfrm_FutarForg::currentSettlement() const
{
    const QVariant key = m_settlements->currentKey();
    // -1 stands for "no row" and goes into the lower query as it is.
    return key.isValid() ? key.toInt() : -1;
}

void Tfrm_FutarForg::halveSplitter()
{
    const int total = splitter->height();
    // An odd pixel goes to the upper part: 501 is split into 251 and 250. The lower panel's
    // minimum height still wins when half the space is less.
    splitter->setSizes({total - total / 2, total / 2});
}

void Tfrm_FutarForg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    halveSplitter();
}

bool Tfrm_FutarForg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // Resizing the window halves the splitter again, so a dragged position lasts only until
        // then. A grid's own resize, also caused by dragging the splitter, only refits its
        // columns.
        if (watched == this)
            halveSplitter();
        else if (watched == gridSzamol)
            m_settlements->fitColumns();
        else if (watched == gridRendeles)
            m_orders->fitColumns();
    }
    // The resize is not consumed here; the base class decides, so the widgets still get to handle
    // it.
    return QDialog::eventFilter(watched, event);
}

void ShowCourierTurnover(const QDate& from, const QDate& to, QWidget* parent)
{
    Tfrm_FutarForg window(from, to, parent);
    // Reads the lists before exec, which blocks until the window is closed.
    window.setPeriod(from, to);
    window.exec();
}
