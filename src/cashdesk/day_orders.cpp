/*
 * Lists the open orders of the session's kitchen from vw_fuggo in a modal window and prints the
 * same view, grouped by status, on the receipt roll. The window reads through a QueryGrid whose
 * statement is narrowed to the kitchen and to orders not cancelled; the print runs a statement of
 * its own that keeps cancelled ones. One colour rule turns status and cancellation into row
 * colours, and the model looks up both values by field name, so statusz and storno must stay in
 * the SELECT although they are not shown. The report is built bands first, then date and rows, and
 * it refers to the caller's MemTable, which must outlive the output.
 */
#include "cashdesk/day_orders.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "ui/form_conventions.h"
#include "ui/query_grid.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>

namespace {

const QString kDayOrdersWindow = QStringLiteral("frm_MaiNap");

// Kitchen 3 gives (raktar=3) AND (storno='N'). The printed report does not use this condition, so
// its rows and totals can differ from the list.
QString DayOrdersKitchenWhere(int kitchen)
{
    return QStringLiteral("(raktar=") + QString::number(kitchen) + QStringLiteral(") AND (storno='N')");
}

// The order rows: colours by status, the first (key) column keeps its own.
int DayOrdersKeyColumn(const ListQueryModel& model)
{
    return model.sourceColumn(QStringLiteral("statusz_nev"));
}

RowColors DayOrdersModelColours(const ListQueryModel& model, int row, int column)
{
    // An empty RowColors holds no valid colours, so the status name column is left to
    // HighlightColumn instead of the status colours.
    if (column == DayOrdersKeyColumn(model))
        return {};
    return DayOrderRowColors(NullToInt(model.valueAt(row, model.sourceColumn(QStringLiteral("statusz")))),
                             NullToStr(model.valueAt(row, model.sourceColumn(QStringLiteral("storno")))));
}

ReportDefinition DayOrdersBands()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrForg"), QStringLiteral("Napi rendelések"), true);
    // 69.1 mm roll without side margins
    report.page.width = 69.1;
    report.page.topMargin = 0;
    report.page.rightMargin = 0;
    SetReportLeftMargin(report, 0);
    const QVector<ReportColumn> columns{
        {QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev"), 2.6},
        {QStringLiteral("Kiadva"), QStringLiteral("ido_kiadva"), 1.1, Qt::AlignRight},
        {QStringLiteral("összérték"), QStringLiteral("ar"), 1.4, Qt::AlignRight},
    };
    SetReportColumns(report, columns);
    AddReportSecondLine(report, {{QString(), QStringLiteral("cimstr"), 1}});
    // One expression serves both the status groups and the closing summary, so a change of the
    // label or of the summed field shows in both places.
    const QString total = QStringLiteral("'Összesen: '+") + MoneySumExpression(QStringLiteral("ar"));
    AddReportGroup(report, QStringLiteral("statusz"), QStringLiteral("statusz_nev"), total);
    SetReportSummary(report, total);
    return report;
}

// The order by statusz belongs to the grouping on that field: the rows of one status have to stand
// together to form one group with one total.
QString DayOrdersReportSql(int kitchen)
{
    // every order of the kitchen that the board view holds, cancelled ones too
    return QStringLiteral("SELECT * FROM vw_fuggo\nWHERE raktar=") + QString::number(kitchen)
        + QStringLiteral("\nORDER BY statusz;");
}

void PrepareDayOrdersReport(ReportDefinition& report, int kitchen, MemTable& rows)
{
    TranslateReport(report);
    SetReportLeftMargin(report, 0);
    SetReportSubtitle(report, ServerDate().toString(QStringLiteral("yyyy.MM.dd")));
    // The rows are read before the number formats are applied, because the formats are set on the
    // table that this call fills.
    OpenReportData(rows, DayOrdersReportSql(kitchen));
    ApplyNumberFormats(rows, false);
    // The report stores just the address. Whoever calls the builder owns the table and has to keep
    // it alive as long as the report is used.
    report.data = &rows;
}

} // namespace

RowColors DayOrderRowColors(int status, const QString& cancelled)
{
    RowColors c;
    // Cancellation is tested before the status and wins over it: a delivered order (4) with "I"
    // comes out red on pink, not blue.
    if (cancelled == QLatin1String("I")) {
        c.text = QColor(Qt::red);
        c.background = QColor(255, 221, 221);
        return c;
    }
    switch (status) {
    case 1:
        // Status 1 sets the text colour alone; the background stays invalid and the grid's own
        // shows through.
        c.text = QColor(Qt::lightGray);   // silver
        break;
    case 3:
        c.text = QColor(Qt::darkGreen);   // green
        c.background = QColor(193, 255, 224);
        break;
    case 4:
        c.text = QColor(Qt::blue);
        c.background = QColor(196, 224, 255);
        break;
    case 5:
        c.text = QColor(Qt::gray);
        c.background = QColor(233, 233, 233);
        break;
    // Other values, such as 2, return both colours invalid, so the row looks like plain grid text.
    default:
        break;
    }
    return c;
}

ReportDefinition BuildDayOrdersReport(int kitchen, MemTable& rows)
{
    ReportDefinition report = DayOrdersBands();
    PrepareDayOrdersReport(report, kitchen, rows);
    return report;
}

void PrintDayOrdersReport(int kitchen, QWidget*)
{
    // Declared before the report that points to it, so it is destroyed after the report.
    MemTable rows;
    ReportDefinition report = BuildDayOrdersReport(kitchen, rows);
    OutputReport(report);
}

Tfrm_MaiNap::Tfrm_MaiNap(QWidget* parent)
    : CommandWindow(kDayOrdersWindow, QStringLiteral("Mai nap"), QSize(860, 520), parent)
{
    // The kitchen is taken from the session at the moment of printing, whereas the list keeps the
    // one it was opened with.
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { PrintDayOrdersReport(CurrentSession().kitchen, this); }});
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { exportToExcel(grid, QStringLiteral("MaiNap.xlsx")); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    pnlDatum = NewCaptionPanel(this, ServerDate().toString(QStringLiteral("yyyy.MM.dd")));
    pnlDatum->setObjectName(QStringLiteral("pnlDatum"));

    auto* model = new RowColouredModel(DayOrdersModelColours, this);
    const QString money = NumberFormatForTag(0, false);
    model->setFieldColumns({
        {QStringLiteral("statusz_nev"), {QStringLiteral("Státusz"), QStringLiteral("12"), QString()}},
        {QStringLiteral("ssz"), {QStringLiteral("Sorszám"), QStringLiteral("07"), QString()}},
        {QStringLiteral("ugyfel_nev"), {QStringLiteral("Ügyfél"), QStringLiteral("18"), QString()}},
        {QStringLiteral("cimstr"), {QStringLiteral("Cím"), QStringLiteral("25"), QString()}},
        {QStringLiteral("ido_kiadni"), {QStringLiteral("Kiadni"), QStringLiteral("07"), QString()}},
        {QStringLiteral("ido_kiadva"), {QStringLiteral("Kiadva"), QStringLiteral("07"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("09"), money}},
        {QStringLiteral("megjegyzes"), {QStringLiteral("Megjegyzés"), QStringLiteral("15"), QString()}},
    });
    grid = NewListGrid(this, model);

    QueryGridSpec listing;
    // the shown columns first, in their order; the rest for the colours and the sort
    listing.query = {QStringLiteral("SELECT statusz_nev, ssz, ugyfel_nev, cimstr, ido_kiadni, ido_kiadva, ar, megjegyzes,"),
                     QStringLiteral(" rendeles, statusz, storno, raktar"),
                     QStringLiteral("FROM vw_fuggo"), QStringLiteral("WHERE 1=1"), QStringLiteral("ORDER BY statusz;")};
    listing.keyField = QStringLiteral("rendeles");
    listing.sortField = QStringLiteral("statusz");
    // Orders of equal status follow each other by their key, which keeps their sequence the same
    // from one reopening to the next.
    listing.secondaryOrder = QStringLiteral("rendeles");
    listing.fit = [model](QTableView* view) { ApplyColumnWidths(view, model->widthList()); };
    m_list = new QueryGrid(grid, model, listing, this);
    // Must come before the reopen below, which runs the statement held in these lines.
    SetSqlWhere(m_list->lines(), DayOrdersKitchenWhere(CurrentSession().kitchen));

    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.TitleClick"), [this, column] { sortByColumn(column); });
    });
    // The connection belongs to the selection model the grid has now. Giving the view another
    // model would create a new one, and the status bar would stop following the rows.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { statusBar->showMessage(m_list->positionText()); });
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aNyomtat, aExcel});

    layOutFrame({pnlDatum}, grid, {});
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    m_list->reopen(QVariant());
    HighlightColumn(grid, DayOrdersKeyColumn(*model));
    // Written once by hand, since an empty list has no change of current row that would fill the
    // status bar.
    statusBar->showMessage(m_list->positionText());
}

int Tfrm_MaiNap::rowCount() const
{
    return m_list->rowCount();
}

QString Tfrm_MaiNap::textAt(int row, const QString& field) const
{
    return m_list->textAt(row, field);
}

QStringList Tfrm_MaiNap::queryLines() const
{
    return m_list->lines();
}

void Tfrm_MaiNap::sortByColumn(int column)
{
    const QString field = m_list->model()->record().fieldName(column);
    // Sorting by the status name would be alphabetical; the click is redirected to the numeric
    // status, so 1 comes before 3 and 4.
    if (field == QLatin1String("statusz_nev"))
        column = m_list->fieldColumn(QStringLiteral("statusz"));
    // Columns without a title description are refused. The test uses the name of the clicked
    // field, because the redirected statusz column has no description itself and would otherwise
    // be turned away.
    if (column < 0 || (!m_list->model()->describes(column) && field != QLatin1String("statusz_nev")))
        return;
    m_list->sortByColumn(column);
    // the key column keeps its colour whatever the sort
    HighlightColumn(grid, DayOrdersKeyColumn(*static_cast<ListQueryModel*>(m_list->model())));
}

void ShowDayOrders(QWidget* parent)
{
    RunAction(kDayOrdersWindow, QStringLiteral("ShowDayOrders"), [&] {
        Tfrm_MaiNap window(parent);
        window.exec();
    });
}
