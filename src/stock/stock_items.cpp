/*
 * Maintains the stock items: a list with the quantities per warehouse below it, and a dialog that
 * creates or edits one item. The list reads vw_gyujto, and a change of row refills the lower grid
 * from keszlet. Editing runs through EditStockItem(), whose returned key tells the list which row
 * to reopen on; the totals in the status bar are then counted again. Deleting only sets torolve,
 * so the list query, the search and the totals each filter on 'N'. The rules for colours, required
 * fields and new codes are free functions that need no window.
 */
#include "stock/stock_items.h"

#include "catalogue/item_editor.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "stock/stock_card.h"
#include "stock/stock_columns.h"
#include "stock/stock_count.h"
#include "stock/stock_ledger.h"
#include "stock/stock_reports.h"
#include "stock/warehouses.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Has to match the WHERE of the list's own query, because searchCondition() builds on it and would
// otherwise list deleted items.
const QString kStockItemBase = QStringLiteral("(torolve = 'N')");
const QString kNotGiven = QStringLiteral("<nincs megadva>");
const QString kBadStockItemInput = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");

// The list's rows: coloured by tracking and stock level.
class StockItemModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    // Each cell works out its colour from three fields of its whole row, found by name rather than
    // by position. Other roles, and rows whose level calls for no colour, fall through to the base
    // model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The first shown column (the code) keeps the grid's own colours.
        if (role == Qt::BackgroundRole && index.column() != sourceColumn(QStringLiteral("gyujto_kod"))) {
            const auto value = [&](const char* field) { return valueAt(index.row(), sourceColumn(QLatin1String(field))); };
            const QColor colour = StockItemRowColour(NullToStr(value("kelldb")), NullToFloat(value("db")),
                                                     NullToFloat(value("minkeszlet")));
            if (colour.isValid())
                return colour;
        }
        return ListQueryModel::data(index, role);
    }
};

ListWindow::Declaration StockItemDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_TorzsGyujto");
    d.title = QStringLiteral("Gyűjtők - Raktári készletek");
    d.caption = d.title;
    d.size = QSize(900, 600);
    d.query = {QStringLiteral("SELECT * FROM vw_gyujto"), QStringLiteral("WHERE torolve = 'N'"),
               QStringLiteral("ORDER BY gyujto_kod;")};
    d.keyField = QStringLiteral("gyujto");
    d.sortField = QStringLiteral("gyujto_kod");
    d.describedColumnsOnly = true;
    // The tracking flag is a narrow tick column after the seven text and number columns.
    d.widths = QStringLiteral("10;25;15;15;15;10;10;f60");
    d.fitColumns = FitStockColumns;
    d.highlightColumn = -1;   // the sort column, the code at first
    d.selectSearchOnFocus = true;
    d.lowerTypedKey = true;
    return d;
}

QString StockNum(qint64 n)
{
    return QString::number(n);
}

// A maxLength of 0 keeps QLineEdit's own limit.
QLineEdit* StockItemEdit(QWidget* owner, const char* name, int maxLength = 0)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// NULL becomes empty text rather than 0. For the price this makes a round trip: save() turns the
// empty box into NULL again, so an unknown price does not become a free item.
QString StockNumberText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return FloatText(u'.', value.toDouble());
}

// Relies on the naming rule that a code table, its key column and the stem of its name column are
// the same word: table mert with key 3 gives SELECT mert_nev FROM mert WHERE mert=3;. The table
// name goes into the statement unquoted, so pass only names fixed in the code.
QString StockItemCodeName(const QString& table, const QVariant& key)
{
    if (key.isNull() || !key.isValid())
        return kNotGiven;
    return QueryStr(QStringLiteral("SELECT ") + table + QStringLiteral("_nev FROM ") + table + QStringLiteral(" WHERE ")
                        + table + QStringLiteral("=") + StockNum(key.toLongLong()) + QStringLiteral(";"),
                    kNotGiven);
}

} // namespace

// --- Rules ---------------------------------------------------------------------------

QColor StockItemRowColour(const QString& kelldb, double db, double minkeszlet)
{
    // Tested first, so an item without stock tracking has the same colour whatever its quantity,
    // even a negative one.
    if (kelldb == QLatin1String("N"))
        return QColor(196, 224, 255);
    // The later test wins. With a minimum of 1, a stock of 0.5 is green, a stock of -2 is first
    // green and then pink, and a stock of exactly 1 leaves the colour invalid, which
    // StockItemModel::data() takes as no colour of its own.
    QColor colour;
    if (db < minkeszlet)
        colour = QColor(193, 255, 224);
    if (db < 0)
        colour = QColor(255, 221, 221);
    return colour;
}

// Counts the whole table, not the rows a search has left in the list. SUM skips items whose price
// or quantity is NULL, so they are in the count but add nothing to the value.
QString StockItemTotalsText()
{
    const double count = QueryFloat(QStringLiteral("SELECT COUNT(*) FROM gyujto WHERE torolve='N';"), 0);
    const double value = QueryFloat(QStringLiteral("SELECT SUM(ar*db) FROM gyujto WHERE torolve='N';"), 0);
    return Translate(QStringLiteral("Összesen ")) + FormatFloat(kMoneyPicture, count).trimmed()
           + Translate(QStringLiteral(" tétel. Teljes érték: ")) + FormatFloat(kMoneyPicture, value).trimmed();
}

// With automatic codes switched off the result is empty, and the user has to type one because
// save() refuses an empty code.
QString NewStockItemCode()
{
    if (!Beall().autogyujtokod)
        return QString();
    return NextAutoCode(QStringLiteral("gyujto"), QStringLiteral("gyujto_kod"), Beall().autogyujtokodhossz);
}

// Returns the first refusal, or empty text when both are given; blanks alone count as missing. The
// code is checked before the name, and save() depends on that order when it decides which box gets
// the focus.
QString StockItemRefusal(const QString& code, const QString& name)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("Gyűjtő kódjának megadása kötelező.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Gyűjtő nevének megadása kötelező.");
    return QString();
}

// --- The list ----------------------------------------------------------------------------

Tfrm_TorzsGyujto::Tfrm_TorzsGyujto(qint64 current, bool pickMode, QWidget* parent)
    : ListWindow(StockItemDeclaration(), parent, new StockItemModel), m_pickMode(pickMode)
{
    // The fields, titles and declared widths are matched by position: db is the sixth, so it takes
    // "Készlet" and width 10, and kelldb as the eighth takes f60. A new field needs its entry in
    // all three; a missing title would be read past the end of the list.
    const QStringList fields = {QStringLiteral("gyujto_kod"), QStringLiteral("gyujto_nev"), QStringLiteral("kategoria_nev"),
                                QStringLiteral("mert_nev"),   QStringLiteral("szavatossag"), QStringLiteral("db"),
                                QStringLiteral("ar"),         QStringLiteral("kelldb")};
    const QStringList titles = {QStringLiteral("Kód"),        QStringLiteral("Megnevezés"), QStringLiteral("Kategória"),
                                QStringLiteral("Mért.egys."), QStringLiteral("Szavatosság"), QStringLiteral("Készlet"),
                                QStringLiteral("Besz.ár"),    QStringLiteral("Klt.köv?")};
    const QStringList widths = declaration().widths.split(QLatin1Char(';'));
    QHash<QString, ListQueryModel::FieldColumn> columns;
    for (int i = 0; i < fields.size(); ++i) {
        const bool number = fields[i] == QLatin1String("db") || fields[i] == QLatin1String("ar");
        columns.insert(fields[i], {titles[i], widths.value(i), number ? QStringLiteral("### ### ##0.00") : QString()});
    }
    model()->setFieldColumns(columns);
    model()->setFlagFields({QStringLiteral("kelldb")});

    auto* keszlet = new ListQueryModel(this);
    keszlet->setFieldColumns({{QStringLiteral("raktar"), {QStringLiteral("Azonosító"), QStringLiteral("10"), QString()}},
                              {QStringLiteral("raktar_nev"), {QStringLiteral("Raktár (üzlet)"), QStringLiteral("33"), QString()}},
                              {QStringLiteral("db"), {QStringLiteral("Készlet"), QStringLiteral("15"),
                                                      QStringLiteral("### ### ##0.00")}}});
    m_keszlet = keszlet;
    gridKeszlet = NewListGrid(this, m_keszlet, QStringLiteral("gridKeszlet"));
    ArrangeStockColumns(gridKeszlet, keszlet,
                        {QStringLiteral("raktar"), QStringLiteral("raktar_nev"), QStringLiteral("db")});

    auto* panel = new QWidget(this);
    auto* pv = new QVBoxLayout(panel);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* cKeszlet = new QLabel(QStringLiteral("Készletek"), panel);
    cKeszlet->setObjectName(QStringLiteral("cKeszlet"));
    pv->addWidget(cKeszlet);
    pv->addWidget(gridKeszlet, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(grid);
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    connect(splitter, &QSplitter::splitterMoved, this, [this] { FitStockColumns(gridKeszlet); });

    lOsszesen = new QLabel(this);
    lOsszesen->setObjectName(QStringLiteral("lOsszesen"));
    statusBar->addPermanentWidget(lOsszesen);

    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)}, [this] {
                               refresh(currentKeyValue());
                               showTotals();
                           }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { editItem(true); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)},
                             [this] { editItem(false); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteItem(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { PrintStockItemsReport(this); }});
    aLeltar = addCommand({"aLeltar", QStringLiteral("Leltár"), {}, [this] { stockCount(); }});
    aLeltar->setToolTip(QStringLiteral("Készletek közvetlen módosítása"));
    aKarton = addCommand({"aKarton", QStringLiteral("Cikk karton"), {QKeySequence(Qt::Key_F8)}, [this] { stockCard(); }});
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { choose(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    setUpPickMode(aElfogad, aSzerkeszt, m_pickMode);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aUj, aSzerkeszt, aTorol, aFrissit, aKarton, aNyomtat, aElfogad, aBezar});

    Layout layout;
    layout.body = splitter;
    finishLayout(layout);
    // Opened only after the lower grid exists, because currentRowChanged() uses m_keszlet and
    // gridKeszlet. A negative current asks for no particular row.
    openQuery(current >= 0 ? QVariant(current) : QVariant());
    ArrangeStockColumns(grid, model(), fields);
    showTotals();
}

// Returns -1 when no row is current, the same value that stands for "no item" in the entry
// functions.
qint64 Tfrm_TorzsGyujto::currentId() const
{
    return hasCurrent() ? currentKeyValue().toLongLong() : -1;
}

// The text is read with a decimal point, and 0 is the fallback passed for text that gives no
// number.
double Tfrm_TorzsGyujto::currentPrice() const
{
    return TextToFloat(currentText(QStringLiteral("ar")), 0, u'.');
}

QString Tfrm_TorzsGyujto::searchCondition(const QString& text) const
{
    return kStockItemBase + SqlLikeFilter(QStringLiteral("gyujto_kod;gyujto_nev;kategoria_nev"), text, true);
}

// Without a current row the query asks for item -1, which empties the lower grid instead of
// leaving the stock of the previous item on show.
void Tfrm_TorzsGyujto::currentRowChanged()
{
    const qint64 id = hasCurrent() ? currentId() : -1;
    ReplaceModelQuery(m_keszlet, QStringLiteral("SELECT\n  keszlet.*,\n  raktar.raktar_nev\nFROM keszlet\n"
                                                "  JOIN raktar ON (keszlet.raktar = raktar.raktar)\n"
                                                "WHERE keszlet.gyujto = ")
                                     + StockNum(id) + QStringLiteral("\nORDER BY keszlet.raktar;"));
    FitStockColumns(gridKeszlet);
}

// The lower grid is created by this class, so its columns are refitted here after the base class
// has handled the resize.
void Tfrm_TorzsGyujto::resizeEvent(QResizeEvent* event)
{
    ListWindow::resizeEvent(event);
    FitStockColumns(gridKeszlet);
}

// Outside pick mode Enter is reported as not handled; in pick mode it acts as aElfogad.
bool Tfrm_TorzsGyujto::gridEnter()
{
    if (!m_pickMode)
        return false;
    aElfogad->trigger();
    return true;
}

// Shows the refusal itself, so callers just return on false.
bool Tfrm_TorzsGyujto::mayEdit()
{
    if (CurrentSession().rights.torzsszerkeszt)
        return true;
    ShowErrorTr(kNoRightText, this);
    return false;
}

void Tfrm_TorzsGyujto::refresh(const QVariant& key)
{
    reopen(key);
}

void Tfrm_TorzsGyujto::showTotals()
{
    lOsszesen->setText(StockItemTotalsText());
}

// The right is checked before the row, so a user without it gets that message even on an empty
// list. A new item needs no current row.
void Tfrm_TorzsGyujto::editItem(bool newItem)
{
    if (!mayEdit())
        return;
    if (!newItem && !requireCurrent())
        return;
    // -1 has a meaning in both directions: passed in, it asks for a new item; returned, it says
    // that nothing was saved, and the list is left as it is.
    const qint64 saved = EditStockItem(newItem ? -1 : currentId(), this);
    if (saved < 0)
        return;
    // A new or renamed item may not match the text being searched for, so the list reopens without
    // the search to be able to show it.
    reopenWithoutSearch(saved);
    showTotals();
}

// The row is only marked with torolve 'I' and stays in the table, so records that refer to its key
// can still find it.
void Tfrm_TorzsGyujto::deleteItem()
{
    if (!mayEdit() || !requireCurrent())
        return;
    if (!AskYesNoTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    const qint64 id = currentId();
    // Must be asked for while the deleted row is still in the list; after the reopening its
    // neighbours could no longer be told from it.
    const QVariant follower = followerKey();
    ExecSql(QStringLiteral("UPDATE gyujto SET torolve='I' WHERE gyujto=") + StockNum(id) + QStringLiteral(";"));
    reopenWithoutSearch(follower);
    showTotals();
}

// Counting has its own right, leltarozhat, and does not depend on the one that mayEdit() checks.
// The list and totals are read again after the count window whatever was done in it.
void Tfrm_TorzsGyujto::stockCount()
{
    if (!CurrentSession().rights.leltarozhat) {
        ShowErrorTr(kNoRightText, this);
        return;
    }
    const int warehouse = PickWarehouse(-1, true, true, QString(), nullptr, this);
    if (warehouse < 0)
        return;
    ShowStockCount(warehouse, this);
    refresh(currentKeyValue());
    showTotals();
}

void Tfrm_TorzsGyujto::stockCard()
{
    if (!requireCurrent())
        return;
    // A cancelled choice still opens the card, empty.
    const int warehouse = PickWarehouse(-1, true, true, QString(), nullptr, this);
    ShowStockCard(currentId(), warehouse, this);
}

// Nothing is copied here: ShowStockItems() reads the current row from the window after exec() has
// returned. Outside pick mode the action does nothing.
void Tfrm_TorzsGyujto::choose()
{
    if (!m_pickMode || !requireCurrent(kNoChosenRowText))
        return;
    accept();
}

// QDialog's accept() and reject() both end in done(), so overriding this one method covers
// choosing as well as closing.
void Tfrm_TorzsGyujto::done(int result)
{
    // New stock items get their stock rows when the list closes.
    RunAction(objectName(), QStringLiteral("FormClose"), [] { FillStockRows(); });
    ListWindow::done(result);
}

// --- The editor ------------------------------------------------------------------------------

Tfrm_TorzsGyujto_Szerkeszt::Tfrm_TorzsGyujto_Szerkeszt(qint64 id, QWidget* parent) : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("frm_TorzsGyujto_Szerkeszt"));
    setWindowTitle(QStringLiteral("Gyűjtő"));
    eKod = StockItemEdit(this, "eKod", 15);
    eNev = StockItemEdit(this, "eNev", 42);
    eKategoriaKod = StockItemEdit(this, "eKategoriaKod");
    eMertKod = StockItemEdit(this, "eMertKod");
    // These boxes only display the keys. The values that get saved are the members kategoria and
    // mert, so changing a box alone changes nothing in the database.
    for (QLineEdit* key : {eKategoriaKod, eMertKod}) {
        key->setReadOnly(true);
        key->setFocusPolicy(Qt::NoFocus);
        key->setMaximumWidth(60);
    }
    eKategoria = StockItemEdit(this, "eKategoria");
    eKategoria->setReadOnly(true);
    eKategoria->setFocusPolicy(Qt::NoFocus);
    bKategoria = new QPushButton(QStringLiteral("..."), this);
    bKategoria->setObjectName(QStringLiteral("bKategoria"));
    eMert = StockItemEdit(this, "eMert");
    eMert->setReadOnly(true);
    eMert->setFocusPolicy(Qt::NoFocus);
    bMert = new QPushButton(QStringLiteral("..."), this);
    bMert->setObjectName(QStringLiteral("bMert"));
    eMinKeszlet = StockItemEdit(this, "eMinKeszlet", 20);
    eAfakulcs = StockItemEdit(this, "eAfakulcs", 10);
    eAr = StockItemEdit(this, "eAr", 20);
    eSzavatossag = StockItemEdit(this, "eSzavatossag", 25);
    cbKelldb = new QCheckBox(QStringLiteral("Készlet követés"), this);
    cbKelldb->setObjectName(QStringLiteral("cbKelldb"));
    eDb = StockItemEdit(this, "eDb");
    eDb->setReadOnly(true);
    eDb->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
    // instead of bOk.
    for (QPushButton* b : {bKategoria, bMert})
        b->setAutoDefault(false);

    // The row layout is created without a parent; the form takes ownership of it in addRow().
    auto pickRow = [](QLineEdit* key, QLineEdit* box, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(key);
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Gyűjtő kód"), eKod);
    form->addRow(QStringLiteral("Megnevezés"), eNev);
    form->addRow(QStringLiteral("Kategória"), pickRow(eKategoriaKod, eKategoria, bKategoria));
    form->addRow(QStringLiteral("Mértékegység"), pickRow(eMertKod, eMert, bMert));
    form->addRow(QStringLiteral("Minimum készlet"), eMinKeszlet);
    form->addRow(QStringLiteral("Áfakulcs"), eAfakulcs);
    form->addRow(QStringLiteral("Besz.ár"), eAr);
    form->addRow(QStringLiteral("Szavatosság"), eSzavatossag);
    form->addRow(QString(), cbKelldb);
    form->addRow(QStringLiteral("Jelenlegi készlet"), eDb);
    QHBoxLayout* buttons = NewOkCancelRow(this, bOk, bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    if (id >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, db, kelldb, ar, "
                                              "minkeszlet, szavatossag FROM gyujto WHERE gyujto = ?"),
                               {id});
        // False when the item is no longer in the table. The boxes then stay empty, and
        // EditStockItem() reports it instead of opening the dialog.
        m_loaded = q.next();
        if (m_loaded) {
            eKod->setText(q.value(0).toString());
            eNev->setText(q.value(1).toString());
            kategoria = q.value(2);
            mert = q.value(3);
            eAfakulcs->setText(StockNumberText(q.value(4)));
            eDb->setText(StockNumberText(q.value(5)));
            // Only 'N' means untracked, as in StockItemRowColour(); NULL or any other value ticks
            // the box, and the next save writes it as 'I'.
            cbKelldb->setChecked(q.value(6).toString() != QLatin1String("N"));
            eAr->setText(StockNumberText(q.value(7)));
            eMinKeszlet->setText(StockNumberText(q.value(8)));
            eSzavatossag->setText(q.value(9).toString());
        }
        DrainResults(q);
    } else {
        // A new item starts tracked, with a minimum of 1 and the default category, unit and tax
        // rate. The price is left empty and is saved as NULL unless one is typed.
        const TBeall& b = Beall();
        eKod->setText(NewStockItemCode());
        kategoria = b.defkategoria;
        mert = b.defgymert;
        eAfakulcs->setText(FloatText(u'.', b.afa1));
        eDb->setText(QStringLiteral("0"));
        cbKelldb->setChecked(true);
        eMinKeszlet->setText(QStringLiteral("1"));
    }
    showNames();

    // The code is kept in capitals as it is typed.
    connect(eKod, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText() moves the cursor to the end, so its place is kept: an x typed between A and B
        // leaves it at 2, and without this it would jump to 3. The call does not come back into
        // this handler, because textEdited is sent for the user's edits only.
        const int cursor = eKod->cursorPosition();
        eKod->setText(upper);
        eKod->setCursorPosition(cursor);
    });
    eNev->installEventFilter(this);
    connect(bKategoria, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bKategoria"), [this] {
            // A NULL category is passed as -1, and a negative answer keeps the previous one. The
            // focus moves on to the next button in either case.
            const qint64 k = PickFromCodeTable(kategoria.isNull() ? -1 : kategoria.toLongLong(), true,
                                               QStringLiteral("kategoria"), false, false, QString(), QVariant(),
                                               QStringLiteral("Kategória"));
            if (k >= 0) {
                kategoria = k;
                showNames();
            }
            bMert->setFocus();
        });
    });
    connect(bMert, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bMert"), [this] {
            const qint64 k = PickFromCodeTable(mert.isNull() ? -1 : mert.toLongLong(), true, QStringLiteral("mert"), true,
                                               false, QString(), QVariant(), QStringLiteral("Mértékegység"));
            if (k >= 0) {
                mert = k;
                showNames();
            }
            eMinKeszlet->setFocus();
        });
    });
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });

    setTabOrder(eKod, eNev);
    setTabOrder(eNev, bKategoria);
    setTabOrder(bKategoria, bMert);
    setTabOrder(bMert, eMinKeszlet);
    setTabOrder(eMinKeszlet, eAfakulcs);
    setTabOrder(eAfakulcs, eAr);
    setTabOrder(eAr, eSzavatossag);
    setTabOrder(eSzavatossag, cbKelldb);
    setTabOrder(cbKelldb, bOk);
    setTabOrder(bOk, bMegsem);
    ApplyFormConventions(this, {PlacementKind::Position});
    SetEnterButton(bOk);
}

bool Tfrm_TorzsGyujto_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    // The first character typed into the empty name arrives upper-cased.
    if (watched == eNev && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is not in the list, since it takes part in ordinary typing; shortcuts such as
        // Ctrl+V pass through to the box.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        if (plain && eNev->text().isEmpty() && text.size() == 1 && text.at(0).isPrint()) {
            // Returning true after the insertion stops the box from handling the key as well,
            // which would enter the character twice.
            eNev->insert(UpperFirstKey(eNev->text(), text));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Has to be called after each change of kategoria or mert, since the four boxes do not follow the
// members by themselves. A NULL key shows an empty key box and "<nincs megadva>" as the name.
void Tfrm_TorzsGyujto_Szerkeszt::showNames()
{
    const auto keyText = [](const QVariant& key) { return key.isNull() || !key.isValid() ? QString() : key.toString(); };
    eKategoriaKod->setText(keyText(kategoria));
    eKategoria->setText(StockItemCodeName(QStringLiteral("kategoria"), kategoria));
    eMertKod->setText(keyText(mert));
    eMert->setText(StockItemCodeName(QStringLiteral("mert"), mert));
}

// Checks first, writes next and accepts last, so a refusal at any step leaves the dialog open with
// what the user typed.
void Tfrm_TorzsGyujto_Szerkeszt::save()
{
    const QString refusal = StockItemRefusal(eKod->text(), eNev->text());
    if (!refusal.isEmpty()) {
        ShowErrorTr(refusal, this);
        (eKod->text().trimmed().isEmpty() ? eKod : eNev)->setFocus();
        return;
    }
    // Numbers: an empty price stays empty; the other two are required.
    struct NumberField {
        QLineEdit* edit;
        const char* caption;
        bool required;
    };
    // Filled in the order of the fields array, and write() is given the entries by index: minimum
    // stock, tax rate, price. Reordering one means reordering the other.
    QVariant values[3];
    const NumberField fields[3] = {{eMinKeszlet, "Minimum készlet", true},
                                   {eAfakulcs, "Áfakulcs", true},
                                   {eAr, "Besz.ár", false}};
    for (int i = 0; i < 3; ++i) {
        const QString text = fields[i].edit->text().trimmed();
        if (text.isEmpty() && !fields[i].required) {
            // A null of type Double, so the column is set to NULL and not to 0.
            values[i] = QVariant(QMetaType(QMetaType::Double));
            continue;
        }
        // The loop stops at the first bad field: with a minimum of 5 and a tax rate of "x", the
        // first value is stored, then the message names "Áfakulcs", that box gets the focus and
        // nothing is written.
        const std::optional<double> number = ParseNumberInput(text);
        if (!number) {
            ShowError(Translate(kBadStockItemInput) + Translate(QString::fromUtf8(fields[i].caption)), this);
            fields[i].edit->setFocus();
            return;
        }
        values[i] = *number;
    }
    qint64 id = -1;
    try {
        id = write(values[0].toDouble(), values[1], values[2]);
    } catch (const DbError& e) {
        // A lost connection, or an error that has its own refusal text, is passed on to the
        // RunAction() around the button. Other database errors are shown here as bad input, and
        // the dialog stays open for correction.
        if (IsLostConnection(e) || !RefusalText(e).isEmpty())
            throw;
        ShowError(Translate(kBadStockItemInput) + e.message(), this);
        return;
    }
    m_saved = id;
    accept();
}

// Inserts when m_id is negative, else updates that row, and returns the key either way. The
// quantity shown in eDb is in neither statement, so saving an item never changes its stock.
qint64 Tfrm_TorzsGyujto_Szerkeszt::write(double minkeszlet, const QVariant& afakulcs, const QVariant& ar)
{
    // The order must follow the nine placeholders of both statements; the UPDATE adds the key as a
    // tenth value for its WHERE. A missing category or unit is bound as a null of type Int.
    const QVariantList values = {eKod->text().trimmed().toUpper(),
                                 eNev->text().trimmed(),
                                 kategoria.isNull() ? QVariant(QMetaType(QMetaType::Int)) : kategoria,
                                 mert.isNull() ? QVariant(QMetaType(QMetaType::Int)) : mert,
                                 afakulcs,
                                 QString(cbKelldb->isChecked() ? QStringLiteral("I") : QStringLiteral("N")),
                                 ar,
                                 minkeszlet,
                                 eSzavatossag->text()};
    if (m_id < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO gyujto (gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, "
                                              "kelldb, ar, minkeszlet, szavatossag, torolve) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                               values);
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        // When the driver gives no key, the server is asked. LAST_INSERT_ID() is kept per
        // connection, so an insert from another workstation does not disturb it.
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    ExecBound(QStringLiteral("UPDATE gyujto SET gyujto_kod = ?, gyujto_nev = ?, kategoria = ?, mert = ?, afakulcs = ?, "
                             "kelldb = ?, ar = ?, minkeszlet = ?, szavatossag = ? WHERE gyujto = ?"),
              values + QVariantList{m_id});
    return m_id;
}

// --- Entry functions --------------------------------------------------------------------------

qint64 ShowStockItems(qint64 current, bool pickMode, double* price, QWidget* parent)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsGyujto"), QStringLiteral("ShowStockItems"), [&] {
        Tfrm_TorzsGyujto window(current, pickMode, parent);
        // Outside pick mode the result is -1 however the list was closed, and *price is left
        // untouched.
        if (window.exec() != QDialog::Accepted || !pickMode)
            return;
        result = window.currentId();
        if (price)
            *price = window.currentPrice();
    });
    return result;
}

// A negative id creates an item. The result is the saved key, or -1 when the dialog was cancelled
// or the row was not found.
qint64 EditStockItem(qint64 id, QWidget* parent)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsGyujto_Szerkeszt"), QStringLiteral("EditStockItem"), [&] {
        Tfrm_TorzsGyujto_Szerkeszt editor(id, parent);
        // Checked before exec(), so a row that has vanished gives a message and not an empty form
        // whose UPDATE would match nothing.
        if (!editor.loaded()) {
            ShowErrorTr(kNoRowText, parent);
            return;
        }
        if (editor.exec() == QDialog::Accepted)
            result = editor.savedKey();
    });
    return result;
}
