/*
 * Turns a courier's open orders into a recorded settlement and shows the settlements of one day in
 * a window. The free functions read the open totals, build a row from them and do the money
 * arithmetic; the window runs them in order: pick the courier, print the open orders, read the
 * totals, edit the row, record it, reload the list, print the sheet. The totals read before the
 * dialog travel inside the row, and the recording compares them with a fresh reading under a lock.
 * A row must therefore carry the very totals its figures came from. Refusals and database errors
 * leave the recording as exceptions, and the window reloads its list before passing them on.
 */
#include "couriers/settlement.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "couriers/courier_picker.h"
#include "couriers/settleable_orders.h"
#include "couriers/settlement_dialog.h"
#include "couriers/settlement_sheets.h"
#include "report/report_data.h"
#include "ui/common_texts.h"
#include "ui/export_dialog.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One entry per column of sp_futarszamol; the extra columns stay in the
// model (the export has them) but not on the grid.
const QString kColumnWidths = QStringLiteral("07;07;16;11;09;09;08;08;08;08;09;f60;0;0;0;0");

// Amounts are doubles, so equality allows for rounding noise: 1200 and 1200.004 agree, while 1200
// and 1200.01 differ.
bool SameMoney(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

// Lets an untyped fee take part in a sum as 0; the QVariant itself stays null, so the insert can
// still tell empty from a typed 0.
double Amount(const QVariant& v)
{
    return NullToFloat(v);
}

} // namespace

// --- Open totals and the settlement row -------------------------------------------

TFutarSzamol ReadCourierOpenTotals(const QString& courier)
{
    TFutarSzamol t;
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_futarszamol WHERE futar=") + SqlQuote(courier)
                         + QStringLiteral(";"));
    // Without a row the defaults of the struct stand, which is how a courier with nothing to
    // settle comes out as zeros.
    if (q.next()) {
        // Fields are taken by name, so the column order of the view does not matter to the SELECT
        // *.
        const QSqlRecord r = q.record();
        t.futar = NullToStr(r.value(QStringLiteral("futar")));
        t.futar_nev = NullToStr(r.value(QStringLiteral("futar_nev")));
        t.datum = r.value(QStringLiteral("datum")).toDate();
        t.rendelesszam = NullToInt(r.value(QStringLiteral("rendelesszam")));
        t.foodpanda = NullToFloat(r.value(QStringLiteral("foodpanda")));
        t.forgalom = NullToFloat(r.value(QStringLiteral("forgalom")));
        t.forgalom2 = NullToFloat(r.value(QStringLiteral("forgalom2")));
        t.leadando = NullToFloat(r.value(QStringLiteral("leadando")));
        t.cimpenz = NullToFloat(r.value(QStringLiteral("cimpenz")));
    }
    // The result is finished off before returning because callers go on with further statements,
    // RecordSettlement even inside its transaction.
    DrainResults(q);
    return t;
}

QDate SettlementDate()
{
    // The server's clock decides, so workstations agree: 01:59:59 on the 5th gives the 4th,
    // 02:00:00 gives the 5th.
    return QueryValue(QStringLiteral("SELECT IF(CURTIME() < '02:00:00', ADDDATE(CURDATE(), INTERVAL -1 DAY), "
                                     "CURDATE());"))
        .toDate();
}

double ExtraPremium(int orders, int fromCount, double extraFt)
{
    // With fromCount 20 and extraFt 1000, 19 orders give 0, 20 give 1000, and 40 still give 1000.
    return orders >= fromCount ? extraFt : 0;
}

double SettlementToHandIn(double forgalom, double napidij, double cimpenz, double extracimpenz, double kiszallas)
{
    // For example 50000 - 3000 - 8000 - 1000 - 500 = 37500. The result is not held at 0:
    // deductions above the turnover make it negative.
    return forgalom - napidij - cimpenz - extracimpenz - kiszallas;
}

double SettlementToHandIn(const SettlementRow& row)
{
    // Only these five figures count; forgalom2, jegy and foodpanda are stored with the row but do
    // not change the amount.
    return SettlementToHandIn(row.forgalom, Amount(row.napidij), row.cimpenz, row.extracimpenz,
                              Amount(row.kiszallas));
}

bool KmAddressMoney(double km, double kmFee, double& cimpenz)
{
    if (kmFee <= 0)
        return false;
    // 42 km at 50 give 2100, replacing whatever address money stood there before rather than
    // adding to it.
    cimpenz = km * kmFee;
    return true;
}

double SettlementPay(const SettlementRow& row)
{
    // Negative because the money leaves the cash desk: 8000 + 3000 + 1000 + 500 is booked as
    // -12500. It sums the same four deductions as SettlementToHandIn, so turnover plus this value
    // equals the hand-in amount; a new deduction has to go into both.
    return -(row.cimpenz + Amount(row.napidij) + row.extracimpenz + Amount(row.kiszallas));
}

QString SettlementDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString SettlementCashText(const QString& courier, const QDate& date)
{
    return QStringLiteral("Elsz: ") + courier + QLatin1Char(' ') + SettlementDateText(date);
}

SettlementRow NewSettlementRow(const QString& courier, const QString& courierName, const TFutarSzamol& totals,
                               int extraFromCount, double extraFt)
{
    SettlementRow row;
    // A courier with nothing to settle is settled under the chosen code with zeros.
    row.futar = courier;
    // The view gives no name when nothing is open, so the name from the picker fills in.
    row.futar_nev = totals.futar_nev.isEmpty() ? courierName : totals.futar_nev;
    // The database is asked for the business date only when the totals bring none.
    row.datum = totals.datum.isValid() ? totals.datum : SettlementDate();
    row.cimek = totals.rendelesszam;
    row.forgalom = totals.forgalom;
    row.forgalom2 = totals.forgalom2;
    row.cimpenz = totals.cimpenz;
    // Worked out here from the order count and the given settings; it has to be set before the
    // hand-in amount below, which subtracts it.
    row.extracimpenz = ExtraPremium(totals.rendelesszam, extraFromCount, extraFt);
    row.foodpanda = totals.foodpanda;
    // Kept unedited beside the editable figures, as the reference that RecordSettlement checks
    // against.
    row.totals = totals;
    // The amount to hand in always follows the dialog's formula, so the
    // first figure shown is the one that leaving a field would show.
    row.leadando = SettlementToHandIn(row);
    return row;
}

bool SameOpenTotals(const TFutarSzamol& a, const TFutarSzamol& b)
{
    // The order count must match exactly, the amounts within the tolerance of SameMoney. Code,
    // name and date are not compared, so a different date alone does not refuse a settlement.
    return a.rendelesszam == b.rendelesszam && SameMoney(a.forgalom, b.forgalom) && SameMoney(a.forgalom2, b.forgalom2)
        && SameMoney(a.cimpenz, b.cimpenz) && SameMoney(a.foodpanda, b.foodpanda) && SameMoney(a.leadando, b.leadando);
}

QString SettlementChangedText()
{
    return QStringLiteral("A futár elszámolható rendelései közben megváltoztak. Kérem, kezdje újra az elszámolást.");
}

int RecordSettlement(const SettlementRow& row, const QDate& shownDate, int cashType, int kitchen)
{
    // Checked before the transaction starts, so a blank code takes no lock.
    if (row.futar.trimmed().isEmpty())
        throw DbError(QStringLiteral("Nincs futár megadva."), 1644);
    // Run again from the lock after a conflict with another workstation: the
    // open totals are read again and must still be the ones shown.
    int settlement = 0;
    // The body may run more than once, so it keeps no state from an earlier run; settlement is
    // simply assigned again.
    RunTransaction([&] {
        // Settlements of one courier queue up behind the courier's row; what was
        // settled before the lock was ours is seen below.
        {
            // FOR UPDATE holds the row until the transaction ends, so a second workstation waits
            // here and then finds the totals already changed.
            QSqlQuery lock = RunBound(QStringLiteral("SELECT futar FROM futar WHERE futar = ? FOR UPDATE"), {row.futar});
            DrainResults(lock);
        }
        // Has to come after the lock: a reading taken before it could be outdated by a settlement
        // that commits in between. The throw leaves the transaction before the first write.
        if (!SameOpenTotals(ReadCourierOpenTotals(row.futar), row.totals))
            throw DbError(SettlementChangedText(), 1644);

        // An untyped fee stays NULL (an invalid QVariant binds as NULL).
        auto optional = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); };
        // The thirteen values are bound by position and must follow the column list exactly. The
        // hand-in amount is written as the row holds it, not computed again.
        QSqlQuery insert = RunBound(
            QStringLiteral("INSERT INTO futarszamol (futar, datum, cimek, forgalom, forgalom2, napidij, cimpenz, "
                           "kiszallas, jegy, leadando, extracimpenz, km, foodpanda) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {row.futar, row.datum.isValid() ? QVariant(row.datum) : QVariant(), row.cimek, row.forgalom, row.forgalom2,
             optional(row.napidij), row.cimpenz, optional(row.kiszallas), optional(row.jegy), row.leadando,
             row.extracimpenz, row.km.isNull() ? QVariant() : QVariant(row.km.toInt()), row.foodpanda});
        // The key is read before the query is drained and before the calls below, which could run
        // inserts of their own.
        QVariant key = insert.lastInsertId();
        DrainResults(insert);
        // Fallback when the driver reports no key; LAST_INSERT_ID() belongs to this connection, so
        // inserts of other workstations cannot disturb it.
        if (!key.isValid())
            key = QueryValue(QStringLiteral("SELECT LAST_INSERT_ID();"));
        settlement = key.toInt();

        // The amount is written with a decimal point whatever the locale, since a comma would
        // split it into two arguments. The booking text uses the date of the window, which can
        // differ from the date stored in the row.
        ExecSql(QStringLiteral("CALL sp_kasszaad(") + FloatText(QLatin1Char('.'), SettlementPay(row)) + QLatin1Char(',')
                + QString::number(cashType) + QLatin1Char(',') + SqlQuote(SettlementCashText(row.futar, shownDate))
                + QLatin1Char(',') + QString::number(kitchen) + QStringLiteral(");"));
        // Needs the new number, so it can only follow the insert; it shares the transaction, so
        // orders are not tied to a settlement that was rolled back.
        ExecSql(QStringLiteral("CALL sp_futarszamolas(") + SqlQuote(row.futar) + QStringLiteral(", ")
                + QString::number(settlement) + QStringLiteral(");"));
    });
    return settlement;
}

// --- Tfrm_FutarSzamol ------------------------------------------------------------

namespace {

struct GridColumn {
    const char* field;
    const char* title;
    QMetaType::Type type;
};

// The order here is the column order of the model and must stay in step with the sixteen entries
// of kColumnWidths; the last four have width 0. The settlement number has to stay first, because
// refresh and currentSettlement read it from column 0.
const GridColumn kGridColumns[] = {
    {"futarszamol", "Gépi kód", QMetaType::Int},   {"futar", "Futár kód", QMetaType::QString},
    {"futar_nev", "Futár", QMetaType::QString},     {"datum", "Dátum", QMetaType::QDate},
    {"forgalom2", "Fizetett forg.", QMetaType::Double}, {"forgalom", "Forgalom", QMetaType::Double},
    {"napidij", "Napidíj", QMetaType::Double},      {"cimpenz", "Címpénz", QMetaType::Double},
    {"kiszallas", "Kiszállás", QMetaType::Double},  {"jegy", "Jegy", QMetaType::Double},
    {"leadando", "Leadandó", QMetaType::Double},    {"cimek", "Címek", QMetaType::Double},
    {"extracimpenz", "Extra címpénz", QMetaType::Double}, {"km", "Km", QMetaType::Int},
    {"foodpanda", "Foodpanda", QMetaType::Double},  {"berkolt", "Bérköltség", QMetaType::Double},
};

// The list's shares of the width, widened where a figure, a date or a
// title would be cut (the list then scrolls sideways).
void FitSettlementColumns(QTableView* grid)
{
    ApplyColumnWidths(grid, kColumnWidths);
    QVector<QPair<int, int>> widths;
    // Hidden columns are left out, so fitting deals only with those on the grid.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            widths.append({c, grid->columnWidth(c)});
    FitColumnWidths(grid, widths);
}

} // namespace

Tfrm_FutarSzamol::Tfrm_FutarSzamol(const QDate& date, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_FutarSzamol"), QStringLiteral("Futárok elszámolása"), QSize(900, 500), parent),
      m_date(date)
{
    // The defaults of the four replaceable steps. They are looked up when a command runs, so
    // replacing them after construction takes effect.
    pickCourier = [](QString& code, QString& name, QWidget* owner) {
        return PickCourierWithName(QString(), code, name, owner);
    };
    printSettleable = [](const QString& courier) { PrintSettleableSheet(courier); };
    printSettlement = [](int settlement) { PrintSettlementSheet(settlement); };
    editSettlement = [](SettlementRow& row, QWidget* owner) { return EditSettlement(row, owner); };

    aElszamolhato = addCommand({"aElszamolhato", QStringLiteral("Elszámolható"), {}, [this] { ShowSettleableOrders(this); }});
    aElszamoltatas = addCommand({"aElszamoltatas", QStringLiteral("Elszámoltatás"), {}, [this] { settleCourier(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { printCurrent(); }});
    aNyomtat->setToolTip(QStringLiteral("Elsz.nyomtat"));
    // Exports the source model, so the file has the hidden columns too and ignores the sorting of
    // the grid.
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe..."), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { ExportDataset(m_rows, QStringLiteral("FutarSzamol.csv")); }});
    aHtml = addCommand({"aHtml", QStringLiteral("Html export"), {QKeySequence(Qt::CTRL | Qt::Key_H)}, [this] {
                            exportToHtml(grid, QStringLiteral("Futárok elszámolása"), SettlementDateText(m_date),
                                         QStringLiteral("jegy;leadando"));
                        }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    pnlDatum = new QLabel(SettlementDateText(date), this);
    pnlDatum->setObjectName(QStringLiteral("pnlDatum"));
    pnlDatum->setFrameShape(QFrame::Panel);
    pnlDatum->setFrameShadow(QFrame::Raised);
    pnlDatum->setAlignment(Qt::AlignCenter);
    QFont big = pnlDatum->font();
    big.setBold(true);
    pnlDatum->setFont(big);

    m_rows = new MemTable(this);
    for (const GridColumn& c : kGridColumns) {
        m_rows->addField(QLatin1String(c.field), c.type);
        const int i = m_rows->fields().size() - 1;
        m_rows->setTitle(i, QString::fromUtf8(c.title));
        if (c.type == QMetaType::Double)
            m_rows->field(i).displayFormat = kMoneyPicture;
    }
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_rows);
    // Sorts by the stored value instead of the formatted text, so 900 comes before 12000.
    m_sorted->setSortRole(Qt::EditRole);

    grid = NewListGrid(this, m_sorted, QStringLiteral("grid"));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aElszamolhato, aElszamoltatas, aNyomtat, aExcel, aHtml, aBezar});
    layOutFrame({pnlDatum}, grid, {});

    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.TitleClick"), [this, column] { sortByColumn(column); });
    });
    // The selection model belongs to the model set on the grid, so this connection has to follow
    // the creation of the grid.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });

    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    grid->installEventFilter(this);
}

Tfrm_FutarSzamol::~Tfrm_FutarSzamol() = default;

void Tfrm_FutarSzamol::printCurrent()
{
    const int settlement = currentSettlement();
    if (settlement < 0) {
        ShowError(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    printSettlement(settlement);
}

void Tfrm_FutarSzamol::refresh(int keepSettlement)
{
    // Read before the reload replaces the rows; afterwards the current settlement could no longer
    // be told.
    if (keepSettlement < 0)
        keepSettlement = currentSettlement();
    OpenReportData(*m_rows, QStringLiteral("CALL sp_futarszamol(") + SqlDate(m_date) + QStringLiteral(");"));
    // Decimals arrive as text; as numbers they sort by value.
    for (int f = 0; f < m_rows->fields().size(); ++f)
        if (m_rows->fields().at(f).type == QMetaType::Double)
            for (int r = 0; r < m_rows->rowCount(); ++r) {
                const QVariant v = m_rows->value(r, f);
                // Nulls stay null, so a fee never entered does not turn into a 0.
                if (!v.isNull())
                    m_rows->setValue(r, f, NullToFloat(v));
            }
    FitSettlementColumns(grid);
    // Repeats the column the user chose; before any click the rows keep the order of the
    // procedure.
    if (m_sortColumn >= 0)
        m_sorted->sort(m_sortColumn, Qt::AscendingOrder);
    // Searched in the sorted model, since grid rows are counted there; row 0 remains when the
    // settlement is not found.
    int row = 0;
    for (int r = 0; r < m_sorted->rowCount(); ++r)
        if (m_sorted->index(r, 0).data(Qt::EditRole).toInt() == keepSettlement) {
            row = r;
            break;
        }
    selectRow(row);
}

int Tfrm_FutarSzamol::settleCourier()
{
    QString code;
    QString name;
    // A cancelled pick still reloads the list, which brings in settlements recorded elsewhere
    // meanwhile.
    if (!pickCourier(code, name, this)) {
        refresh();
        return -1;
    }
    printSettleable(code);
    // This reading is both what the dialog shows and what the recording later insists on, so
    // orders changed while the dialog is open lead to a refusal.
    const TFutarSzamol totals = ReadCourierOpenTotals(code);
    SettlementRow row = NewSettlementRow(code, name, totals, Beall().extracimdb, Beall().extracimft);
    if (!editSettlement(row, this)) {
        refresh();
        return -1;
    }
    int settlement = -1;
    try {
        settlement = RecordSettlement(row, m_date, Beall().berkoltseg, CurrentSession().kitchen);
    } catch (...) {
        // The list is brought up to date first, then the same error goes on to the caller; no
        // sheet is printed.
        refresh();
        throw;
    }
    // Passing the new number puts the cursor on the new settlement. Printing comes after the
    // commit, so a sheet exists only for a recorded settlement.
    refresh(settlement);
    printSettlement(settlement);
    return settlement;
}

void Tfrm_FutarSzamol::sortByColumn(int column)
{
    if (column < 0 || column >= m_sorted->columnCount())
        return;
    // Remembered so that refresh can sort the reloaded rows the same way.
    m_sortColumn = column;
    m_sorted->sort(column, Qt::AscendingOrder);
    HighlightColumn(grid, column);
    selectRow(0);
}

int Tfrm_FutarSzamol::currentSettlement() const
{
    if (!GridHasCurrent(grid))
        return -1;
    return m_sorted->index(grid->currentIndex().row(), 0).data(Qt::EditRole).toInt();
}

int Tfrm_FutarSzamol::rowCount() const
{
    return m_sorted->rowCount();
}

QVariant Tfrm_FutarSzamol::valueAt(int row, const QString& field) const
{
    // The index found in the source model also fits the sorted one, as sorting moves rows and not
    // columns; row counts in the sorted order.
    const int column = m_rows->fieldIndex(field);
    if (column < 0 || row < 0 || row >= m_sorted->rowCount())
        return QVariant();
    return m_sorted->index(row, column).data(Qt::EditRole);
}

void Tfrm_FutarSzamol::selectRow(int row)
{
    SelectGridRow(grid, row);
    // Called directly because currentRowChanged stays silent when the row does not change, though
    // the number of rows may have.
    showPosition();
}

void Tfrm_FutarSzamol::showPosition()
{
    // Counted from 1 for the user; 0 means no current row.
    const int current = GridHasCurrent(grid) ? grid->currentIndex().row() + 1 : 0;
    statusBar->showMessage(RecordPositionText(m_sorted->rowCount(), current));
}

bool Tfrm_FutarSzamol::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::Resize)
        FitSettlementColumns(grid);
    // The event is passed on, so the grid still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void ShowCourierSettlement(const QDate& date, QWidget* parent)
{
    Tfrm_FutarSzamol window(date, parent);
    // Filled before exec, so the window opens with its rows; it lives on the stack and is gone
    // when the call returns.
    window.refresh();
    window.exec();
}
