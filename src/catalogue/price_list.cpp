/*
 * Shows the items that are not deleted as a searchable price list, with the current item's recipe,
 * garnishes and components in panels beside it, and prints two reports from stored procedures. The
 * window is a ListWindow: a declaration supplies the query, the constructor builds panels and
 * commands, and only then is the query opened. A change of the current row reads the side panels
 * again by the item's id and code. Commands write to the database directly with SQL; those that
 * change items reopen the list on a chosen key, while those that change only a panel's rows just
 * read the panels again. In pick mode the same window returns the accepted item to its caller.
 */
#include "catalogue/price_list.h"

#include "catalogue/item_editor.h"
#include "catalogue/item_picker.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/mem_table.h"
#include "core/translate.h"
#include "report/report_data.h"
#include "report/report_frame.h"
#include "report/report_output.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Search conditions are built on this so that deleted items stay out of the results. The opening
// query in PriceListDeclaration spells out the same condition, so the two have to change together.
const QString kPriceBase = QStringLiteral("(cikkszam.torolve='N')");

// QString::number writes plain digits without grouping or locale, which is what lets the result be
// pasted into an SQL statement.
QString PriceNum(qint64 n)
{
    return QString::number(n);
}

// The item list: rows of items without discount, without service charge or
// not orderable get their own background (a later rule wins).
class PriceListModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    // Only the background role of columns after the first is decided here; everything else, the
    // first column's background included, is left to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() > 0) {
            // Flags are looked up by field name and mapped to the query's column, so a rule does
            // not depend on where, or whether, its field is shown in the grid.
            auto flag = [&](const char* field) {
                return NullToStr(valueAt(index.row(), sourceColumn(QLatin1String(field))));
            };
            QColor colour;
            // The tests are separate ifs, not a chain, so their order is the priority. An item
            // with both vankedv and aktiv at 'N' first gets 196,224,255 and ends with 255,221,221.
            if (flag("vankedv") == QLatin1String("N"))
                colour = QColor(196, 224, 255);
            if (flag("vanszerviz") == QLatin1String("N"))
                colour = QColor(193, 255, 224);
            if (flag("aktiv") == QLatin1String("N"))
                colour = QColor(255, 221, 221);
            // A default-constructed QColor is invalid, which here means that no rule matched.
            if (colour.isValid())
                return colour;
        }
        return ListQueryModel::data(index, role);
    }
};

ListWindow::Declaration PriceListDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_TorzsCikkszam");
    d.title = QStringLiteral("Árlista");
    d.size = QSize(1000, 600);
    d.caption = QStringLiteral("Árlista");
    // cikkszam.* brings along fields the grid has no column for but the window reads, such as
    // cikkat and kellar. The outer join keeps items without a category in the list.
    d.query = {QStringLiteral("SELECT"),
               QStringLiteral(" cikkszam.*,"),
               QStringLiteral(" cikkat.cikkat_nev"),
               QStringLiteral("FROM cikkszam"),
               QStringLiteral(" LEFT OUTER JOIN cikkat ON (cikkszam.cikkat=cikkat.cikkat)"),
               QStringLiteral("WHERE (cikkszam.torolve='N')"),
               QStringLiteral("ORDER BY cikkszam.cikkszam;")};
    // This field is what currentKeyValue and keyAt deliver, so every UPDATE by cikkazon and every
    // reopening on a row relies on it.
    d.keyField = QStringLiteral("cikkazon");
    d.sortField = QStringLiteral("cikkszam");
    d.describedColumnsOnly = true;
    // One entry for each of the nine columns described in the constructor, matched by position.
    // The first six add up to 100; the last three belong to the flag columns.
    d.widths = QStringLiteral("15;30;20;15;10;10;f72;f72;f72");
    d.selectSearchOnFocus = true;
    d.lowerTypedKey = true;
    return d;
}

QTableView* SidePanelGrid(QWidget* owner, QSqlQueryModel* model, const char* name)
{
    return NewListGrid(owner, model, QLatin1String(name));
}

} // namespace

// Sends one UPDATE for each id inside a single transaction; an empty list sends none. The new
// price is worked out by the database from the stored price, not from the value shown in the list.
void ChangeItemPrices(const QList<qint64>& items, PriceChange change, double value)
{
    // The decimal point is fixed because the text goes into SQL, where a comma would separate two
    // expressions.
    const QString v = FloatText(u'.', value);
    // every price or none; run again after a conflict with another station
    RunTransaction([&] {
        for (qint64 id : items) {
            QString set;
            switch (change) {
            case PriceChange::Set:
                set = QStringLiteral("ar=") + v;
                break;
            case PriceChange::AddAmount:
                // A negative value gives "ar + -50", which is valid SQL and lowers the price.
                set = QStringLiteral("ar = ar + ") + v;
                break;
            case PriceChange::AddPercent:
                // The result is rounded to a whole number, unlike in the other two cases. With 10
                // an item at 199 becomes 199 * 1.1 = 218.9, stored as 219; with -10 it becomes
                // 179.1, stored as 179.
                set = QStringLiteral("ar=ROUND(ar*(1 + (") + v + QStringLiteral(" / 100)))");
                break;
            }
            ExecSql(QStringLiteral("UPDATE cikkszam SET ") + set + QStringLiteral(" WHERE cikkazon=") + PriceNum(id)
                    + QStringLiteral(";"));
        }
    });
}

// One set of callbacks for the whole program, created at the first call and handed out by
// reference so that callers can fill it in. Set importItems and showGarnishes before a price list
// is built, because its constructor enables their actions by looking at them once.
PriceListWindows& PriceListOuterWindows()
{
    static PriceListWindows windows;
    return windows;
}

void PrintPriceList()
{
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrArlista"), QStringLiteral("Árlista"), false);
    SetReportColumns(report, {{QStringLiteral("Kód / Tétel"), QStringLiteral("cikkszam"), 3},
                              {QStringLiteral("Ár"), QStringLiteral("ar"), 1.2, Qt::AlignRight, QStringLiteral("### ### ##0")}});
    AddReportSecondLine(report, {{QString(), QStringLiteral("cikkszam_nev"), 4.2}});
    AddReportGroup(report, QStringLiteral("cikkat_nev"));
    MemTable rows;
    // The report keeps only the address of rows, so the table has to live until LaunchReport
    // returns.
    report.data = &rows;
    ReportLaunch launch;
    // The columns, the second line and the group above name their fields as text, so the result of
    // this procedure has to carry cikkszam, ar, cikkszam_nev and cikkat_nev.
    launch.sql = QStringLiteral("CALL sp_arlista();");
    launch.translate = true;
    LaunchReport(report, rows, launch);
}

void PrintCostCalculation()
{
    // Checked first, so that without the right nothing is queried or laid out.
    if (!CurrentSession().rights.nyomtathat) {
        ShowErrorTr(kNoRightText);
        return;
    }
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("QrBekerules"), QStringLiteral("Bekerülés számítás"), false);
    SetReportColumns(report, {{QStringLiteral("Tétel"), QStringLiteral("cikkszam_nev"), 3},
                              {QStringLiteral("Ár"), QStringLiteral("ar"), 1.2, Qt::AlignRight, QStringLiteral("### ### ##0")},
                              {QStringLiteral("Bekerülés"), QStringLiteral("bekerules"), 1.2, Qt::AlignRight,
                               QStringLiteral("### ### ##0")},
                              {QStringLiteral("%"), QStringLiteral("arres"), 0.8, Qt::AlignRight, QStringLiteral("##0.0")}});
    AddReportGroup(report, QStringLiteral("kategoria"));
    MemTable rows;
    report.data = &rows;
    ReportLaunch launch;
    // The result has to supply the fields named above, the grouping field kategoria among them.
    launch.sql = QStringLiteral("CALL sp_bekerules();");
    launch.translate = true;
    LaunchReport(report, rows, launch);
}

// Builds everything in dependency order: columns of the main list, side panels, commands, then the
// menus that need the commands' buttons, and the query last.
Tfrm_TorzsCikkszam::Tfrm_TorzsCikkszam(qint64 initialItem, bool pickMode, QWidget* parent)
    : ListWindow(PriceListDeclaration(), parent, new PriceListModel), m_pickMode(pickMode)
{
    // The three lists run in parallel with the declaration's widths, so a new column needs an
    // entry at the same position in each. Index 3, for example, joins the field ar with the title
    // "Ár" and the width 15. A missing width falls back to an empty string, but a missing title
    // would be read out of range.
    const QStringList fields = {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("cikkat_nev"),
                                QStringLiteral("ar"), QStringLiteral("afakulcs"), QStringLiteral("afakulcs2"),
                                QStringLiteral("vankedv"), QStringLiteral("vanszerviz"), QStringLiteral("aktiv")};
    const QStringList titles = {QStringLiteral("Kód"), QStringLiteral("Megnevezés"), QStringLiteral("Kategória"),
                                QStringLiteral("Ár"), QStringLiteral("Áfa helyben"), QStringLiteral("Áfa elvitel"),
                                QStringLiteral("Kedvezmény?"), QStringLiteral("Szervizdíj?"), QStringLiteral("Rendelhető?")};
    const QStringList widths = declaration().widths.split(QLatin1Char(';'));
    QHash<QString, ListQueryModel::FieldColumn> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields[i], {titles[i], widths.value(i),
                                   fields[i] == QLatin1String("ar") ? QStringLiteral("### ### ##0") : QString()});
    model()->setFieldColumns(columns);
    model()->setFlagFields({QStringLiteral("kellar"), QStringLiteral("aktiv"), QStringLiteral("vankedv"),
                            QStringLiteral("vanszerviz")});

    auto* recept = new ListQueryModel(this);
    recept->setFieldColumns({{QStringLiteral("gyujto_kod"), {QStringLiteral("Kód"), QStringLiteral("25"), QString()}},
                             {QStringLiteral("gyujto_nev"), {QStringLiteral("Alapanyag"), QStringLiteral("50"), QString()}},
                             {QStringLiteral("db"), {QStringLiteral("Mennyiség"), QStringLiteral("25"),
                                                     QStringLiteral("### ### ##0.000")}}});
    m_recept = recept;
    // These two are plain query models without column descriptions; readSidePanels hides their
    // surplus columns and sets the garnish heading after each query.
    m_koret = new QSqlQueryModel(this);
    m_komponens = new QSqlQueryModel(this);
    gridRecept = SidePanelGrid(this, m_recept, "gridRecept");
    gridKoret = SidePanelGrid(this, m_koret, "gridKoret");
    gridKomponens = SidePanelGrid(this, m_komponens, "gridKomponens");
    lTetel = new QLabel(this);
    lTetel->setObjectName(QStringLiteral("lTetel"));
    lBekerules = new QLabel(this);
    lBekerules->setObjectName(QStringLiteral("lBekerules"));

    auto* side = new QWidget(this);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(new QLabel(QStringLiteral("Receptúra"), side));
    sv->addWidget(gridRecept, 2);
    auto* sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("Tételek száma"), side));
    sums->addWidget(lTetel);
    sums->addWidget(new QLabel(QStringLiteral("Számított bekerülés"), side));
    sums->addWidget(lBekerules);
    sv->addLayout(sums);
    sv->addWidget(new QLabel(QStringLiteral("Köretek"), side));
    sv->addWidget(gridKoret, 1);
    sv->addWidget(new QLabel(QStringLiteral("Komponensek"), side));
    sv->addWidget(gridKomponens, 1);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(grid);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Dragging the splitter resizes the grids but not the window, so resizeEvent does not run and
    // the columns have to be fitted here.
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        list()->fitColumns();
        fitSidePanels();
    });

    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { refresh(currentKeyValue()); }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { newItem(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)}, [this] { editItem(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteItem(); }});
    aKisAdag = addCommand({"aKisAdag", QStringLiteral("Jelenlegiből"), {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert)},
                           [this] { copyItem(); }});
    aKisAdag->setToolTip(QStringLiteral("Új sor jelenlegiből (kis adag)"));
    aRendelheto = addCommand({"aRendelheto", QStringLiteral("Rendelhető"), {QKeySequence(Qt::Key_F9)},
                              [this] { toggleOrderable(); }});
    aKategoria = addCommand({"aKategoria", QStringLiteral("Kategória"), {}, [this] { changeCategory(); }});
    aArModosit = addCommand({"aArModosit", QStringLiteral("Ár módosítása"), {},
                             [this] { changePrice(PriceChange::Set, false); }});
    aArEmel1 = addCommand({"aArEmel1", QStringLiteral("Áremelés - Összeg"), {},
                           [this] { changePrice(PriceChange::AddAmount, false); }, false});
    aArEmel2 = addCommand({"aArEmel2", QStringLiteral("Ár emelés - %"), {},
                           [this] { changePrice(PriceChange::AddPercent, false); }, false});
    aArEmel3 = addCommand({"aArEmel3", QStringLiteral("Ár emelés - Összeg - Mindet"), {},
                           [this] { changePrice(PriceChange::AddAmount, true); }, false});
    aArEmel4 = addCommand({"aArEmel4", QStringLiteral("Ár emelés - % - Mindet"), {},
                           [this] { changePrice(PriceChange::AddPercent, true); }, false});
    aUj2 = addCommand({"aUj2", QStringLiteral("Új alapanyag"), {QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                       [this] { addRecipeRow(); }, false});
    aTorol2 = addCommand({"aTorol2", QStringLiteral("Töröl"), {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete)},
                          [this] { deleteRecipeRow(); }, false});
    aCikk2Gyujto = addCommand({"aCikk2Gyujto", QStringLiteral("Cikk=Gyűjtő"), {QKeySequence(Qt::Key_F3)},
                               [this] { itemIsStockItem(); }, false});
    aCikk2Gyujto->setToolTip(QStringLiteral("Cikk egyenlő a gyűjtővel, pl. üveges üdítők"));
    aUj4 = addCommand({"aUj4", QStringLiteral("Új köret"), {}, [this] { addGarnish(); }, false});
    aUj4m = addCommand({"aUj4m", QStringLiteral("Mindet"), {}, [this] { addAllGarnishes(); }, false});
    aTorol4 = addCommand({"aTorol4", QStringLiteral("Töröl"), {}, [this] { deleteGarnish(); }, false});
    aUj3 = addCommand({"aUj3", QStringLiteral("Új komponens"), {}, [this] { addComponent(); }, false});
    aKompTorol = addCommand({"aKompTorol", QStringLiteral("Komponens törlése"), {}, [this] { deleteComponent(); }, false});
    // The lambda calls importItems without testing it; what prevents a call when it is not set is
    // that the action is disabled below. The list is read again afterwards, on the same item,
    // because the import may have changed any row.
    aImport = addCommand({"aImport", QStringLiteral("Import"), {QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] {
                              PriceListOuterWindows().importItems();
                              refresh(currentKeyValue());
                          }});
    aImport->setEnabled(bool(PriceListOuterWindows().importItems));
    // Disabled below in the same way when showGarnishes is not set. requireCurrent has to come
    // first, since currentId is 0 without a current row.
    aKoretek = addCommand({"aKoretek", QStringLiteral("Köretek"), {}, [this] {
                               if (requireCurrent())
                                   PriceListOuterWindows().showGarnishes(currentId());
                           }, false});
    aKoretek->setEnabled(bool(PriceListOuterWindows().showGarnishes));
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [] { PrintPriceList(); }});
    aBekerules = addCommand({"aBekerules", QStringLiteral("Bekerülés"), {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P)},
                             [] { PrintCostCalculation(); }});
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { accept(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // Outside pick mode the action is both hidden and disabled, because a hidden button alone
    // would not say that there is nothing to accept. accept() checks the mode once more for calls
    // that come another way.
    aElfogad->setVisible(m_pickMode);
    aElfogad->setEnabled(m_pickMode);
    acceptAction = aElfogad;

    // The price actions and the copy in the drop-downs of their buttons.
    auto dropDown = [this](QAction* main, const QList<QAction*>& actions) {
        auto* menu = new QMenu(this);
        menu->addActions(actions);
        // Works only after addCommand has put the main action on the toolbar. An action without a
        // tool button gives a null pointer here and is left without a menu. MenuButtonPopup keeps
        // the click on the button itself for the main action and opens the menu from the arrow
        // only.
        if (auto* b = qobject_cast<QToolButton*>(toolBar->widgetForAction(main))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    dropDown(aArModosit, {aArModosit, aArEmel1, aArEmel2, aArEmel3, aArEmel4});
    dropDown(aUj, {aUj, aKisAdag});

    // A character typed in the recipe starts the search too.
    gridRecept->installEventFilter(this);
    // With this policy a right click shows the grid's own actions as its menu, so the lists given
    // to addActions are the context menus, in that order.
    gridRecept->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridRecept->addActions({aUj2, aTorol2});
    gridKoret->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridKoret->addActions({aUj4, aUj4m, aTorol4, aKoretek});
    gridKomponens->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridKomponens->addActions({aUj3, aKompTorol});
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aUj, aSzerkeszt, aTorol, aKisAdag, aFrissit, aNyomtat, aElfogad, aBezar});
    // A double click does what the window was opened for: it chooses the item in pick mode and
    // edits it otherwise.
    connect(grid, &QTableView::doubleClicked, this, [this] {
        if (m_pickMode)
            aElfogad->trigger();
        else
            aSzerkeszt->trigger();
    });

    Layout layout;
    layout.body = splitter;
    finishLayout(layout);
    // Has to stay last: loading rows can lead to currentRowChanged, which uses the panel models,
    // grids and labels created above. A negative initialItem is passed as an invalid key, meaning
    // that no particular item is asked for.
    openQuery(initialItem >= 0 ? QVariant(initialItem) : QVariant());
}

// No AND is written between the two parts, so the text from SqlLikeFilter has to bring its own.
// cikkat_nev can be searched because the list's query joins the category table.
QString Tfrm_TorzsCikkszam::searchCondition(const QString& text) const
{
    return kPriceBase + SqlLikeFilter(QStringLiteral("cikkszam;cikkszam_nev;cikkat_nev"), text, true);
}

// Each move to another row costs the four statements of the panels.
void Tfrm_TorzsCikkszam::currentRowChanged()
{
    readSidePanels();
}

// Returns the statements in a fixed order that readSidePanels relies on by index: recipe, recipe
// totals, garnishes, components. The first three find the item by its id, the last by its code.
// The totals use the same inner join as the recipe, so they count exactly the rows listed: 0.5 of
// a stock item at 400 and 2 of one at 30 give 2 rows and a cost of 260.
QStringList PriceListSidePanelStatements(qint64 item, const QString& code)
{
    // the recipe's shown columns first, in their order: code, stock item, quantity
    return {QStringLiteral("SELECT gyujto.gyujto_kod, gyujto.gyujto_nev, cikkgyujto.db, cikkgyujto.cikkazon, "
                           "cikkgyujto.gyujto FROM cikkgyujto INNER JOIN gyujto ON (cikkgyujto.gyujto=gyujto.gyujto) "
                           "WHERE cikkgyujto.cikkazon=")
                + PriceNum(item) + QStringLiteral(" ORDER BY 1;"),
            QStringLiteral("SELECT COUNT(cikkgyujto.gyujto) AS tetel, SUM(cikkgyujto.db*gyujto.ar) AS ar "
                           "FROM cikkgyujto INNER JOIN gyujto ON (cikkgyujto.gyujto=gyujto.gyujto) "
                           "WHERE cikkgyujto.cikkazon=")
                + PriceNum(item) + QStringLiteral(";"),
            QStringLiteral("CALL sp_koret(") + PriceNum(item) + QStringLiteral(");"),
            QStringLiteral("SELECT cikkszam_komponens.*, komponens.komponens_nev FROM cikkszam_komponens "
                           "INNER JOIN komponens ON (cikkszam_komponens.komponens=komponens.komponens) "
                           "WHERE cikkszam_komponens.cikkszam=")
                + SqlQuote(code) + QStringLiteral(" ORDER BY komponens.komponens_nev;")};
}

// The panels of the current item, each read by its key (indexed).
void Tfrm_TorzsCikkszam::readSidePanels()
{
    ++m_sideReads;
    // Without a current row the statements still run, with item 0 and an empty code, so the panels
    // are replaced instead of keeping the rows of the item shown before.
    const qint64 id = hasCurrent() ? currentId() : 0;
    const QString code = hasCurrent() ? currentText(QStringLiteral("cikkszam")) : QString();
    const QStringList statements = PriceListSidePanelStatements(id, code);
    ReplaceModelQuery(m_recept, statements.at(0));
    fitSidePanels();
    QSqlQuery sum = RunSql(statements.at(1));
    // An aggregate without GROUP BY returns one row even for an empty recipe. The count is then 0
    // and the sum is null, which is why the value goes through NullToFloat.
    if (sum.next()) {
        lTetel->setText(FormatFloat(QStringLiteral("### ### ##0"), NullToFloat(sum.value(0))).trimmed());
        lBekerules->setText(FormatFloat(QStringLiteral("### ### ##0"), NullToFloat(sum.value(1))).trimmed());
    }
    // The totals are finished with before the next statement goes out, as MySQL can refuse a new
    // command on a connection that still has unread results.
    DrainResults(sum);
    ReplaceModelQuery(m_koret, statements.at(2));
    // Repeated after every query because the columns come from the new result. They are found by
    // name, so the procedure may return them in any order. Hidden columns stay in the model, and
    // deleteGarnish reads koret_cikkazon from there.
    for (int c = 0; c < m_koret->columnCount(); ++c)
        gridKoret->setColumnHidden(c, m_koret->record().fieldName(c) != QLatin1String("cikkszam_nev")
                                          && m_koret->record().fieldName(c) != QLatin1String("ar"));
    // If the field is not in the result, indexOf gives -1 and setHeaderData ignores the call.
    m_koret->setHeaderData(m_koret->record().indexOf(QStringLiteral("cikkszam_nev")), Qt::Horizontal, QStringLiteral("Köret"));
    ReplaceModelQuery(m_komponens, statements.at(3));
    // Only the name is shown; the link's cikkszam_komponens value stays in the model for
    // deleteComponent.
    for (int c = 0; c < m_komponens->columnCount(); ++c)
        gridKomponens->setColumnHidden(c, m_komponens->record().fieldName(c) != QLatin1String("komponens_nev"));
}

void Tfrm_TorzsCikkszam::fitSidePanels()
{
    // The cast relies on the constructor having stored a ListQueryModel in m_recept; a plain query
    // model has no width list.
    ApplyColumnWidths(gridRecept, static_cast<ListQueryModel*>(m_recept)->widthList());
}

void Tfrm_TorzsCikkszam::resizeEvent(QResizeEvent* event)
{
    ListWindow::resizeEvent(event);
    fitSidePanels();
}

// Lets a key typed in the recipe grid go to the search field of the main list. True means the key
// has been used and the grid must not see it; everything else goes on to the base class, which may
// watch widgets of its own.
bool Tfrm_TorzsCikkszam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gridRecept) {
        SearchKeyRules rules;
        // The same setting as in the list's declaration, so that typing works alike in both grids.
        rules.lowerTypedKey = true;
        if (RouteSearchKeys(watched, event, gridRecept, eKeres, rules))
            return true;
    }
    return ListWindow::eventFilter(watched, event);
}

// Enter accepts the item in pick mode and reports the key as handled; otherwise false leaves it to
// the base class.
bool Tfrm_TorzsCikkszam::gridEnter()
{
    if (m_pickMode) {
        aElfogad->trigger();
        return true;
    }
    return false;
}

// Collects the keys of the rows now in the list, top to bottom. A search narrows the result, and
// with it the price changes that apply to all items.
QList<qint64> Tfrm_TorzsCikkszam::listedItems() const
{
    QList<qint64> ids;
    for (int r = 0; r < rowCount(); ++r)
        ids.append(keyAt(r).toLongLong());
    return ids;
}

// An invalid key turns into 0, so callers make sure that there is a current row before using the
// id in a statement.
qint64 Tfrm_TorzsCikkszam::currentId() const
{
    return currentKeyValue().toLongLong();
}

// Shows the refusal itself, so callers only have to return when it gives false.
bool Tfrm_TorzsCikkszam::mayEdit()
{
    if (CurrentSession().rights.torzsszerkeszt)
        return true;
    ShowErrorTr(kNoRightText, this);
    return false;
}

void Tfrm_TorzsCikkszam::refresh(const QVariant& key)
{
    reopen(key);
}

void Tfrm_TorzsCikkszam::newItem()
{
    if (!mayEdit())
        return;
    // The category comes first because the editor is opened with it; a negative answer means that
    // nothing was chosen and no item is started.
    const qint64 category = PickFromCodeTable(0, true, QStringLiteral("cikkat"), true, true, QString(), QVariant(),
                                              QStringLiteral("Kategória"));
    if (category < 0)
        return;
    int navigation = 0;
    // An id of -1 asks for a new item. m_page is a member passed by address, so the value the
    // editor leaves there is handed to its next opening, also from editItem and copyItem. The
    // navigation result is not used for a new item.
    const qint64 id = EditItem(-1, category, &navigation, &m_page);
    if (id >= 0)
        refresh(id);
}

// Keeps reopening the editor for as long as it asks to move to another row; navigation is the
// number of rows to move, and 0 ends the loop.
void Tfrm_TorzsCikkszam::editItem()
{
    if (!mayEdit() || !requireCurrent())
        return;
    // The bound only keeps the loop from running without end; currentId is read anew in each pass,
    // so every opening follows the row selected before it.
    for (int guard = 0; guard < 100000; ++guard) {
        int navigation = 0;
        const qint64 id = EditItem(currentId(), -1, &navigation, &m_page);
        if (id >= 0)
            refresh(id);
        if (navigation == 0)
            return;
        // Counted from the current row after the refresh, since saving may have moved the item in
        // the list. In a list of 10 rows, row 4 with navigation 1 goes to 5, while row 9 would go
        // to 10, which is out of range, so the selection stays and the same item opens again.
        const int row = list()->view()->currentIndex().row() + navigation;
        if (row >= 0 && row < rowCount())
            selectRow(row);
    }
}

// The row is only marked with torolve='I', not removed; the list's condition then leaves it out.
void Tfrm_TorzsCikkszam::deleteItem()
{
    if (!mayEdit() || !requireCurrent())
        return;
    if (!AskToDiscardTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    const qint64 id = currentId();
    // Has to be read before the refresh, while the deleted row is still in the list and has a
    // neighbour.
    const QVariant follower = followerKey();
    LogAction(QStringLiteral("Termék törlés: ") + currentText(QStringLiteral("cikkszam_nev")));
    ExecSql(QStringLiteral("UPDATE cikkszam SET torolve='I' WHERE cikkazon=") + PriceNum(id) + QStringLiteral(";"));
    refresh(follower);
}

void Tfrm_TorzsCikkszam::copyItem()
{
    if (!mayEdit() || !requireCurrent())
        return;
    // The suggestion is either the next automatic code or the code of the current item for the
    // user to alter.
    QString code = Beall().autocikkszam ? NextAutoItemCode() : currentText(QStringLiteral("cikkszam"));
    if (!AskText(QStringLiteral("Új cikkszám"), QStringLiteral("Add meg az új cikkszámot!"), code, 0, 15))
        return;
    ExecSql(QStringLiteral("CALL sp_ujcikkmasikbol(") + PriceNum(currentId()) + QStringLiteral(",") + SqlQuote(code)
            + QStringLiteral(");"));
    const qint64 copy = QueryInt(QStringLiteral("SELECT MAX(cikkazon) FROM cikkszam;"), 0);
    // The copy has to be in the list and current before the editor opens, and is read again if the
    // editor saves. Cancelling the editor does not undo the copy, which the procedure has already
    // written, so the reminder about quantities is shown either way.
    refresh(copy);
    int navigation = 0;
    if (EditItem(copy, -1, &navigation, &m_page) >= 0)
        refresh(copy);
    ShowWarning(Translate(QStringLiteral("Állítsa be a gyujtok mennyiségeit!")), this);
}

void Tfrm_TorzsCikkszam::toggleOrderable()
{
    if (!requireCurrent())
        return;
    // Any value other than 'I' switches to 'I', so an item with an unset flag becomes orderable at
    // the first press.
    const QString now = currentText(QStringLiteral("aktiv")) != QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("N");
    ExecSql(QStringLiteral("UPDATE cikkszam SET aktiv='") + now + QStringLiteral("' WHERE cikkazon=") + PriceNum(currentId())
            + QStringLiteral(";"));
    const int row = list()->view()->currentIndex().row();
    // The key of the following row is taken before the list is reopened, so pressing F9 repeatedly
    // works down the list: from row 3 to row 4, and on the last row it stays where it is.
    const QVariant next = row + 1 < rowCount() ? keyAt(row + 1) : currentKeyValue();
    refresh(next);
}

void Tfrm_TorzsCikkszam::changeCategory()
{
    if (!requireCurrent())
        return;
    // The item's present category is offered as the starting choice; a missing one converts to 0.
    // A negative result is a cancelled choice and leaves the item alone.
    const qint64 category = PickFromCodeTable(currentText(QStringLiteral("cikkat")).toLongLong(), true,
                                              QStringLiteral("cikkat"), true, true, QString(), QVariant(),
                                              QStringLiteral("Kategória"));
    if (category < 0)
        return;
    ExecSql(QStringLiteral("UPDATE cikkszam SET cikkat=") + PriceNum(category) + QStringLiteral(" WHERE cikkazon=")
            + PriceNum(currentId()) + QStringLiteral(";"));
    refresh(currentKeyValue());
}

// Asks for one number and applies it either to the current item or, with all set, to every listed
// item after a second question. Only the single-item case needs a current row.
void Tfrm_TorzsCikkszam::changePrice(PriceChange change, bool all)
{
    if (!all && !requireCurrent())
        return;
    QString label;
    double value = 0;
    switch (change) {
    case PriceChange::Set:
        label = QStringLiteral("Add meg az új árat!");
        // A new price starts from the present one, so confirming without typing keeps it; the two
        // increases start from 0, which likewise changes nothing for an amount.
        value = currentText(QStringLiteral("ar")).toDouble();
        break;
    case PriceChange::AddAmount:
        label = QStringLiteral("Add meg az áremelés értékét (ár csökkentéshez mínusz számot)!");
        break;
    case PriceChange::AddPercent:
        label = QStringLiteral("Add meg az áremelés százalékát (ár csökkentéshez mínusz számot)!");
        break;
    }
    if (!AskNumber(QStringLiteral("Ár megadás"), label, value))
        return;
    if (!all) {
        ChangeItemPrices({currentId()}, change, value);
        refresh(currentKeyValue());
        return;
    }
    // Taken once, before the question, so the number the user confirms is the number of items
    // changed.
    const QList<qint64> items = listedItems();
    const bool yes = AskToDiscardTr(QStringLiteral("Valóban az összes látható termék árát módosítod?\r\n")
                                        + QString::number(items.size()) + QStringLiteral(" termék"),
                                    QStringLiteral("Megerősítés"), this);
    // Afterwards, also after no or a failure, the list shows its first row.
    try {
        if (yes)
            ChangeItemPrices(items, change, value);
    } catch (...) {
        // The list is reset first and the exception then passed on, so the failure still reaches
        // the code that reports errors.
        reopen(QVariant());
        throw;
    }
    reopen(QVariant());
}

void Tfrm_TorzsCikkszam::addRecipeRow()
{
    if (!requireCurrent())
        return;
    // A stock item window supplied from outside is preferred; without one the plain code table is
    // offered. Both report a cancelled choice with a negative value.
    const auto& pickStockItem = PriceListOuterWindows().pickStockItem;
    const qint64 stock = pickStockItem
                             ? pickStockItem(-1, this)
                             : PickFromCodeTable(0, true, QStringLiteral("gyujto"), true, true, QString(), QVariant(),
                                                 QStringLiteral("Gyűjtők - Raktári készletek"));
    if (stock < 0)
        return;
    double quantity = 0;
    if (AskNumber(QStringLiteral("Mennyiség megadás"), QStringLiteral("Add meg a mennyiséget"), quantity,
                  QStringLiteral("### ### ##0.000"))) {
        // INSERT IGNORE passes over a row that would break a unique key instead of failing, so in
        // that case the quantity already stored is kept and the typed one is dropped.
        ExecSql(QStringLiteral("INSERT IGNORE INTO cikkgyujto (cikkazon,gyujto,db) VALUES (") + PriceNum(currentId())
                + QStringLiteral(",") + PriceNum(stock) + QStringLiteral(",") + FloatText(u'.', quantity)
                + QStringLiteral(");"));
    }
    readSidePanels();
}

void Tfrm_TorzsCikkszam::deleteRecipeRow()
{
    // The row is that of the recipe grid, not of the item list, and is -1 when nothing is selected
    // there; the method then ends without a message.
    const int row = gridRecept->currentIndex().row();
    if (!hasCurrent() || row < 0)
        return;
    // gyujto is not a shown column, but the recipe statement selects it, so the model's record
    // still holds it. Item and stock item together name the row to delete.
    if (AskToDiscardTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        ExecSql(QStringLiteral("DELETE FROM cikkgyujto WHERE (cikkazon=") + PriceNum(currentId())
                + QStringLiteral(") AND (gyujto=") + PriceNum(m_recept->record(row).value(QStringLiteral("gyujto")).toLongLong())
                + QStringLiteral(");"));
    readSidePanels();
}

void Tfrm_TorzsCikkszam::itemIsStockItem()
{
    if (!requireCurrent())
        return;
    // Looks for a stock item that already has this item's code. If one is found, its name is shown
    // and the procedure is not called.
    const QString name = QueryStr(QStringLiteral("SELECT gyujto_nev FROM gyujto WHERE gyujto_kod = ")
                                      + SqlQuote(currentText(QStringLiteral("cikkszam"))) + QStringLiteral(";"),
                                  QString());
    if (!name.isEmpty()) {
        ShowErrorTr(QStringLiteral("Ez a gyűjtő már létezik: ") + name, this);
        return;
    }
    ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(") + PriceNum(currentId()) + QStringLiteral(");"));
    // The procedure changes the recipe behind the window, so the panels are read before success is
    // announced.
    readSidePanels();
    ShowInfoTr(QStringLiteral("Gyűjtő felvéve, beállítva."), this);
}

void Tfrm_TorzsCikkszam::addGarnish()
{
    if (!requireCurrent())
        return;
    QString code;
    PickedItem garnish;
    if (!PickOrderItem(code, &garnish))
        return;
    // The link stores both id and code for the item and for the garnish. A pair that would break a
    // unique key is passed over without an error.
    ExecSql(QStringLiteral("INSERT IGNORE INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES (")
            + PriceNum(currentId()) + QStringLiteral(", ") + SqlQuote(currentText(QStringLiteral("cikkszam")))
            + QStringLiteral(",") + PriceNum(garnish.id) + QStringLiteral(", ") + SqlQuote(garnish.code) + QStringLiteral(");"));
    readSidePanels();
}

void Tfrm_TorzsCikkszam::addAllGarnishes()
{
    if (!requireCurrent())
        return;
    // One INSERT ... SELECT links every garnish item that is not deleted, whether or not the list
    // shows it at the moment. IGNORE skips links that would break a unique key, so the rest are
    // still added.
    ExecSql(QStringLiteral("INSERT IGNORE INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) SELECT ")
            + PriceNum(currentId()) + QStringLiteral(", ") + SqlQuote(currentText(QStringLiteral("cikkszam")))
            + QStringLiteral(", cikkazon, cikkszam FROM cikkszam WHERE (cikkszam.ezkoret = 'I') AND (cikkszam.torolve = 'N');"));
    readSidePanels();
}

void Tfrm_TorzsCikkszam::deleteGarnish()
{
    const int row = gridKoret->currentIndex().row();
    if (!hasCurrent() || row < 0)
        return;
    // koret_cikkazon is hidden in the grid but has to be in the result of sp_koret. Without it the
    // value would convert to 0 and the statement would look for garnish 0.
    ExecSql(QStringLiteral("DELETE FROM cikkszam_koret WHERE (cikkazon=") + PriceNum(currentId())
            + QStringLiteral(") AND (koret_cikkazon=")
            + PriceNum(m_koret->record(row).value(QStringLiteral("koret_cikkazon")).toLongLong()) + QStringLiteral(");"));
    readSidePanels();
}

void Tfrm_TorzsCikkszam::addComponent()
{
    if (!requireCurrent())
        return;
    const qint64 component = PickFromCodeTable(0, true, QStringLiteral("komponens"), false, false, QString(), QVariant(),
                                               QStringLiteral("Komponens"));
    if (component < 0)
        return;
    // Components hang on the item's code, not its id, matching the condition in
    // PriceListSidePanelStatements. This is a plain INSERT, so a row the table refuses is an error
    // here and not skipped.
    ExecSql(QStringLiteral("INSERT INTO cikkszam_komponens (cikkszam, komponens) VALUES (")
            + SqlQuote(currentText(QStringLiteral("cikkszam"))) + QStringLiteral(",") + PriceNum(component)
            + QStringLiteral(");"));
    readSidePanels();
}

void Tfrm_TorzsCikkszam::deleteComponent()
{
    const int row = gridKomponens->currentIndex().row();
    if (!hasCurrent() || row < 0)
        return;
    // The column has the same name as its table. Its value comes with the hidden columns of the
    // component statement and identifies the link without the item or the component.
    ExecSql(QStringLiteral("DELETE FROM cikkszam_komponens WHERE cikkszam_komponens=")
            + PriceNum(m_komponens->record(row).value(QStringLiteral("cikkszam_komponens")).toLongLong())
            + QStringLiteral(";"));
    readSidePanels();
}

// Stands in for QDialog::accept, so nothing can close the window as accepted outside pick mode or
// without a current row. The details are copied into members first because the caller reads them
// after the window has closed.
void Tfrm_TorzsCikkszam::accept()
{
    if (!m_pickMode || !requireCurrent())
        return;
    m_chosen = currentId();
    m_chosenDetails.code = currentText(QStringLiteral("cikkszam"));
    m_chosenDetails.name = currentText(QStringLiteral("cikkszam_nev"));
    m_chosenDetails.price = currentText(QStringLiteral("ar")).toDouble();
    m_chosenDetails.askPrice = currentText(QStringLiteral("kellar")) == QLatin1String("I");
    // The qualified name is needed; a bare accept() would call this method again without end.
    QDialog::accept();
}

// Runs the window modally. The result of exec is not looked at: after a cancel the members still
// hold the values they started with, and those are returned. chosen may be null when the caller
// wants only the id.
qint64 ShowItemList(qint64 initialItem, bool pickMode, ListedItem* chosen)
{
    Tfrm_TorzsCikkszam window(initialItem, pickMode);
    window.exec();
    if (chosen)
        *chosen = window.chosenDetails();
    return window.chosenItem();
}
