// Stock documents against the real server: the creation steps and their
// cancellation, adding lines one after another with the stock item picker
// and the number questions, booking and cancelling with the stock they move,
// the refusals of a second booking or cancellation (also when another
// workstation got there first), the rights per kind, the list's filter,
// search and colours, transfers, the header written on closing, and the
// supplier's XML lines in one transaction.

#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "stock/stock_document_editor.h"
#include "stock/stock_documents.h"
#include "stock/stock_item_picker.h"
#include "stock/stock_items.h"
#include "stock/warehouses.h"
#include "ui/code_table.h"
#include "stock/stock_ledger.h"
#include "support/db_rows.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Ends in a slash, so supplierLines can append a bare file name. The path macro has to expand to a
// string literal, because the preprocessor joins it with "/data/".
const QString kFixtures = QStringLiteral(RAVIO_TEST_DATA_DIR "/data/");

// One line as the "Új sor" loop is answered: the stock item's code, the
// quantity typed and, when the price is asked, the price typed.
struct ScriptedLine {
    // Matched against gyujto_kod to find the row to pick.
    QString code;
    QString quantity;
    // Left empty when the price isn't asked, since no price question reads it then.
    QString price;
};

// What the questions of the loop showed.
struct LoopLog {
    // Gets -1 when the picker opens with no current item. There is one entry for each opening, so
    // a script of two lines that ends by cancelling the picker leaves three.
    QList<qint64> pickerStartedOn;   // the picker's current item when it opened
    // Taken before the script types its own value, with spaces removed so that digit grouping
    // doesn't affect the comparison.
    QStringList quantityPresets;
    QStringList pricePresets;
};

// Returns -1 when there is no item with this code. As the picker log also uses -1 for "nothing
// current", compare the two only for codes that init has inserted.
qint64 StockItemId(const QString& code)
{
    return QueryInt(QStringLiteral("SELECT gyujto FROM gyujto WHERE gyujto_kod = '%1'").arg(code), -1);
}

// Answers the picker and the number questions for each line in turn, and
// cancels the picker after the last one.
void ScriptLineLoop(QList<ScriptedLine> lines, bool priceAsked, LoopLog* log)
{
    // Every dialog is opened from inside the closing of the one before it, so each handler arms
    // the next one before it clicks OK or accepts. The lambda is mutable because it takes the
    // first line off its own copy of the list.
    WhenModal<Tfrm_GyujtoValaszt>([lines, priceAsked, log](Tfrm_GyujtoValaszt* picker) mutable {
        log->pickerStartedOn << (picker->hasCurrent() ? picker->currentKeyValue().toLongLong() : -1);
        // With no lines left the picker is cancelled and nothing more is armed, which ends both
        // the editor's loop and this chain.
        if (lines.isEmpty()) {
            picker->reject();
            return;
        }
        const ScriptedLine line = lines.takeFirst();
        const qint64 id = StockItemId(line.code);
        // Looks the row up by key, so the script doesn't depend on how the picker sorts. If no row
        // matches, the selection stays where it was and the wrong item may be accepted.
        for (int r = 0; r < picker->rowCount(); ++r)
            if (picker->keyAt(r).toLongLong() == id)
                picker->grid->selectRow(r);
        // Armed before the picker is accepted at the end of this handler, because the quantity
        // question opens from that accept.
        WhenModal<Tfrm_Inp>([lines, priceAsked, log, line](Tfrm_Inp* quantity) {
            // The preset has to be read before setText below replaces it.
            log->quantityPresets << quantity->eInp->text().remove(QLatin1Char(' '));
            if (priceAsked) {
                // Armed before the quantity's OK is clicked, because the price question is the
                // next dialog to appear.
                WhenModal<Tfrm_Inp>([lines, priceAsked, log, line](Tfrm_Inp* price) {
                    log->pricePresets << price->eInp->text().remove(QLatin1Char(' '));
                    // The picker opens again once the price is accepted, so the remaining lines
                    // are armed first. The list is one shorter on each round, so the recursion
                    // ends with the empty case above.
                    ScriptLineLoop(lines, priceAsked, log);
                    price->eInp->setText(line.price);
                    price->bOk->click();
                });
            } else {
                // Without a price question the picker is what follows the quantity, so the next
                // round is armed one dialog earlier.
                ScriptLineLoop(lines, priceAsked, log);
            }
            quantity->eInp->setText(line.quantity);
            quantity->bOk->click();
        });
        picker->aElfogad->trigger();
    });
}

// Stock of one item in one warehouse, as the database prints the decimal, such as "1.500". "-"
// means there is no keszlet row at all, which differs from a row holding "0.000".
QString Stock(int warehouse, const QString& code)
{
    return QueryStr(QStringLiteral("SELECT CAST(keszlet.db AS CHAR) FROM keszlet JOIN gyujto USING (gyujto) "
                                   "WHERE raktar = %1 AND gyujto_kod = '%2'")
                        .arg(warehouse)
                        .arg(code),
                    QStringLiteral("-"));
}

// The total kept on the item itself, not a sum over keszlet. Comparing it with Stock shows whether
// a booking has updated both places.
QString TotalStock(const QString& code)
{
    return QueryStr(QStringLiteral("SELECT CAST(db AS CHAR) FROM gyujto WHERE gyujto_kod = '%1'").arg(code),
                    QStringLiteral("-"));
}

// One string per line in the order of sor, with the fields joined by '|', for example
// "LISZT|Liszt|4.000|200.00". A document without lines gives an empty list.
QStringList Lines(int document)
{
    return QueryRows(QStringLiteral("SELECT gyujto.gyujto_kod, gyujto.gyujto_nev, CAST(mozgas_sorok.db AS CHAR), "
                                    "CAST(mozgas_sorok.ar AS CHAR) FROM mozgas_sorok JOIN gyujto USING (gyujto) "
                                    "WHERE mozgas = %1 ORDER BY sor")
                         .arg(document));
}

// Returns -1 when the document isn't listed. Look the row up again after an action that reloads
// the list.
int RowOf(const Tfrm_Bevet& list, int document)
{
    return list.listedDocuments().indexOf(document);
}

} // namespace

// The database is created once, but init empties the stock tables and fills them again before each
// test, so no test relies on another's documents. Rights, settings, choosers and report hooks are
// shared by the whole process and are therefore set again in init. A test usually makes a document
// with newDocument, fills it with addLines, then drives the editor or the list and reads the
// result back from the database.
class TestStockDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void creationSteps_data();
    void creationSteps();
    void listOpensTheNewDocumentInTheEditor();
    void receiptLinesBookedAndCancelled();
    void bookingReadsTheDocumentAgain();
    void issueNeedsItsOwnRight();
    void lineLoopTakesTheItemsPriceWithoutAsking();
    void refusedQuantityWritesNothing_data();
    void refusedQuantityWritesNothing();
    void lineDeletedWithoutQuestion();
    void lineStockItemOpensItsSheet();
    void transferMovesBetweenWarehouses();
    void headerWrittenOnClosingAndBookedReadOnly();
    void headerButtonsPickWarehousesAndPartner();
    void filterAndSearch();
    void supplierLines_data();
    void supplierLines();

private:
    // A new document of the kind in warehouse 0 (a transfer to warehouse 1).
    int newDocument(const QString& kind);
    // Adds lines through the editor's loop.
    void addLines(int document, const QList<ScriptedLine>& lines, LoopLog* log = nullptr);

    TestDatabase m_db;
    // These three live for one test: init creates them and cleanup deletes them.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    ModalGuard* m_guard = nullptr;
    // Filled by the preview hook that init installs, one entry per report.
    QStringList m_printed;   // the texts of every report shown
};

void TestStockDocuments::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // IGNORE lets the insert pass where a warehouse with that key already exists; such a row keeps
    // its present name. Warehouses and suppliers aren't among the tables init empties, so they
    // stay for the whole run.
    ExecSql(QStringLiteral("INSERT IGNORE INTO raktar (raktar, raktar_nev) VALUES (0, 'Alap raktár'), (1, 'Konyha'), "
                           "(2, 'Bolt')"));
    ExecSql(QStringLiteral("INSERT INTO beszallito (beszallito, beszallito_nev) VALUES (1, 'Vimpex Kft'), "
                           "(2, 'Kovács Zöldség')"));
}

void TestStockDocuments::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    m_guard = new ModalGuard(60000);
    // The default rights have to allow creating, booking and cancelling, because
    // receiptLinesBookedAndCancelled does all three without setting any.
    CurrentSession().rights = UserRights{};
    // The price is asked unless a test switches this off. It has to be set here each time, since
    // several tests leave it false.
    Beall().bevarmegad = true;
    // Lines and movements go before their documents, and gyujto goes last because the lines and
    // stock rows refer to it. The tests that expect the numbers B00001 and M00001 depend on
    // starting from these empty tables.
    for (const char* t : {"keszletmozgas", "mozgas_sorok", "mozgas", "mozgasszam", "md", "keszlet", "gyujto"})
        ExecSql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The two live items have different VAT rates and one has a price with decimals, so a mixed-up
    // rate or a lost fraction shows in the totals. REGI is marked deleted and must not turn up in
    // the picker.
    ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar, afakulcs, db, torolve) VALUES "
                           "(1, 'LISZT', 'Liszt', 200, 5, 0, 'N'), "
                           "(2, 'PAPR', 'Őrölt fűszerpaprika', 1290.5, 27, 0, 'N'), "
                           "(3, 'REGI', 'Régi tétel', 10, 27, 0, 'I')"));
    // Has to follow the insert of the items. The receipt test reads "0.000", not "-", for a
    // warehouse where nothing has moved, so the stock rows must exist before any booking.
    FillStockRows();
    // The choosers answer at once in place of the selection windows, so CreateStockDocument runs
    // through without a dialog. A test may replace one after this point, and cleanup puts the real
    // ones back.
    StockDocumentChoosers().warehouse = [](QWidget*) { return 0; };
    StockDocumentChoosers().twoWarehouses = [](int* from, int* to, QWidget*) {
        *from = 0;
        *to = 1;
        return true;
    };
    StockDocumentChoosers().supplier = [](QWidget*) { return qint64(1); };
    m_printed.clear();
    ReportOutputHooks hooks;
    // No printer name is given, so the report reaches the preview hook below, where its text can
    // be captured.
    hooks.registeredPrinter = [](int) { return QString(); };
    // The hook holds a pointer to this object, which is one reason cleanup resets it. The texts
    // are joined with '|', so a test can check that a report starts with "B00001|".
    hooks.preview = [this](const ReportDocument& document, const QString&) {
        m_printed << ReportDumpTexts(ReportLayoutDump(document).split(u'\n')).join(u'|');
    };
    SetReportOutputHooks(hooks);
}

void TestStockDocuments::cleanup()
{
    // Has to come before m_prompts is deleted. It fails a test that raised a question for which no
    // answer had been prepared.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    ResetStockDocumentChoosers();
    ResetReportOutputHooks();
    // Deleted in the reverse order of their creation in init.
    delete m_guard;
    m_guard = nullptr;
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
    CurrentSession().rights = UserRights{};
}

// Goes through the real creation steps with whatever choosers are installed at the time.
int TestStockDocuments::newDocument(const QString& kind)
{
    const int id = CreateStockDocument(kind, nullptr);
    // qFail records the failure but doesn't leave the calling test, so -1 still goes back to the
    // caller.
    if (id < 0)
        QTest::qFail("no document was created", __FILE__, __LINE__);
    return id;
}

// Whether a price is expected is read from the setting when this is called, so a test has to
// change bevarmegad beforehand. Otherwise the script would wait for a dialog that doesn't come, or
// miss one that does.
void TestStockDocuments::addLines(int document, const QList<ScriptedLine>& lines, LoopLog* log)
{
    // Takes the log when the caller doesn't want it. A local is enough, because trigger() below
    // returns only after the whole loop has run.
    LoopLog own;
    ScriptLineLoop(lines, Beall().bevarmegad, log ? log : &own);
    Tfrm_Mozgas editor(document, -1, -1);
    editor.aUjSor->trigger();
    editor.close();
}

void TestStockDocuments::creationSteps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("cancelAt");   // 0: nothing cancelled, 1: the warehouse, 2: the supplier
    QTest::addColumn<QString>("expected");   // prntip|raktar|raktar2|beszallito|konyvelve|storno ("-": none), or empty
    QTest::addColumn<QString>("error");
    QTest::newRow("receipt") << "B" << true << 0 << "B|0|-|1|N|N" << "";
    QTest::newRow("receipt, warehouse cancelled") << "B" << true << 1 << "" << "";
    QTest::newRow("receipt, supplier cancelled") << "B" << true << 2 << "" << "";
    // The supplier chooser would still answer 1 here, so the "-" in the partner's place shows that
    // this kind takes no supplier.
    QTest::newRow("scrapping, no partner") << "S" << true << 0 << "S|0|-|-|N|N" << "";
    // Nothing is cancelled in this row, so the refusal can only come from the missing right.
    QTest::newRow("issue without the right to create") << "K" << false << 0 << "" << "Nincs jogosultság a művelethez.";
    QTest::newRow("transfer to warehouse 1") << "M" << true << 0 << "M|0|1|-|N|N" << "";
    QTest::newRow("transfer, warehouses cancelled") << "M" << true << 1 << "" << "";
}

void TestStockDocuments::creationSteps()
{
    QFETCH(QString, kind);
    QFETCH(bool, right);
    QFETCH(int, cancelAt);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    CurrentSession().rights.bevetelezes = right;
    // Both warehouse choosers are replaced, because the kind decides which one is used: the single
    // one for a receipt, the pair for a transfer.
    if (cancelAt == 1) {
        StockDocumentChoosers().warehouse = [](QWidget*) { return -1; };
        StockDocumentChoosers().twoWarehouses = [](int* from, int* to, QWidget*) {
            *from = *to = -1;
            return false;
        };
    }
    if (cancelAt == 2)
        StockDocumentChoosers().supplier = [](QWidget*) { return qint64(-1); };
    const int id = CreateStockDocument(kind, nullptr);
    // Cancelling a step is silent; only the missing right produces a message.
    QCOMPARE(m_prompts->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    // No document means more than a returned -1: the table, which init emptied, must still be
    // empty, so a half-made record would be caught.
    if (expected.isEmpty()) {
        QCOMPARE(id, -1);
        QCOMPARE(CountRows(QStringLiteral("mozgas")), 0);
        return;
    }
    QVERIFY(id > 0);
    QCOMPARE(QueryRow(QStringLiteral("SELECT prntip, raktar, IFNULL(raktar2, '-'), IFNULL(beszallito, '-'), konyvelve, storno FROM mozgas "
                                     "WHERE mozgas = %1").arg(id)),
             expected);
    // The document must carry the user of the current session.
    QCOMPARE(QueryStr(QStringLiteral("SELECT felhasznalo FROM mozgas WHERE mozgas = %1").arg(id), QString()),
             CurrentSession().userName);
}

void TestStockDocuments::listOpensTheNewDocumentInTheEditor()
{
    Tfrm_Bevet list;
    QCOMPARE(list.rowCount(), 0);
    // Stays -1 if the editor never opens, which the check after the trigger then reports.
    int shown = -1;
    QString number;
    // Armed before the action is triggered, because the editor runs modally inside it. Closing it
    // with reject still leaves the new document in the list.
    WhenModal<Tfrm_Mozgas>([&](Tfrm_Mozgas* editor) {
        shown = editor->document();
        number = editor->lBizonylatszam->text();
        editor->reject();
    });
    list.aBevetUj->trigger();
    QVERIFY(shown > 0);
    QCOMPARE(number, QStringLiteral("B00001"));
    QCOMPARE(list.currentDocument(), shown);
    QCOMPARE(list.currentText(QStringLiteral("mozgazstr")), QStringLiteral("B00001"));
    QCOMPARE(list.currentText(QStringLiteral("beszallito_nev")), QStringLiteral("Vimpex Kft"));

    // A transfer within one warehouse is refused by the database; nothing is made.
    StockDocumentChoosers().twoWarehouses = [](int* from, int* to, QWidget*) {
        *from = *to = 1;
        return true;
    };
    list.aAttarol->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Kiadó, és bevét raktár nem lehet egyező.")});
    // The one row is the receipt made above, so the refused transfer has left nothing behind.
    QCOMPARE(CountRows(QStringLiteral("mozgas")), 1);
}

void TestStockDocuments::receiptLinesBookedAndCancelled()
{
    const int doc = newDocument(QStringLiteral("B"));
    LoopLog log;
    // Typed with a decimal comma; the stored values come back as 1.500 and 1290.50.
    addLines(doc, {{QStringLiteral("PAPR"), QStringLiteral("1,5"), QStringLiteral("1290,5")}}, &log);
    QCOMPARE(Lines(doc), QStringList{QStringLiteral("PAPR|Őrölt fűszerpaprika|1.500|1290.50")});
    // Quantity preset 1, price preset with the item's price; the picker reopens on the item.
    QCOMPARE(log.quantityPresets, QStringList{QStringLiteral("1")});
    QCOMPARE(log.pricePresets, QStringList{QStringLiteral("1290.50")});
    // Two openings for one line: the first picks the item, the second is cancelled to end the
    // loop.
    QCOMPARE(log.pickerStartedOn.size(), 2);
    QCOMPARE(log.pickerStartedOn.at(1), StockItemId(QStringLiteral("PAPR")));
    {
        Tfrm_Mozgas editor(doc, -1, -1);
        // 1.5 × 1290.5 = 1935.75 net, with 27 % VAT 2458.40
        QCOMPARE(editor.lBrutto->text().remove(QLatin1Char(' ')), QStringLiteral("2458.40"));
        editor.close();
    }

    Tfrm_Bevet list;
    const int row = RowOf(list, doc);
    QVERIFY(row >= 0);
    QCOMPARE(list.rowColors(row), (RowColors{QColor(Qt::gray), QColor(233, 233, 233)}));
    QVERIFY(list.aKonyvel->isEnabled() && list.aSzerkeszt->isEnabled());
    QVERIFY(!list.aNyomtat->isEnabled() && !list.aSztorno->isEnabled());
    QCOMPARE(list.gridSorok->model()->rowCount(), 1);

    // After booking, the quantity must be in warehouse 0 and in the item's total, while warehouse
    // 1 stays at zero.
    list.aKonyvel->trigger();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(Stock(0, QStringLiteral("PAPR")), QStringLiteral("1.500"));
    QCOMPARE(Stock(1, QStringLiteral("PAPR")), QStringLiteral("0.000"));
    QCOMPARE(TotalStock(QStringLiteral("PAPR")), QStringLiteral("1.500"));
    QCOMPARE(list.currentDocument(), doc);
    QCOMPARE(list.rowColors(RowOf(list, doc)), (RowColors{QColor(Qt::blue), QColor(196, 224, 255)}));
    // A QAction's isVisible is its own flag and doesn't need the window to be on screen, so it can
    // be checked on a list that is never shown.
    QVERIFY(!list.aKonyvel->isEnabled() && !list.aKonyvel->isVisible() && !list.aSzerkeszt->isEnabled());
    QVERIFY(list.aNyomtat->isEnabled() && list.aSztorno->isEnabled());
    list.aNyomtat->trigger();
    QCOMPARE(m_printed.size(), 1);
    QVERIFY2(m_printed.first().startsWith(QStringLiteral("B00001|")), qPrintable(m_printed.first()));
    QVERIFY(m_printed.first().contains(QStringLiteral("Őrölt fűszerpaprika")));

    // A second booking is refused by the window and by the database.
    QVERIFY(!BookStockDocument(doc, nullptr));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A bizonylat már könyvelve lett!")});
    // Runs the booking statement itself, past the program's own check, so the refusal has to come
    // from the database. The last argument is false for booking and true for cancelling.
    QCOMPARE(StatementRefusal(BookStockDocumentSql(doc, QStringLiteral("x"), false)),
             QStringLiteral("A bizonylat már könyvelve lett!"));
    QCOMPARE(Stock(0, QStringLiteral("PAPR")), QStringLiteral("1.500"));

    // Cancelling: "Nem" changes nothing, "Igen" restores the stock.
    m_prompts->clear();
    m_prompts->answerYesNo(false);
    list.aSztorno->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Valóban sztornózzam a bevétet?")});
    QCOMPARE(Stock(0, QStringLiteral("PAPR")), QStringLiteral("1.500"));
    m_prompts->answerYesNo(true);
    list.aSztorno->trigger();
    // The receipt had added 1.5 and the cancellation takes it back, both in the warehouse and in
    // the total.
    QCOMPARE(Stock(0, QStringLiteral("PAPR")), QStringLiteral("0.000"));
    QCOMPARE(TotalStock(QStringLiteral("PAPR")), QStringLiteral("0.000"));

    // It stays listed with red text and cannot be cancelled again.
    const int after = RowOf(list, doc);
    QVERIFY(after >= 0);
    QCOMPARE(list.rowColors(after).text, QColor(Qt::red));
    QVERIFY(!list.aSztorno->isEnabled() && !list.aSztorno->isVisible());
    m_prompts->clear();
    QVERIFY(!CancelStockDocument(doc, nullptr));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("A bizonylat már sztornózva lett!")});
    QCOMPARE(StatementRefusal(BookStockDocumentSql(doc, QStringLiteral("x"), true)),
             QStringLiteral("A bizonylat már sztornózva lett!"));
    // The refused second cancellation must not take the quantity off again, which would leave
    // -1.500.
    QCOMPARE(Stock(0, QStringLiteral("PAPR")), QStringLiteral("0.000"));
}

void TestStockDocuments::bookingReadsTheDocumentAgain()
{
    const int doc = newDocument(QStringLiteral("S"));
    addLines(doc, {{QStringLiteral("LISZT"), QStringLiteral("2"), QStringLiteral("200")}});
    // Has to be loaded before the other booking below, so that it still offers the booking action
    // for a document already booked.
    Tfrm_Bevet list;
    QVERIFY(list.aKonyvel->isEnabled());
    // Another workstation books it while this list still shows it unbooked.
    ExecSql(BookStockDocumentSql(doc, QStringLiteral("masik"), false));
    // Scrapping takes stock out, and there was none to begin with, so the result is negative and
    // not refused.
    QCOMPARE(Stock(0, QStringLiteral("LISZT")), QStringLiteral("-2.000"));
    list.aKonyvel->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A bizonylat már könyvelve lett!")});
    // A booking applied twice would show -4.000 here.
    QCOMPARE(Stock(0, QStringLiteral("LISZT")), QStringLiteral("-2.000"));
    // ...and the list shows it booked now: a booked scrapping is fuchsia on light pink.
    QVERIFY(!list.aKonyvel->isEnabled());
    QCOMPARE(list.rowColors(RowOf(list, doc)), (RowColors{QColor(Qt::magenta), QColor(255, 210, 255)}));
}

void TestStockDocuments::issueNeedsItsOwnRight()
{
    // This right governs booking and editing of issues and transfers. Creating them depends on
    // another right, bevetelezes, so both documents below can still be made.
    CurrentSession().rights.kiadas = false;
    const int issue = newDocument(QStringLiteral("K"));
    const int transfer = newDocument(QStringLiteral("M"));
    Tfrm_Bevet list;
    for (int doc : {issue, transfer}) {
        // Cleared for each document, so that the two errors below belong to this one: the first
        // from booking, the second from editing.
        m_prompts->clear();
        QVERIFY(list.goToDocument(doc));
        list.aKonyvel->trigger();
        list.aSzerkeszt->trigger();
        QCOMPARE(m_prompts->errors(), (QStringList{QStringLiteral("Nincs jogosultság a művelethez."),
                                                   QStringLiteral("Nincs jogosultság a művelethez.")}));
        QCOMPARE(QueryStr(QStringLiteral("SELECT konyvelve FROM mozgas WHERE mozgas = %1").arg(doc), QString()),
                 QStringLiteral("N"));
    }
    // With the right the issue is booked; a booked issue keeps the grid's own colours.
    CurrentSession().rights.kiadas = true;
    QVERIFY(list.goToDocument(issue));
    list.aKonyvel->trigger();
    QCOMPARE(QueryStr(QStringLiteral("SELECT konyvelve FROM mozgas WHERE mozgas = %1").arg(issue), QString()),
             QStringLiteral("I"));
    QCOMPARE(list.rowColors(RowOf(list, issue)), RowColors{});
}

void TestStockDocuments::lineLoopTakesTheItemsPriceWithoutAsking()
{
    Beall().bevarmegad = false;
    const int doc = newDocument(QStringLiteral("B"));
    LoopLog log;
    addLines(doc, {{QStringLiteral("PAPR"), QStringLiteral("2"), QString()}, {QStringLiteral("LISZT"), QStringLiteral("3"), QString()}},
             &log);
    QCOMPARE(Lines(doc), (QStringList{QStringLiteral("PAPR|Őrölt fűszerpaprika|2.000|1290.50"),
                                      QStringLiteral("LISZT|Liszt|3.000|200.00")}));
    // No price question opened, yet the stored prices above are those of the items.
    QCOMPARE(log.pricePresets, QStringList());
    QCOMPARE(log.quantityPresets.size(), 2);
    // The picker opened on nothing, then on each previous item; a deleted item is never offered.
    QCOMPARE(log.pickerStartedOn.size(), 3);
    QCOMPARE(log.pickerStartedOn.at(1), StockItemId(QStringLiteral("PAPR")));
    QCOMPARE(log.pickerStartedOn.at(2), StockItemId(QStringLiteral("LISZT")));
    Tfrm_GyujtoValaszt picker(0);
    picker.openQuery();
    // Three items are in the table, but REGI is deleted, which leaves two.
    QCOMPARE(picker.rowCount(), 2);
}

void TestStockDocuments::refusedQuantityWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    // A single comma or a single point is accepted elsewhere, as in "1,5" and "2.25". These rows
    // are the forms that must not be read as some shorter number.
    QTest::newRow("letters") << "két kiló";
    QTest::newRow("letter after the number") << "1.5x";
    QTest::newRow("two decimal commas") << "1,5,2";
    QTest::newRow("comma and point") << "1.000,5";
}

void TestStockDocuments::refusedQuantityWritesNothing()
{
    QFETCH(QString, typed);
    const int doc = newDocument(QStringLiteral("B"));
    bool stayedOpen = false;
    // Written out here because ScriptLineLoop expects each quantity to be accepted. No further
    // picker is armed, so cancelling the quantity has to end the loop.
    WhenModal<Tfrm_GyujtoValaszt>([&](Tfrm_GyujtoValaszt* picker) {
        WhenModal<Tfrm_Inp>([&](Tfrm_Inp* quantity) {
            quantity->eInp->setText(typed);
            quantity->bOk->click();
            // Read straight after the click and before reject: a refused value must leave the
            // question open for another try.
            stayedOpen = quantity->isVisible();
            quantity->reject();
        });
        picker->aElfogad->trigger();
    });
    Tfrm_Mozgas editor(doc, -1, -1);
    editor.aUjSor->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts->errors().size(), 1);
    QCOMPARE(CountRows(QStringLiteral("mozgas_sorok")), 0);
    // The editor's own count is checked too, so a line shown but not saved would be noticed.
    QCOMPARE(editor.lineCount(), 0);
}

void TestStockDocuments::lineDeletedWithoutQuestion()
{
    Beall().bevarmegad = false;
    const int doc = newDocument(QStringLiteral("K"));
    addLines(doc, {{QStringLiteral("PAPR"), QStringLiteral("1"), QString()}, {QStringLiteral("LISZT"), QStringLiteral("4"), QString()}});
    Tfrm_Mozgas editor(doc, -1, -1);
    QCOMPARE(editor.lineCount(), 2);
    editor.gridSorok->selectRow(0);
    editor.aSorTorol->trigger();
    // entries() is checked, not just errors(), so a confirmation question would fail the test as
    // well.
    QCOMPARE(m_prompts->entries().size(), 0);
    QCOMPARE(Lines(doc), QStringList{QStringLiteral("LISZT|Liszt|4.000|200.00")});
    QCOMPARE(editor.lineCount(), 1);
    // 4 × 200 with 5 % VAT
    QCOMPARE(editor.lBrutto->text().remove(QLatin1Char(' ')), QStringLiteral("840.00"));
    // The document's stored ar is the net sum: 4 × 200 = 800.00, with the deleted line's 1290.50
    // gone from it. The label above shows the gross value.
    QCOMPARE(QueryStr(QStringLiteral("SELECT CAST(ar AS CHAR) FROM mozgas WHERE mozgas = %1").arg(doc), QString()),
             QStringLiteral("800.00"));
}

void TestStockDocuments::lineStockItemOpensItsSheet()
{
    Beall().bevarmegad = false;
    const int doc = newDocument(QStringLiteral("B"));
    addLines(doc, {{QStringLiteral("PAPR"), QStringLiteral("1"), QString()}, {QStringLiteral("LISZT"), QStringLiteral("4"), QString()}});
    QStringList opened;
    // Has to be called again before each opening. It notes the code on the sheet and closes it
    // without saving.
    auto answerSheet = [&opened] {
        WhenModal<Tfrm_TorzsGyujto_Szerkeszt>([&opened](Tfrm_TorzsGyujto_Szerkeszt* sheet) {
            opened << sheet->eKod->text();
            sheet->reject();
        });
    };
    {
        Tfrm_Mozgas editor(doc, -1, -1);
        editor.gridSorok->selectRow(0);
        answerSheet();
        editor.aAdatlap->trigger();
        editor.close();
    }
    Tfrm_Bevet list;
    QVERIFY(list.goToDocument(doc));
    // The second line this time, so that a sheet always opened for the first line would be caught.
    list.gridSorok->selectRow(1);
    answerSheet();
    list.aGyujtoAdatlap->trigger();
    QCOMPARE(opened, (QStringList{QStringLiteral("PAPR"), QStringLiteral("LISZT")}));
}

void TestStockDocuments::transferMovesBetweenWarehouses()
{
    Beall().bevarmegad = false;
    const int doc = newDocument(QStringLiteral("M"));
    addLines(doc, {{QStringLiteral("LISZT"), QStringLiteral("2.25"), QString()}});
    {
        Tfrm_Mozgas editor(doc, 0, 1);
        // isHidden tells whether the label was hidden on purpose. isVisible would be false in any
        // case, because the editor is never shown.
        QVERIFY(!editor.lRaktar2->isHidden());
        QCOMPARE(editor.lRaktar->text(), QStringLiteral("Alap raktár"));
        QCOMPARE(editor.lRaktar2->text(), QStringLiteral("Konyha"));
        editor.aKonyvel->trigger();
        QCOMPARE(m_prompts->errors(), QStringList());
        QVERIFY(editor.booked());
        QVERIFY(!editor.aUjSor->isEnabled() && editor.aNyomtat->isEnabled());
        editor.aNyomtat->trigger();
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().startsWith(QStringLiteral("M00001|")), qPrintable(m_printed.first()));
        editor.close();
    }
    QCOMPARE(Stock(0, QStringLiteral("LISZT")), QStringLiteral("-2.250"));
    QCOMPARE(Stock(1, QStringLiteral("LISZT")), QStringLiteral("2.250"));
    // -2.25 and +2.25 cancel out, so a transfer leaves the item's total unchanged.
    QCOMPARE(TotalStock(QStringLiteral("LISZT")), QStringLiteral("0.000"));

    // Other kinds show no receiving warehouse.
    Tfrm_Mozgas receipt(newDocument(QStringLiteral("B")), 0, -1);
    QVERIFY(receipt.lRaktar2->isHidden());
    QVERIFY(receipt.bRaktar2->isHidden());
}

void TestStockDocuments::headerWrittenOnClosingAndBookedReadOnly()
{
    const int doc = newDocument(QStringLiteral("B"));
    {
        Tfrm_Mozgas editor(doc, -1, -1);
        QTest::keyClicks(editor.eEredetiBiz, QStringLiteral("SZ-2026/118"));
        editor.eMegjegyzes->setText(QStringLiteral("Hűtve érkezett"));
        // No document has a note yet, so the typed text is still only in the window.
        QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE megjegyzes <> ''"), -1), 0);
        editor.aBezar->trigger();
    }
    QCOMPARE(QueryRow(QStringLiteral("SELECT eredetibiz, megjegyzes FROM mozgas WHERE mozgas = %1").arg(doc)),
             QStringLiteral("SZ-2026/118|Hűtve érkezett"));

    // Booked by the statement alone with no editor open, so the next editor has to learn the state
    // from the database.
    ExecSql(BookStockDocumentSql(doc, QStringLiteral("x"), false));
    Tfrm_Mozgas editor(doc, -1, -1);
    QVERIFY(editor.eMegjegyzes->isReadOnly() && editor.eEredetiBiz->isReadOnly());
    for (QAction* a : {editor.aKonyvel, editor.aUjSor, editor.aSorTorol, editor.aImport})
        QVERIFY2(!a->isEnabled() && !a->isVisible(), qPrintable(a->objectName()));
    QVERIFY(editor.bRaktar->isHidden() && editor.bUgyfel->isHidden());
    QVERIFY(editor.aNyomtat->isEnabled());
}

void TestStockDocuments::headerButtonsPickWarehousesAndPartner()
{
    // Takes the common base window, so it serves the warehouse and the partner lists alike.
    auto pickRow = [](ListWindow* w, qint64 key) {
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->keyAt(r).toLongLong() == key)
                w->grid->selectRow(r);
    };
    QStringList captions;
    const int transfer = newDocument(QStringLiteral("M"));
    {
        Tfrm_Mozgas editor(transfer, -1, -1);
        // Both warehouse buttons open the same window class, so the captions collected here are
        // what tells the two questions apart.
        WhenModal<Tfrm_TorzsRaktar>([&](Tfrm_TorzsRaktar* w) {
            captions << w->windowTitle();
            pickRow(w, 2);
            w->aElfogad->trigger();
        });
        editor.bRaktar->click();
        WhenModal<Tfrm_TorzsRaktar>([&](Tfrm_TorzsRaktar* w) {
            captions << w->windowTitle();
            pickRow(w, 0);
            w->aElfogad->trigger();
        });
        // In this order the two warehouses never coincide on the way: 0|1, then 2|1, then 2|0.
        // Starting with the receiving one would pass through 0|0.
        editor.bRaktar2->click();
        QCOMPARE(editor.lRaktar->text(), QStringLiteral("Bolt"));
        QCOMPARE(editor.lRaktar2->text(), QStringLiteral("Alap raktár"));
        // Nothing is written before the window closes.
        QCOMPARE(QueryRow(QStringLiteral("SELECT raktar, raktar2 FROM mozgas WHERE mozgas = %1").arg(transfer)),
                 QStringLiteral("0|1"));
        editor.aBezar->trigger();
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Kiadó raktár"), QStringLiteral("Bevét raktár")}));
    QCOMPARE(QueryRow(QStringLiteral("SELECT raktar, raktar2 FROM mozgas WHERE mozgas = %1").arg(transfer)),
             QStringLiteral("2|0"));

    const int receipt = newDocument(QStringLiteral("B"));
    {
        Tfrm_Mozgas editor(receipt, -1, -1);
        QCOMPARE(editor.lUgyfel->text(), QStringLiteral("Vimpex Kft"));
        WhenModal<Tfrm_Torzsadat>([&](Tfrm_Torzsadat* w) {
            pickRow(w, 2);
            w->aElfogad->trigger();
        });
        editor.bUgyfel->click();
        QCOMPARE(editor.lUgyfel->text(), QStringLiteral("Kovács Zöldség"));
        editor.aBezar->trigger();
    }
    // The partner's name is stored on the document beside the key, so both have to change
    // together.
    QCOMPARE(QueryRow(QStringLiteral("SELECT beszallito, beszallito_nev FROM mozgas WHERE mozgas = %1").arg(receipt)),
             QStringLiteral("2|Kovács Zöldség"));
    QCOMPARE(m_prompts->errors(), QStringList());
}

void TestStockDocuments::filterAndSearch()
{
    const int recent = newDocument(QStringLiteral("B"));
    const int old = newDocument(QStringLiteral("B"));
    const int scrap = newDocument(QStringLiteral("S"));
    // Moved back before the list is opened, to fall outside the last month that the filter lets
    // through.
    ExecSql(QStringLiteral("UPDATE mozgas SET datum = DATE_ADD(CURDATE(), INTERVAL -3 MONTH) WHERE mozgas = %1").arg(old));
    Tfrm_Bevet list;
    QVERIFY(list.filtered());
    QCOMPARE(list.listedDocuments(), (QList<int>{scrap, recent}));   // newest first, the old one left out

    list.aSzures->trigger();
    QVERIFY(!list.filtered());
    // The old document stays between the other two although its date is now the earliest, so the
    // order follows creation and not the date.
    QCOMPARE(list.listedDocuments(), (QList<int>{scrap, old, recent}));

    // A search covers the last month whatever the filter says.
    list.eKeres->setText(QStringLiteral("b0"));
    QCOMPARE(list.listedDocuments(), QList<int>{recent});
    list.eKeres->setText(QStringLiteral("vimpex"));
    QCOMPARE(list.listedDocuments(), QList<int>{recent});
    list.eKeres->clear();
    // Emptying the box doesn't bring the full list back, although the filter is still off: the old
    // document stays out.
    QCOMPARE(list.listedDocuments(), (QList<int>{scrap, recent}));

    // F11 again: back to the last month, the search box emptied.
    list.eKeres->setText(QStringLiteral("s0"));
    list.aSzures->trigger();
    QVERIFY(list.filtered());
    QCOMPARE(list.eKeres->text(), QString());
    QCOMPARE(list.listedDocuments(), (QList<int>{scrap, recent}));

    // A title click sorts ascending by the column and stays on the document.
    QVERIFY(list.goToDocument(recent));
    list.sortByColumn(1);
    // Here recent comes before scrap, the reverse of the default order, and the selection moves
    // with its document.
    QCOMPARE(list.listedDocuments(), (QList<int>{recent, scrap}));
    QCOMPARE(list.currentDocument(), recent);
}

void TestStockDocuments::supplierLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");   // the beginning of the message, empty when none
    // LISZT is already in the table, so its line carries the name stored there and the price from
    // the file.
    QTest::newRow("new stock items with their accents, a known code by its own name")
        << "vimpex_lines.xml"
        << QStringList{QStringLiteral("FUSZ01|Őrölt fűszerpaprika|2.500|1290.50"), QStringLiteral("TEJF20|Tejföl 20%|12.000|389.00"),
                       QStringLiteral("LISZT|Liszt|10.000|210.00")}
        << "";
    QTest::newRow("unknown element in the second line")
        << "vimpex_unknown_element.xml" << QStringList()
        << "A szállítói tételek beolvasása nem sikerült, a bizonylat nem változott.\r\nIsmeretlen mező: Discount";
    QTest::newRow("name too long for the staging table")
        << "vimpex_name_too_long.xml" << QStringList()
        << "A szállítói tételek beolvasása nem sikerült, a bizonylat nem változott.";
    QTest::newRow("the staging table's own column")
        << "vimpex_staging_column.xml" << QStringList() << "Ismeretlen mező: kapcsolat";
    QTest::newRow("not XML") << "vimpex_not_xml.xml" << QStringList() << "A fájl nem érvényes XML állomány";
    // The message continues after the colon, so only its beginning is given and compared with
    // startsWith.
    QTest::newRow("missing file") << "nincs_ilyen.xml" << QStringList() << "A fájl nem olvasható: ";
}

void TestStockDocuments::supplierLines()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    const int doc = newDocument(QStringLiteral("B"));
    // The baseline for both outcomes: a good file adds items, a refused one must add none.
    const int itemsBefore = CountRows(QStringLiteral("gyujto"));
    Tfrm_Mozgas editor(doc, -1, -1);
    // Has to be prepared before the import is triggered, since the file chooser opens inside the
    // action.
    m_prompts->answerFile(kFixtures + file);
    editor.aImport->trigger();
    // Holds for failures too: the expected list is empty then, so a line written before the error
    // would show up.
    QCOMPARE(Lines(doc), lines);
    QCOMPARE(editor.lineCount(), lines.size());
    // The staging table must be left empty whether the import succeeded or failed.
    QCOMPARE(CountRows(QStringLiteral("md")), 0);
    if (error.isEmpty()) {
        QCOMPARE(m_prompts->errors(), QStringList());
        // FUSZ01 and TEJF20 are new and LISZT is known, so three lines add two items.
        QCOMPARE(CountRows(QStringLiteral("gyujto")), itemsBefore + 2);
    } else {
        QCOMPARE(m_prompts->errors().size(), 1);
        QVERIFY2(m_prompts->errors().first().startsWith(error), qPrintable(m_prompts->errors().first()));
        // Items created before the error must be gone as well, since they belong to the same
        // transaction as the lines.
        QCOMPARE(CountRows(QStringLiteral("gyujto")), itemsBefore);
    }
    // The file chooser was asked once; cancelling it does nothing.
    m_prompts->clear();
    // An empty path stands for a cancelled chooser. The lines must stay as they were; a repeated
    // import would add to them.
    m_prompts->answerFile(QString());
    editor.aImport->trigger();
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(Lines(doc), lines);
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
RAVIO_TEST_MAIN(TestStockDocuments)
#include "tst_stock_documents.moc"
