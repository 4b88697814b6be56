/*
 * Lists stock documents above the lines of the selected one, and creates, edits, books, cancels
 * and prints them. The window's commands pass through plain functions which check the user's
 * rights, build the SQL text and leave the stock movement itself to stored routines. Booking and
 * cancelling read the document's state from the database first, since the list may be out of date,
 * and the list is read again afterwards. The dialogs that ask for warehouse and supplier sit in
 * one shared, replaceable set of functions, so creation does not depend on particular dialogs.
 */
#include "stock/stock_documents.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "stock/stock_items.h"
#include "stock/stock_ledger.h"
#include "stock/stock_reports.h"
#include "stock/warehouses.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used both in the window's declaration and by ShowStockDocuments when it runs the action, so the
// two agree on one name.
const QString kDocListWindow = QStringLiteral("frm_Bevet");
const QString kLastMonth = QStringLiteral("datum > DATE_ADD(CURDATE(), INTERVAL -1 MONTH)");
// Bracketed because searchCondition appends the text filter directly behind it.
const QString kSearchedMonth = QStringLiteral("(datum >= DATE_ADD(CURDATE(), INTERVAL -1 MONTH))");
// Put in the place of the month condition when the filter is off, so the query keeps a WHERE line
// that can be replaced again.
const QString kAllDocuments = QStringLiteral("mozgas > 0");
const QString kAlreadyBooked = QStringLiteral("A bizonylat már könyvelve lett!");
const QString kAlreadyCancelled = QStringLiteral("A bizonylat már sztornózva lett!");

// Plain digits without grouping or quotes, as the SQL texts need. Negative numbers pass unchanged,
// so -1 can stand for "none" in a call.
QString DocNum(qint64 n)
{
    return QString::number(n);
}

// The state of a document as the database has it now.
struct DocumentState {
    // Stays false when no row has the number; the other fields are then empty and must not be
    // judged.
    bool found = false;
    QString kind;
    QString booked;
    QString cancelled;
};

// Reads the three state fields straight from the table and not from the list, whose row may be
// older than a change made at another workstation.
DocumentState ReadDocumentState(int document)
{
    DocumentState s;
    QSqlQuery q = RunSql(QStringLiteral("SELECT prntip, konyvelve, storno FROM mozgas WHERE mozgas=") + DocNum(document)
                         + QStringLiteral(";"));
    if (q.next()) {
        s.found = true;
        s.kind = NullToStr(q.value(0));
        s.booked = NullToStr(q.value(1));
        s.cancelled = NullToStr(q.value(2));
    }
    DrainResults(q);
    return s;
}

// The document rows: colours by state, outside the two first columns.
RowColors StockDocumentModelColours(const ListQueryModel& model, int row)
{
    // Looks the column up by its field name, so the state columns are found although they stand
    // behind the shown ones in the query.
    auto field = [&](const char* name) { return NullToStr(model.valueAt(row, model.sourceColumn(QLatin1String(name)))); };
    return StockDocumentRowColors(field("prntip"), field("konyvelve"), field("storno"));
}

// The document number and the machine id are both highlighted; dates read
// as everywhere in the program.
class DocumentListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // An empty date text means the value is not shown as a date; it then gets the ordinary Qt
        // text.
        const QString date = ProgramDateText(value);
        return date.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : date;
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so the highlight has to be set after it
        // or it would be overwritten. Columns 0 and 1 are the two the row colours leave out.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() <= 1)
            option->backgroundBrush = HighlightColor();
    }
};

// Describes the list to the base window. The WHERE line starts with the last month, which matches
// the filter action being checked at the start; toggleFilter later replaces that line.
ListWindow::Declaration DocumentListDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kDocListWindow;
    d.title = QStringLiteral("Raktári mozgások");
    d.size = QSize(900, 600);
    d.caption = QStringLiteral("Raktári mozgások");
    // The shown columns first, in their order; the rest is read for colours and actions.
    d.query = {QStringLiteral("SELECT mozgas, mozgazstr, datum, beszallito_nev, raktar_nev, ar,"),
               QStringLiteral(" prntip, konyvelve, storno, raktar, raktar2, mozgaz"),
               QStringLiteral("FROM vw_mozgas"),
               QStringLiteral("WHERE datum >= DATE_ADD(CURDATE(), INTERVAL -1 MONTH)"),
               QStringLiteral("ORDER BY mozgas DESC;")};
    d.keyField = QStringLiteral("mozgas");
    d.sortField = QStringLiteral("mozgas");
    d.descending = true;
    d.secondaryOrder = QStringLiteral("mozgas DESC");
    d.sortToggles = false;
    d.describedColumnsOnly = true;
    // The widths of the described fields; the others are hidden.
    d.fitColumns = [](QTableView* grid) {
        // Another model type has no width list, so the cast may fail and the grid is then left
        // alone.
        if (auto* m = dynamic_cast<ListQueryModel*>(grid->model()))
            ApplyColumnWidths(grid, m->widthList());
    };
    d.highlightColumn = ListWindow::kNoHighlight;
    d.lowerTypedKey = true;
    return d;
}

// The standard warehouse question for every kind except a transfer. CreateStockDocument takes a
// negative answer as giving up.
int DefaultWarehouseChoice(QWidget* parent)
{
    return PickWarehouse(-1, true, true, QString(), nullptr, parent);
}

// Fills both numbers for a transfer. A false result ends the creation, and so does a negative
// number in either of them.
bool DefaultTwoWarehouses(int* from, int* to, QWidget* parent)
{
    return PickTwoWarehouses(from, to, parent);
}

// Asked for receipts only. A negative key means that no supplier was chosen and no document is
// created.
qint64 DefaultSupplierChoice(QWidget*)
{
    return PickFromCodeTable(-1, true, QStringLiteral("beszallito"), true, false, QString(), QVariant(),
                             QStringLiteral("Beszállító"));
}

} // namespace

// --- Decisions -------------------------------------------------------------------

bool MayCreateStockDocument(const UserRights& rights)
{
    return rights.bevetelezes;
}

// The right depends on the kind: receipt, scrapping, or issue for both K and M. An unknown or
// empty kind is refused, so a new kind code stays blocked until it is added here.
bool MayHandleStockDocument(const QString& kind, const UserRights& rights)
{
    if (kind == QLatin1String("B"))
        return rights.bevetelezes;
    if (kind == QLatin1String("S"))
        return rights.selejtezes;
    // A transfer takes stock out of its warehouse like an issue does.
    if (kind == QLatin1String("K") || kind == QLatin1String("M"))
        return rights.kiadas;
    return false;
}

// Doubles as the list of valid kinds: CreateStockDocument refuses a kind for which this text is
// empty.
QString StockDocumentKindAction(const QString& kind)
{
    if (kind == QLatin1String("B"))
        return QStringLiteral("Új bevét");
    if (kind == QLatin1String("S"))
        return QStringLiteral("Új selejtezés");
    if (kind == QLatin1String("K"))
        return QStringLiteral("Új kiadás");
    if (kind == QLatin1String("M"))
        return QStringLiteral("Új áttárolás");
    return QString();
}

// The state is judged before the kind: a document not booked is grey whatever its kind, and a
// booked issue or transfer keeps the default colours. Cancellation comes last and replaces just
// the text colour, so a cancelled receipt is red on the receipt's blue background.
RowColors StockDocumentRowColors(const QString& kind, const QString& booked, const QString& cancelled)
{
    RowColors c;
    if (booked != QLatin1String("I")) {
        c.text = QColor(Qt::gray);
        c.background = QColor(233, 233, 233);
    } else if (kind == QLatin1String("B")) {
        c.text = QColor(Qt::blue);
        c.background = QColor(196, 224, 255);
    } else if (kind == QLatin1String("S")) {
        c.text = QColor(Qt::magenta);
        c.background = QColor(255, 210, 255);
    }
    if (cancelled == QLatin1String("I"))
        c.text = QColor(Qt::red);
    return c;
}

// Booking and printing exclude each other. With booked "I" and cancelled "N" the result is print
// and cancel; with booked "N" it is book alone. Cancelling needs an explicit "N", so an empty
// cancelled field does not offer it.
StockDocumentActions StockDocumentActionStates(bool hasRow, const QString& booked, const QString& cancelled)
{
    StockDocumentActions a;
    if (!hasRow)
        return a;
    const bool isBooked = booked == QLatin1String("I");
    a.book = !isBooked;
    a.print = isBooked;
    a.cancel = isBooked && cancelled == QLatin1String("N");
    return a;
}

// The argument order is kind, partner, user, warehouse, second warehouse. A receipt from partner
// 12 into warehouse 3 passes 12, 3 and -1 as its numbers, where -1 stands for the missing second
// warehouse.
QString NewStockDocumentSql(const QString& kind, qint64 partner, const QString& user, int warehouse, int warehouse2)
{
    return QStringLiteral("SELECT fn_ujmozgas(") + SqlQuote(kind) + QLatin1Char(',') + DocNum(partner) + QLatin1Char(',')
        + SqlQuote(user) + QLatin1Char(',') + DocNum(warehouse) + QLatin1Char(',') + DocNum(warehouse2)
        + QStringLiteral(");");
}

// One procedure serves both directions, told apart by its last argument. For document 7 booking
// ends in ",1);" and cancelling in ",-1);".
QString BookStockDocumentSql(int document, const QString& user, bool cancel)
{
    return QStringLiteral("CALL sp_mozgkonyvel(") + DocNum(document) + QLatin1Char(',') + SqlQuote(user)
        + (cancel ? QStringLiteral(",-1);") : QStringLiteral(",1);"));
}

// The decimal sign is fixed as a point, because a decimal comma would split the number into two
// arguments: 2.5 must not arrive as 2 and 5.
QString NewStockDocumentLineSql(int document, qint64 stockItem, double quantity, double price)
{
    return QStringLiteral("CALL sp_ujmozgassor(") + DocNum(document) + QLatin1Char(',') + DocNum(stockItem)
        + QLatin1Char(',') + FloatText(u'.', quantity) + QLatin1Char(',') + FloatText(u'.', price) + QStringLiteral(");");
}

// A line is identified by its document and its number together, so both must come from the same
// row.
QString DeleteStockDocumentLineSql(int document, int line)
{
    return QStringLiteral("CALL sp_sortorol(") + DocNum(document) + QLatin1Char(',') + DocNum(line) + QStringLiteral(");");
}

// --- Choosers ----------------------------------------------------------------------

StockDocumentChoices& StockDocumentChoosers()
{
    // Created at the first call and shared by the whole program. The reference lets a caller
    // replace a function, and the replacement stays in force until ResetStockDocumentChoosers.
    static StockDocumentChoices choices{DefaultWarehouseChoice, DefaultTwoWarehouses, DefaultSupplierChoice};
    return choices;
}

void ResetStockDocumentChoosers()
{
    StockDocumentChoosers() = StockDocumentChoices{DefaultWarehouseChoice, DefaultTwoWarehouses, DefaultSupplierChoice};
}

// --- Creation and booking -------------------------------------------------------------

int CreateStockDocument(const QString& kind, QWidget* parent)
{
    // Kind and right are checked before any question, and all questions are asked before the
    // database is touched, so giving up at any point leaves no document behind. Each of these
    // exits returns -1.
    if (StockDocumentKindAction(kind).isEmpty())
        return -1;
    if (!MayCreateStockDocument(CurrentSession().rights)) {
        ShowErrorTr(kNoRightText, parent);
        return -1;
    }
    StockDocumentChoices& choose = StockDocumentChoosers();
    int warehouse = -1;
    int warehouse2 = -1;
    if (kind == QLatin1String("M")) {
        // A transfer needs both warehouses; the other kinds ask for one and leave the second at
        // -1. Zero counts as a valid number here, only negative ones are refused.
        if (!choose.twoWarehouses(&warehouse, &warehouse2, parent) || warehouse < 0 || warehouse2 < 0)
            return -1;
    } else {
        warehouse = choose.warehouse(parent);
        if (warehouse < 0)
            return -1;
    }
    qint64 partner = -1;
    // Only a receipt asks for a supplier; for the other kinds the partner goes to the database as
    // -1.
    if (kind == QLatin1String("B")) {
        partner = choose.supplier(parent);
        if (partner < 0)
            return -1;
    }
    const int id = QueryInt(NewStockDocumentSql(kind, partner, CurrentSession().userName, warehouse, warehouse2), 0);
    // The function's answer is the new document's number. Zero, negative or no answer all become
    // -1, so callers need to test just for a negative result.
    return id > 0 ? id : -1;
}

bool BookStockDocument(int document, QWidget* owner)
{
    // The checks run in a fixed order: existence, right, state. The right depends on the kind,
    // which is known only after the read, and the first failing check is the one shown.
    const DocumentState s = ReadDocumentState(document);
    if (!s.found) {
        ShowErrorTr(kNoRowText, owner);
        return false;
    }
    if (!MayHandleStockDocument(s.kind, CurrentSession().rights)) {
        ShowErrorTr(kNoRightText, owner);
        return false;
    }
    if (s.booked == QLatin1String("I")) {
        ShowErrorTr(kAlreadyBooked, owner);
        return false;
    }
    ExecSql(BookStockDocumentSql(document, CurrentSession().userName, false));
    return true;
}

bool CancelStockDocument(int document, QWidget* owner)
{
    // Read at the moment of the command, so a cancellation already made at another workstation is
    // noticed here and not repeated.
    const DocumentState s = ReadDocumentState(document);
    if (!s.found) {
        ShowErrorTr(kNoRowText, owner);
        return false;
    }
    if (!MayHandleStockDocument(s.kind, CurrentSession().rights)) {
        ShowErrorTr(kNoRightText, owner);
        return false;
    }
    if (s.cancelled == QLatin1String("I")) {
        ShowErrorTr(kAlreadyCancelled, owner);
        return false;
    }
    // Asked last, so the user confirms only what has passed the checks above. A "no" returns false
    // without a message and without any change.
    if (!AskYesNoTr(QStringLiteral("Valóban sztornózzam a bevétet?"), QStringLiteral("Megerősítés"), owner))
        return false;
    ExecSql(BookStockDocumentSql(document, CurrentSession().userName, true));
    return true;
}

// --- Tfrm_Bevet ------------------------------------------------------------------------

Tfrm_Bevet::Tfrm_Bevet(QWidget* parent) : ListWindow(DocumentListDeclaration(), parent, new RowColouredModel([](const ListQueryModel& m, int row, int column) {
                     // Columns 0 and 1 get no state colours, because the delegate paints its
                     // highlight there.
                     return column > 1 ? StockDocumentModelColours(m, row) : RowColors();
                 }))
{
    const QString money = QStringLiteral("### ### ##0.00");
    // Describes the shown fields with title, width and number format. The width figures add up to
    // 100 (10+10+15+25+25+15), as those of the lines below do (40+20+20+20); keep that in mind
    // when adding a column. Fields not named here are hidden.
    model()->setFieldColumns({{QStringLiteral("mozgas"), {QStringLiteral("Gépi kód"), QStringLiteral("10"), QString()}},
                              {QStringLiteral("mozgazstr"), {QStringLiteral("Bizonylat"), QStringLiteral("10"), QString()}},
                              {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("15"), QString()}},
                              {QStringLiteral("beszallito_nev"), {QStringLiteral("Ügyfél"), QStringLiteral("25"), QString()}},
                              {QStringLiteral("raktar_nev"), {QStringLiteral("Raktár"), QStringLiteral("25"), QString()}},
                              {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("15"), money}}});
    grid->setItemDelegate(new DocumentListDelegate(grid));

    // The model and the actions must exist before openQuery at the end, since currentRowChanged
    // and updateActions use them without a null check.
    m_lines = new ListQueryModel(this);
    m_lines->setFieldColumns({{QStringLiteral("gyujto_nev"), {QStringLiteral("Tétel"), QStringLiteral("40"), QString()}},
                              {QStringLiteral("db"), {QStringLiteral("Mennyiség"), QStringLiteral("20"),
                                                      QStringLiteral("### ### ##0.000")}},
                              {QStringLiteral("ar"), {QStringLiteral("Egységár"), QStringLiteral("20"), money}},
                              {QStringLiteral("osszar"), {QStringLiteral("Össz ár"), QStringLiteral("20"), money}}});
    gridSorok = NewListGrid(this, m_lines, QStringLiteral("gridSorok"));
    KeepColumnWidths(gridSorok, [this] { return m_lines->widthList(); });

    auto* linesPanel = new QWidget(this);
    auto* lv = new QVBoxLayout(linesPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(QStringLiteral("Bizonylat sorok"), linesPanel));
    lv->addWidget(gridSorok);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(grid);
    splitter->addWidget(linesPanel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { refresh(currentKeyValue()); }});
    aBevetUj = addCommand({"aBevetUj", QStringLiteral("Új bevét"), {QKeySequence(Qt::Key_F3)},
                           [this] { createDocument(QStringLiteral("B")); }});
    aUjSelejt = addCommand({"aUjSelejt", QStringLiteral("Új selejtezés"), {QKeySequence(Qt::Key_F4)},
                            [this] { createDocument(QStringLiteral("S")); }});
    aKiad = addCommand({"aKiad", QStringLiteral("Új kiadás"), {QKeySequence(Qt::Key_F6)},
                        [this] { createDocument(QStringLiteral("K")); }});
    aAttarol = addCommand({"aAttarol", QStringLiteral("Új áttárolás"), {QKeySequence(Qt::Key_F7)},
                           [this] { createDocument(QStringLiteral("M")); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkesztés"), {QKeySequence(Qt::Key_F2)},
                             [this] { editDocument(); }});
    aKonyvel = addCommand({"aKonyvel", QStringLiteral("Könyvelés"), {QKeySequence(Qt::Key_F9)}, [this] { book(); }});
    aSztorno = addCommand({"aSztorno", QStringLiteral("Sztornó"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                           [this] { cancel(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { print(); }});
    aSzures = addCommand({"aSzures", QStringLiteral("Szűrés"), {QKeySequence(Qt::Key_F11)}, [this] { toggleFilter(); }});
    aSzures->setCheckable(true);
    // Starts checked because the declared query already holds the last month's condition.
    aSzures->setChecked(true);
    aSzures->setToolTip(QStringLiteral("Az utolsó egy hónap bizonylatai"));
    aGyujtoAdatlap = addCommand({"aGyujtoAdatlap", QStringLiteral("Gyűjtő adatlap"), {QKeySequence(Qt::SHIFT | Qt::Key_F2)},
                                 [this] { editLineStockItem(); }, false});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aBevetUj, aUjSelejt, aKiad, aAttarol, aSzerkeszt, aKonyvel, aSztorno, aNyomtat, aFrissit});
    gridSorok->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridSorok->addActions({aGyujtoAdatlap});
    // Goes through the action and not straight to editDocument, so a double click does nothing on
    // a booked document, where the action is disabled.
    connect(grid, &QTableView::doubleClicked, aSzerkeszt, &QAction::trigger);

    Layout layout;
    layout.body = splitter;
    finishLayout(layout);
    FillStockRows();
    openQuery();
}

QString Tfrm_Bevet::searchCondition(const QString& text) const
{
    // A search covers the last month whatever the filter says.
    return kSearchedMonth + SqlLikeFilter(QStringLiteral("mozgazstr;beszallito_nev;raktar_nev"), text, true);
}

// -1 when the list has no current row; callers that need a document call requireCurrent first.
int Tfrm_Bevet::currentDocument() const
{
    return hasCurrent() ? currentKeyValue().toInt() : -1;
}

// The keys in the order of the rows as shown, limited to what the current filter and search let
// through.
QList<int> Tfrm_Bevet::listedDocuments() const
{
    QList<int> ids;
    for (int r = 0; r < rowCount(); ++r)
        ids.append(keyAt(r).toInt());
    return ids;
}

// Gives the row's state colours without the exception for the first two columns, which is made in
// the model's own function.
RowColors Tfrm_Bevet::rowColors(int row) const
{
    return StockDocumentModelColours(*static_cast<ListQueryModel*>(model()), row);
}

bool Tfrm_Bevet::filtered() const
{
    return aSzures->isChecked();
}

void Tfrm_Bevet::currentRowChanged()
{
    // Without a current row the query asks for document 0, which empties the lower grid instead of
    // leaving the previous document's lines in it. The total is computed in SQL: 2.5 pieces at 400
    // give 1000.
    const int doc = currentDocument();
    ReplaceModelQuery(m_lines, QStringLiteral("SELECT gyujto.gyujto_nev, mozgas_sorok.db, mozgas_sorok.ar, "
                                              "mozgas_sorok.db*mozgas_sorok.ar osszar, mozgas_sorok.gyujto, "
                                              "mozgas_sorok.sor, mozgas_sorok.mozgas FROM mozgas_sorok "
                                              "JOIN gyujto ON (mozgas_sorok.gyujto = gyujto.gyujto) "
                                              "WHERE mozgas_sorok.mozgas = ")
                                   + DocNum(doc > 0 ? doc : 0) + QStringLiteral(" ORDER BY mozgas_sorok.sor;"));
    ApplyColumnWidths(gridSorok, m_lines->widthList());
    updateActions();
}

// Editing follows the booking state, so both disappear together once a document is booked.
// Commands that do not apply are hidden as well as disabled.
void Tfrm_Bevet::updateActions()
{
    const StockDocumentActions a = StockDocumentActionStates(hasCurrent(), currentText(QStringLiteral("konyvelve")),
                                                             currentText(QStringLiteral("storno")));
    for (QAction* action : {aKonyvel, aSzerkeszt}) {
        action->setEnabled(a.book);
        action->setVisible(a.book);
    }
    aNyomtat->setEnabled(a.print);
    aNyomtat->setVisible(a.print);
    aSztorno->setEnabled(a.cancel);
    aSztorno->setVisible(a.cancel);
}

void Tfrm_Bevet::refresh(const QVariant& key)
{
    reopen(key);
}

void Tfrm_Bevet::createDocument(const QString& kind)
{
    const int id = CreateStockDocument(kind, this);
    if (id < 0)
        return;
    // Shows the new document in the list before its editor opens; the second refresh at the end
    // brings in what was changed there.
    refresh(id);
    int warehouse = -1;
    int warehouse2 = -1;
    // Read from the table by number and not from the list's row, so it works even if the new
    // document is not among the listed rows. A NULL warehouse becomes -1.
    QSqlQuery q = RunSql(QStringLiteral("SELECT raktar, raktar2 FROM mozgas WHERE mozgas=") + DocNum(id)
                         + QStringLiteral(";"));
    if (q.next()) {
        warehouse = NullToInt(q.value(0), -1);
        warehouse2 = NullToInt(q.value(1), -1);
    }
    DrainResults(q);
    EditStockDocument(id, warehouse, warehouse2, this);
    refresh(id);
}

void Tfrm_Bevet::editDocument()
{
    if (!requireCurrent())
        return;
    // Checked here because the kind is known only from the row; the menu state depends on booking
    // alone and not on rights.
    if (!MayHandleStockDocument(currentText(QStringLiteral("prntip")), CurrentSession().rights)) {
        ShowErrorTr(kNoRightText, this);
        return;
    }
    const int doc = currentDocument();
    const QString second = currentText(QStringLiteral("raktar2"));
    // An empty second warehouse must be turned into -1 explicitly, since toInt would give 0, which
    // elsewhere passes as a warehouse number.
    EditStockDocument(doc, currentText(QStringLiteral("raktar")).toInt(), second.isEmpty() ? -1 : second.toInt(), this);
    refresh(doc);
}

void Tfrm_Bevet::book()
{
    changeCurrent(BookStockDocument);
}

void Tfrm_Bevet::cancel()
{
    changeCurrent(CancelStockDocument);
}

// The common frame of booking and cancelling. The number is taken before the change, so the
// refresh returns to the same document. The result of the change is not used: a refusal also means
// the row may be out of date. An exception is passed on after the refresh.
void Tfrm_Bevet::changeCurrent(bool (*change)(int document, QWidget* owner))
{
    if (!requireCurrent())
        return;
    const int doc = currentDocument();
    // Read again whatever happened: another workstation may have booked it.
    try {
        change(doc, this);
    } catch (...) {
        refresh(doc);
        throw;
    }
    refresh(doc);
}

void Tfrm_Bevet::print()
{
    if (!requireCurrent())
        return;
    PrintDeliveryNote(currentDocument(), this);
}

void Tfrm_Bevet::toggleFilter()
{
    // Signals are held back while the search text is cleared, otherwise the change would reach its
    // listeners before the new condition is in place.
    eKeres->blockSignals(true);
    eKeres->clear();
    eKeres->blockSignals(false);
    SetSqlWhere(list()->lines(), aSzures->isChecked() ? kLastMonth : kAllDocuments, declaration().firstOnlyWhere);
    refresh(currentKeyValue());
}

void Tfrm_Bevet::editLineStockItem()
{
    const int row = gridSorok->currentIndex().row();
    if (row < 0) {
        ShowErrorTr(kNoRowText, this);
        return;
    }
    // The stock item's key is in the line query but not among its described columns, so it is
    // taken from the record by field name.
    const qint64 item = m_lines->record(row).value(QStringLiteral("gyujto")).toLongLong();
    // A negative result means nothing to show anew; otherwise the list is read again at the same
    // document.
    if (EditStockItem(item, this) >= 0)
        refresh(currentKeyValue());
}

void ShowStockDocuments(QWidget* parent)
{
    RunAction(kDocListWindow, QStringLiteral("ShowStockDocuments"), [&] {
        // The window lives on the stack and exec blocks until it is closed, so everything it owns
        // is gone when the action ends.
        Tfrm_Bevet window(parent);
        window.exec();
    });
}
