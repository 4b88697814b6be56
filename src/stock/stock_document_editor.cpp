/*
 * Edits one stock document, a row of mozgas with its lines. load reads the header and sets
 * m_loaded and m_booked, from which applyState decides what can be changed, and readLines fills
 * the grid and the total. Header changes wait in the window until postHeader writes them, before
 * booking and on closing, whereas lines are written at once and read back. Supplier lines from an
 * XML file are checked first and then go through the staging table md into the document within one
 * transaction.
 */
#include "stock/stock_document_editor.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation_settings.h"
#include "stock/stock_documents.h"
#include "stock/stock_items.h"
#include "stock/stock_ledger.h"
#include "stock/stock_reports.h"
#include "stock/warehouses.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QXmlStreamReader>

namespace {

const QString kEditorWindow = QStringLiteral("frm_Mozgas");
const QString kPricePicture = QStringLiteral("### ### ##0.00");

QString EditorNum(qint64 n)
{
    return QString::number(n);
}

} // namespace

// --- Supplier lines -------------------------------------------------------------------

QString SupplierFileProblem(const QString& fileName)
{
    // Reads the file to its end before any database work, so a fault in the last line is found as
    // early as one in the first. An empty result means that the import may go on.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("A fájl nem olvasható: ") + fileName;
    QXmlStreamReader xml(&f);
    bool lines = false;
    QString bookkeeping;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Lines"))
            lines = true;
        // The staging table's own columns are not the supplier's to fill.
        if (xml.name().compare(QLatin1String("md"), Qt::CaseInsensitive) == 0
            || xml.name().compare(QLatin1String("kapcsolat"), Qt::CaseInsensitive) == 0)
            bookkeeping = xml.name().toString();
    }
    // The loop also ends at a syntax error, so this has to be asked before the other findings: in
    // a broken file a missing Lines element may just not have been reached.
    if (xml.hasError())
        return QStringLiteral("A fájl nem érvényes XML állomány (hiba a(z) ") + QString::number(xml.lineNumber())
            + QStringLiteral(". sorban): ") + fileName;
    if (!lines)
        return QStringLiteral("A fájlban nincs szállítói tétellista (Lines elem): ") + fileName;
    if (!bookkeeping.isEmpty())
        return QStringLiteral("Ismeretlen mező: ") + bookkeeping;
    return QString();
}

int ImportSupplierLines(int document, const QString& fileName, QString* error)
{
    // Returns the number of rows read, or -1 with *error set. A lost connection is the exception
    // and leaves as a DbError.
    const QString problem = SupplierFileProblem(fileName);
    if (!problem.isEmpty()) {
        *error = problem;
        return -1;
    }
    try {
        // The returns and exceptions before t.commit() leave the transaction uncommitted. The
        // message in the handler relies on this when it says that the document has not changed.
        Transaction t;
        // Rows a failed session left behind must not become lines of this document.
        ExecSql(QStringLiteral("DELETE FROM md WHERE kapcsolat = CONNECTION_ID();"));
        // Fills the staging table only. The document's own lines are left to the procedure below,
        // which is given nothing but the document number.
        const int count = ImportXmlRows(QStringLiteral("md"), fileName, QStringLiteral("Lines"), QStringLiteral("Line"));
        // A file can pass the check with a Lines element that holds no Line. That is treated as a
        // failure, so the procedure isn't called for nothing.
        if (count == 0) {
            *error = QStringLiteral("A fájlban nincs beolvasható tétel (Line elem): ") + fileName;
            return -1;
        }
        ExecSql(QStringLiteral("CALL sp_md_feltolt(") + EditorNum(document) + QStringLiteral(");"));
        t.commit();
        return count;
    } catch (const DbError& e) {
        // Nothing more can be done with the document without a connection, so this error goes up
        // to the caller instead of becoming an import message.
        if (IsLostConnection(e))
            throw;
        // A refusal text found in the error is preferred; the raw database message is the
        // fallback.
        const QString reason = RefusalText(e).isEmpty() ? e.message() : RefusalText(e);
        *error = QStringLiteral("A szállítói tételek beolvasása nem sikerült, a bizonylat nem változott.\r\n") + reason;
        return -1;
    }
}

// --- Tfrm_Mozgas -------------------------------------------------------------------------

Tfrm_Mozgas::Tfrm_Mozgas(int document, int warehouse, int warehouse2, QWidget* parent)
    : CommandWindow(kEditorWindow, QStringLiteral("Készletmozgás"), QSize(820, 560), parent), m_doc(document),
      m_warehouse(warehouse), m_warehouse2(warehouse2)
{
    lBizonylatszam = new QLabel(QStringLiteral("Bizonylatszám"), this);
    lBizonylatszam->setObjectName(QStringLiteral("lBizonylatszam"));
    QFont big = lBizonylatszam->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lBizonylatszam->setFont(big);
    lDatum = new QLabel(this);
    lDatum->setObjectName(QStringLiteral("lDatum"));
    eEredetiBiz = new QLineEdit(this);
    eEredetiBiz->setObjectName(QStringLiteral("eEredetiBiz"));
    eEredetiBiz->setMaxLength(50);
    eMegjegyzes = new QLineEdit(this);
    eMegjegyzes->setObjectName(QStringLiteral("eMegjegyzes"));
    eMegjegyzes->setMaxLength(50);
    lRaktar = new QLabel(this);
    lRaktar->setObjectName(QStringLiteral("lRaktar"));
    bRaktar = new QPushButton(QStringLiteral("..."), this);
    bRaktar->setObjectName(QStringLiteral("bRaktar"));
    lRaktar2Cimke = new QLabel(QStringLiteral("Átvevő raktár"), this);
    lRaktar2 = new QLabel(this);
    lRaktar2->setObjectName(QStringLiteral("lRaktar2"));
    bRaktar2 = new QPushButton(QStringLiteral("..."), this);
    bRaktar2->setObjectName(QStringLiteral("bRaktar2"));
    lUgyfel = new QLabel(this);
    lUgyfel->setObjectName(QStringLiteral("lUgyfel"));
    bUgyfel = new QPushButton(QStringLiteral("..."), this);
    bUgyfel->setObjectName(QStringLiteral("bUgyfel"));
    lBrutto = new QLabel(this);
    lBrutto->setObjectName(QStringLiteral("lBrutto"));
    QFont bold = lBrutto->font();
    bold.setBold(true);
    lBrutto->setFont(bold);
    for (QPushButton* b : {bRaktar, bRaktar2, bUgyfel})
        b->setFixedWidth(32);

    // The descriptions are keyed by field name. The query in readLines also brings gyujto and
    // mozgas, which have none here and serve the code, not the display.
    m_lines = new ListQueryModel(this);
    m_lines->setFieldColumns(
        {{QStringLiteral("sor"), {QStringLiteral("Sor"), QStringLiteral("f44"), QString()}},
         {QStringLiteral("gyujto_kod"), {QStringLiteral("Kód"), QStringLiteral("15"), QString()}},
         {QStringLiteral("gyujto_nev"), {QStringLiteral("Megnevezés"), QStringLiteral("32"), QString()}},
         {QStringLiteral("mert_nev"), {QStringLiteral("Mért.egys."), QStringLiteral("13"), QString()}},
         {QStringLiteral("db"), {QStringLiteral("Mennyiség"), QStringLiteral("12"), QStringLiteral("### ### ##0.000")}},
         {QStringLiteral("ar"), {QStringLiteral("Egységár"), QStringLiteral("13"), kPricePicture}},
         {QStringLiteral("osszar"), {QStringLiteral("Össz ár"), QStringLiteral("15"), kPricePicture}}});
    gridSorok = NewListGrid(this, m_lines, QStringLiteral("gridSorok"));

    aUjSor = addCommand({"aUjSor", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { newLines(); }});
    aSorTorol = addCommand({"aSorTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                            [this] { deleteLine(); }});
    aKonyvel = addCommand({"aKonyvel", QStringLiteral("Könyvelés"), {QKeySequence(Qt::Key_F9)}, [this] { book(); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { print(); }});
    aAdatlap = addCommand({"aAdatlap", QStringLiteral("Adatlap"), {QKeySequence(Qt::SHIFT | Qt::Key_F2)},
                           [this] { editLineStockItem(); }});
    aImport = addCommand({"aImport", QStringLiteral("Vimpex import"), {}, [this] { importLines(); }});
    aImport->setToolTip(QStringLiteral("Szállítói XML tételek beolvasása"));
    // Closing goes through reject to done, where a changed header is written, so Escape doesn't
    // discard it.
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    gridSorok->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu shares the action objects with the commands, so what applyState disables or hides
    // is disabled and hidden here too.
    gridSorok->addActions({aUjSor, aSorTorol, aAdatlap});

    connect(bRaktar, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bRaktar"), [this] { chooseWarehouse(); }); });
    connect(bRaktar2, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bRaktar2"), [this] { chooseWarehouse2(); }); });
    connect(bUgyfel, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bUgyfel"), [this] { choosePartner(); }); });

    // The header: number and date, the supplier's number and the note, the
    // warehouses and the partner, each picked with its button.
    auto* header = new QWidget(this);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    auto addRow = [&](int row, const QString& caption, QWidget* field, QWidget* button = nullptr) {
        auto* label = new QLabel(caption, header);
        // A row with a button gives the caption's focus to the button, because the field beside it
        // is then just a label.
        label->setBuddy(button ? button : field);
        g->addWidget(label, row, 0);
        g->addWidget(field, row, 1);
        if (button)
            g->addWidget(button, row, 2);
        return label;
    };
    g->addWidget(lBizonylatszam, 0, 0, 1, 2);
    addRow(1, QStringLiteral("Dátum"), lDatum);
    addRow(2, QStringLiteral("Eredeti bizonylatszám"), eEredetiBiz);
    addRow(3, QStringLiteral("Megjegyzés"), eMegjegyzes);
    addRow(4, QStringLiteral("Raktár"), lRaktar, bRaktar);
    // This row isn't built with addRow because applyState must reach its caption as well, to hide
    // the whole row for documents that are no transfers.
    g->addWidget(lRaktar2Cimke, 5, 0);
    g->addWidget(lRaktar2, 5, 1);
    g->addWidget(bRaktar2, 5, 2);
    lRaktar2Cimke->setBuddy(bRaktar2);
    addRow(6, QStringLiteral("Ügyfél"), lUgyfel, bUgyfel);
    g->setColumnStretch(1, 1);

    auto* totals = new QWidget(this);
    auto* t = new QHBoxLayout(totals);
    t->setContentsMargins(0, 0, 0, 0);
    t->addStretch(1);
    t->addWidget(new QLabel(QStringLiteral("Bruttó"), totals));
    t->addWidget(lBrutto);

    layOutFrame({header}, gridSorok, {totals});
    setTabOrder(eEredetiBiz, eMegjegyzes);
    setTabOrder(eMegjegyzes, bRaktar);
    setTabOrder(bRaktar, bRaktar2);
    setTabOrder(bRaktar2, bUgyfel);
    setTabOrder(bUgyfel, gridSorok);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    // Stays last: load sets texts, switches actions and fills the grid, so all of them have to
    // exist by now.
    load();
}

QString Tfrm_Mozgas::warehouseName(int warehouse) const
{
    // A negative number stands for no warehouse and gives an empty text without a query.
    if (warehouse < 0)
        return QString();
    return QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar=") + EditorNum(warehouse) + QStringLiteral(";"),
                    QString());
}

void Tfrm_Mozgas::load()
{
    // The values are read by position, so the order of the columns here and the indexes 0 to 9
    // below have to be changed together.
    QSqlQuery q = RunSql(QStringLiteral("SELECT prntip, mozgaz, datum, eredetibiz, megjegyzes, raktar, raktar2, "
                                        "beszallito, beszallito_nev, konyvelve FROM mozgas WHERE mozgas=")
                         + EditorNum(m_doc) + QStringLiteral(";"));
    // Without a row m_loaded stays false and applyState locks everything that changes the
    // document; EditStockDocument then doesn't show the window.
    m_loaded = q.next();
    if (m_loaded) {
        m_kind = NullToStr(q.value(0));
        lBizonylatszam->setText(StockDocumentText(m_kind, NullToInt(q.value(1))));
        lDatum->setText(ProgramDateText(q.value(2)));
        // The two texts are kept as they are in the database, because postHeader finds an edit by
        // comparing the fields with them.
        m_originalNumber = NullToStr(q.value(3));
        m_note = NullToStr(q.value(4));
        eEredetiBiz->setText(m_originalNumber);
        eMegjegyzes->setText(m_note);
        // The row's warehouses; those given by the caller stand in where it has none.
        m_warehouse = NullToInt(q.value(5), m_warehouse);
        m_warehouse2 = q.value(6).isNull() ? m_warehouse2 : NullToInt(q.value(6), -1);
        // In the window -1 stands for no partner and no second warehouse; postHeader turns a
        // negative value back into NULL when it writes the row.
        m_partner = q.value(7).isNull() ? -1 : q.value(7).toLongLong();
        m_partnerName = NullToStr(q.value(8));
        m_booked = NullToStr(q.value(9)) == QLatin1String("I");
    }
    // The result is finished off before warehouseName and readLines send their own queries.
    DrainResults(q);
    lRaktar->setText(warehouseName(m_warehouse));
    lRaktar2->setText(warehouseName(m_warehouse2));
    lUgyfel->setText(m_partnerName);
    // The fields now agree with the row, so closing the window straight away writes nothing.
    m_edited = false;
    applyState();
    readLines(-1);
}

void Tfrm_Mozgas::applyState()
{
    // The kind "M" alone has a receiving warehouse, so the caption, name and button of the second
    // warehouse appear for it and for no other kind.
    const bool transfer = m_kind == QLatin1String("M");
    for (QWidget* w : {static_cast<QWidget*>(lRaktar2Cimke), static_cast<QWidget*>(lRaktar2)})
        w->setVisible(transfer);
    // A booked document can be printed but not changed, an unbooked one changed but not printed.
    // The stock item's data sheet is left out of this, as it doesn't touch the document.
    const bool open = m_loaded && !m_booked;
    eEredetiBiz->setReadOnly(!open);
    eMegjegyzes->setReadOnly(!open);
    for (QPushButton* b : {bRaktar, bUgyfel}) {
        b->setEnabled(open);
        b->setVisible(open);
    }
    bRaktar2->setEnabled(open && transfer);
    bRaktar2->setVisible(open && transfer);
    for (QAction* a : {aKonyvel, aUjSor, aSorTorol, aImport}) {
        // Disabling also stops the shortcuts: on a booked document neither F9 nor Insert does
        // anything.
        a->setEnabled(open);
        a->setVisible(open);
    }
    aNyomtat->setEnabled(m_loaded && m_booked);
    aNyomtat->setVisible(m_loaded && m_booked);
}

int Tfrm_Mozgas::lineCount() const
{
    return m_lines->rowCount();
}

void Tfrm_Mozgas::readLines(int goToLine)
{
    // The shown columns first, in their order.
    ReplaceModelQuery(m_lines, QStringLiteral("SELECT sor, gyujto_kod, gyujto_nev, mert_nev, db, ar, osszar, gyujto, mozgas "
                                              "FROM vw_mozgas_sorok WHERE mozgas = ")
                                   + EditorNum(m_doc) + QStringLiteral(" ORDER BY mozgas, sor;"));
    // The new query brings new columns, so their widths are set again from the model's list.
    ApplyColumnWidths(gridSorok, m_lines->widthList());
    const int rows = m_lines->rowCount();
    if (rows > 0) {
        int row = rows - 1;
        if (goToLine >= 0) {
            const int found = FindRowWithKey(m_lines, m_lines->record().indexOf(QStringLiteral("sor")), goToLine);
            if (found >= 0)
                row = found;
        }
        SelectGridRow(gridSorok, row);
    }
    // The total comes from a view in the database and isn't added up from the grid, so it has to
    // be asked again after each change of the lines. A document without a total shows 0.
    const double gross = QueryFloat(QStringLiteral("SELECT ar FROM vw_mozgas_ossz WHERE mozgas = ") + EditorNum(m_doc)
                                        + QStringLiteral(";"),
                                    0);
    lBrutto->setText(FormatFloat(kPricePicture, gross).trimmed());
}

void Tfrm_Mozgas::newLines()
{
    if (m_booked)
        return;
    // One line after another until a question is cancelled.
    for (int guard = 0; guard < 10000; ++guard) {
        double price = 0;
        // The picker starts at the item chosen last and puts a price into the variable, which
        // serves below as the suggestion or, without a price question, as the price itself.
        const qint64 item = PickStockItemInWarehouse(m_lastItem, m_warehouse, &price, this);
        if (item < 0)
            return;
        m_lastItem = item;
        double quantity = 1;
        if (!AskNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity,
                       Workstation().formatDb))
            return;
        // Asked only when the setting bevarmegad is on; otherwise the picked price is used
        // unchanged.
        if (Beall().bevarmegad
            && !AskNumber(QStringLiteral("Ár"), QStringLiteral("Add meg az árat"), price, kPricePicture))
            return;
        // The line is written once all its questions are answered. Cancelling one drops just the
        // line in progress; those added before are already in the database.
        ExecSql(NewStockDocumentLineSql(m_doc, item, quantity, price));
        readLines(-1);
    }
}

void Tfrm_Mozgas::deleteLine()
{
    // Without a current cell the row is -1, and the test below then ends the call.
    const int row = gridSorok->currentIndex().row();
    if (m_booked || row < 0)
        return;
    // The line number is taken from the record before the delete and then used again for the
    // selection: if a line has that number afterwards it becomes current, otherwise the last one.
    const int line = m_lines->record(row).value(QStringLiteral("sor")).toInt();
    ExecSql(DeleteStockDocumentLineSql(m_doc, line));
    readLines(line);
}

void Tfrm_Mozgas::postHeader()
{
    // Typed texts are recognised by comparison, choices made with the buttons by m_edited. A
    // header without changes causes no update, so opening and closing a document leaves the row
    // alone.
    if (!m_loaded || m_booked
        || (!m_edited && eEredetiBiz->text() == m_originalNumber && eMegjegyzes->text() == m_note))
        return;
    // Never over a booking another workstation made meanwhile.
    ExecBound(QStringLiteral("UPDATE mozgas SET eredetibiz = ?, megjegyzes = ?, raktar = ?, raktar2 = ?, beszallito = ?, "
                             "beszallito_nev = ? WHERE mozgas = ? AND konyvelve <> 'I'"),
              {eEredetiBiz->text(), eMegjegyzes->text(), m_warehouse,
               m_warehouse2 >= 0 ? QVariant(m_warehouse2) : QVariant(QMetaType(QMetaType::Int)),
               m_partner >= 0 ? QVariant(m_partner) : QVariant(QMetaType(QMetaType::LongLong)), m_partnerName, m_doc});
    // From here on the written values count as the known state, so a second call, for example on
    // closing, finds nothing to do.
    m_edited = false;
    m_originalNumber = eEredetiBiz->text();
    m_note = eMegjegyzes->text();
}

void Tfrm_Mozgas::book()
{
    // Booking is given only the document number, so pending header edits have to be in the
    // database first.
    postHeader();
    try {
        BookStockDocument(m_doc, this);
    } catch (...) {
        // The window is read again after a failure too, because the document's state in the
        // database may have changed since the last read. The error then goes on to the caller.
        load();
        throw;
    }
    load();
}

void Tfrm_Mozgas::print()
{
    PrintDeliveryNote(m_doc, this);
}

void Tfrm_Mozgas::editLineStockItem()
{
    const int row = gridSorok->currentIndex().row();
    if (row < 0) {
        ShowErrorTr(kNoRowText, this);
        return;
    }
    const int line = m_lines->record(row).value(QStringLiteral("sor")).toInt();
    // A negative result means there is nothing to refresh. Otherwise the lines are read again,
    // since they show the item's code and name, and the same line is selected.
    if (EditStockItem(m_lines->record(row).value(QStringLiteral("gyujto")).toLongLong(), this) >= 0)
        readLines(line);
}

void Tfrm_Mozgas::importLines()
{
    if (m_booked)
        return;
    const QString file = ChooseFile(QStringLiteral("Vimpex import"), QString(),
                                    QStringLiteral("XML (*.xml);;Minden file (*)"), false, this);
    if (file.isEmpty())
        return;
    QString error;
    // Lines are added to those already there or not at all, and a failure is reported through the
    // negative count.
    const int count = ImportSupplierLines(m_doc, file, &error);
    // Read again before a message is shown, so that the list behind it already shows the
    // document's real state.
    readLines(-1);
    if (count < 0)
        ShowError(error, this);
}

void Tfrm_Mozgas::chooseWarehouse()
{
    QString name;
    const int w = PickWarehouse(m_warehouse, true, true, QStringLiteral("Kiadó raktár"), &name, this);
    if (w < 0)
        return;
    // A cancelled choice has left above with the old warehouse still in place. The new one is
    // shown at once but stored only when postHeader runs, for which m_edited is needed as no text
    // field has changed.
    m_warehouse = w;
    lRaktar->setText(warehouseName(w));
    m_edited = true;
}

void Tfrm_Mozgas::chooseWarehouse2()
{
    QString name;
    const int w = PickWarehouse(m_warehouse2, true, true, QStringLiteral("Bevét raktár"), &name, this);
    if (w < 0)
        return;
    m_warehouse2 = w;
    lRaktar2->setText(warehouseName(w));
    // applyState offers this choice on open transfers only, so for other kinds the value stays as
    // load left it.
    m_edited = true;
}

void Tfrm_Mozgas::choosePartner()
{
    QString name;
    const qint64 p = PickFromCodeTable(m_partner, true, QStringLiteral("beszallito"), true, false, QString(), QVariant(),
                                       QStringLiteral("Ügyfél"), &name);
    if (p < 0)
        return;
    // Number and name are kept together because the document row stores both; changing one alone
    // would leave them contradicting each other.
    m_partner = p;
    m_partnerName = name;
    lUgyfel->setText(name);
    m_edited = true;
}

void Tfrm_Mozgas::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the grid has its new size when the widths are shared out
    // again.
    CommandWindow::resizeEvent(event);
    ApplyColumnWidths(gridSorok, m_lines->widthList());
}

// Escape and the window's close button both end here, so the header is posted whichever way the
// user leaves.
void Tfrm_Mozgas::done(int result)
{
    // An edited header is written on closing; when that fails the window stays.
    if (!RunAction(kEditorWindow, QStringLiteral("Bezar"), [this] { postHeader(); }))
        return;
    CommandWindow::done(result);
}

void EditStockDocument(int document, int warehouse, int warehouse2, QWidget* parent)
{
    RunAction(kEditorWindow, QStringLiteral("EditStockDocument"), [&] {
        Tfrm_Mozgas editor(document, warehouse, warehouse2, parent);
        // The row may have been deleted since the caller listed it. The return leaves only the
        // lambda, before an empty editor could appear.
        if (!editor.loaded()) {
            ShowErrorTr(kNoRowText, parent);
            return;
        }
        editor.exec();
    });
}
