/*
 * Lists the computed material use of a period in a modal window with a search box. Each change of
 * the box's text runs search, which reopens the list with a newly built procedure call, picks a
 * row and refreshes the status bar. The filtering is done by the statement, while the position
 * among the rows is chosen here. The box, the grid and the list must exist before the signals and
 * event filters that use them are connected.
 */
#include "stock/consumption.h"

#include "core/dataset.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

QString ConsumptionStatement(const QDate& from, const QDate& to, const QString& searchText)
{
    // "sz" becomes "%sz%", while an empty search stays empty instead of becoming "%%".
    const QString pattern = searchText.isEmpty() ? QString() : QStringLiteral("%") + searchText + QStringLiteral("%");
    return QStringLiteral("CALL sp_alapanyagfogyas(") + SqlDate(from) + QStringLiteral(",") + SqlDate(to)
        + QStringLiteral(",") + SqlLikePattern(pattern) + QStringLiteral(");");
}

Tfrm_AlapanyagFogy::Tfrm_AlapanyagFogy(const QDate& from, const QDate& to, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_AlapanyagFogy"), QStringLiteral("Alapanyagok számított fogyása"),
                    QSize(640, 520), parent),
      m_from(from), m_to(to)
{
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { exportToExcel(grid, QStringLiteral("AlapanyagFogy.xlsx")); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    auto* lIdoszak = new QLabel(PeriodText(from, to), this);
    lIdoszak->setObjectName(QStringLiteral("lIdoszak"));
    auto* lKeres = new QLabel(QStringLiteral("Keresés:"), this);
    eKeres = NewSearchBox(this);
    lKeres->setBuddy(eKeres);
    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(lKeres);
    searchLayout->addWidget(eKeres, 1);
    searchLayout->addWidget(lIdoszak);

    auto* model = new ListQueryModel(this);
    model->setFieldColumns({
        {QStringLiteral("gyujto_kod"), {QStringLiteral("Kód"), QStringLiteral("12"), QString()}},
        {QStringLiteral("gyujto_nev"), {QStringLiteral("Megnevezés"), QStringLiteral("35"), QString()}},
        {QStringLiteral("mennyiseg"), {QStringLiteral("Mennyiség"), QStringLiteral("15"), Beall().formatdbklt}},
    });
    grid = NewListGrid(this, model);

    // The query given here has no search text; prepare ignores its argument and reads the box, so
    // eKeres must be created before the list is first opened.
    QueryGridSpec listing;
    listing.query = {ConsumptionStatement(from, to, QString())};
    listing.keyField = QStringLiteral("gyujto");
    listing.modelWidths = true;
    // The procedure takes the search as a parameter: the statement is made
    // anew from the box's text at every reopen.
    listing.prepare = [this](const QString&) { return ConsumptionStatement(m_from, m_to, eKeres->text()); };
    m_list = new QueryGrid(grid, model, listing, this);

    layOutFrame({searchRow}, grid, {});
    connect(eKeres, &QLineEdit::textChanged, this, [this](const QString& text) {
        runAction(QStringLiteral("eKeres.Change"), [this, text] { search(text); });
    });
    // Connected after the grid has its model, because a view gets a new selection model whenever a
    // model is set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    // Installed once both widgets exist, since eventFilter hands over the two of them whichever
    // one the event came from.
    eKeres->installEventFilter(this);
    grid->installEventFilter(this);
    setTabOrder(eKeres, grid);

    // The box is still empty, so the first opening lists the whole period.
    m_list->reopen(QVariant());
    showPosition();
}

void Tfrm_AlapanyagFogy::search(const QString& text)
{
    // The rows come from the box's text, not from the parameter, so a direct caller must have put
    // the same text in the box.
    m_list->reopen(QVariant());
    // For "12" the list may also hold rows with 12 elsewhere in the code or name; the cursor goes
    // to the first code beginning with "12", or else to the first row.
    if (!text.isEmpty() && !m_list->locatePrefix(QStringLiteral("gyujto_kod"), text))
        m_list->selectRow(0);
    showPosition();
}

void Tfrm_AlapanyagFogy::showPosition()
{
    statusBar->showMessage(m_list->positionText());
}

bool Tfrm_AlapanyagFogy::eventFilter(QObject* watched, QEvent* event)
{
    // True ends the handling of a key that was routed; the other events go on to the window.
    if (RouteSearchKeys(watched, event, grid, eKeres))
        return true;
    return CommandWindow::eventFilter(watched, event);
}

void ShowConsumption(const QDate& from, const QDate& to, QWidget* parent)
{
    Tfrm_AlapanyagFogy w(from, to, parent);
    w.exec();
}
