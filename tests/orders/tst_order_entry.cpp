// Order entry against the real server: the order window, the line dialog and
// the garnish list of an item, driven offscreen. The item picker and the
// other outside windows are answered through order entry's call table; the
// line dialog is driven for real where the test is about it.

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "orders/discounts.h"
#include "orders/order_entry.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_rules.h"
#include "orders/order_entry_window.h"
#include "orders/order_garnishes.h"
#include "orders/order_line_dialog.h"
#include "orders/order_printing.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QClipboard>
#include <QtTest>
#include <memory>

namespace {

// Rejects every modal dialog still open after a while, again and again, so a
// failing step never leaves a test waiting; it ends with the test.
class HangGuard {
public:
    // The callback captures this without a context object, which holds because the timer is a
    // member and stops together with the guard. It can fire while a test is stuck, since a
    // dialog's modal loop still serves timers. Declare the guard before the call that opens the
    // window.
    explicit HangGuard(int afterMs)
    {
        m_timer.setInterval(500);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_waited += 500;
            // With a limit of 20000 the first 39 ticks return here and the 40th, at 20000, is the
            // first to reject something. The counter is not reset, so later ticks go on rejecting
            // whatever is still open.
            if (m_waited < m_after)
                return;
            // The active modal widget is the innermost one, and one tick rejects one dialog. A
            // stuck line dialog therefore goes first and the order window behind it on a later
            // tick, which lets the nested calls return from the inside out.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        // The limit has to be set before the timer starts: with m_after still 0 the first tick
        // would already reject a dialog.
        m_after = afterMs;
        m_timer.start();
    }
private:
    QTimer m_timer;
    int m_after = 0;
    // Adds up ticks of 500 ms, not clock time. While the test runs code outside an event loop no
    // ticks arrive, so the real wait can be longer than the limit.
    int m_waited = 0;
};

// Gives the first column of the first row. Without a row the result is an invalid QVariant, which
// reads as 0, an empty string or a null date, so a test that expects such a value cannot tell it
// from a missing row.
QVariant EntryValue(const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = RunBound(sql, params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    // The value is copied into v before the rest of the results are drained, so it does not depend
    // on the query's position any more.
    DrainResults(q);
    return v;
}

// Reads the column straight from the database, so the tests compare with what was stored and not
// with what a window shows. The column name is pasted into the statement because a placeholder
// cannot stand for a name; pass a plain column name here. The order number is bound.
QVariant Header(qint64 order, const QString& column)
{
    return EntryValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM rendeles WHERE rendeles = ?"), {order});
}

// Made for SELECT COUNT(*) statements, which return a row even when nothing matches, so 0 then
// really means no rows.
int CountBound(const QString& sql, const QVariantList& params = {})
{
    return EntryValue(sql, params).toInt();
}

// Creates an order for the customer through the stored procedure, without a window, and takes its
// number from the column rendeles of the row the procedure returns. If no row came back the number
// would be 0. Tests that need an order to reopen then add lines and mostly call sp_kesz before
// EditOrder.
qint64 NewOrderRow(qint64 customer)
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_ujrendeles(-1, %1, '', -1)").arg(customer));
    q.next();
    const qint64 order = q.record().value(QStringLiteral("rendeles")).toLongLong();
    DrainResults(q);
    return order;
}

// Adds a line through sp_sorhozza and returns the line number that the procedure reports. The
// price is the caller's, so a test that wants customer 1's discounted GUL has to pass 900 itself.
// Code and extra go through SqlQuote, as the statement is put together as text.
int AddEntryLine(qint64 order, const QString& code, double quantity, double price, const QString& extra = QString())
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_sorhozza(%1, ").arg(order) + SqlQuote(code) + QStringLiteral(", ")
                         + SqlNumber(quantity) + QStringLiteral(", ") + SqlQuote(extra) + QStringLiteral(", ")
                         + SqlNumber(price) + QStringLiteral(")"));
    q.next();
    const int line = q.record().value(QStringLiteral("sor")).toInt();
    DrainResults(q);
    return line;
}

// One row of rendeles_sor as LiveLines reads it; the fields follow the order of the columns in its
// SELECT, because the rows are built by position.
struct Line {
    int sor;
    QString code;
    double quantity;
    double price;
    QString extra;
};

// Leaves out the cancelled lines, so a line deleted from an existing order disappears here
// although its row remains. The order by sor lets tests address lines by index; garnish lines
// count as lines of their own.
QVector<Line> LiveLines(qint64 order)
{
    QVector<Line> out;
    QSqlQuery q = RunBound(QStringLiteral("SELECT sor, cikkszam, db, ar, extra FROM rendeles_sor "
                                          "WHERE rendeles = ? AND storno = 'N' ORDER BY sor"),
                           {order});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                    q.value(4).toString()});
    DrainResults(q);
    return out;
}

// Builds the picker's answer from the database, so it carries the undiscounted list price. vankedv
// 'I' becomes discountable. An unknown code returns the PickedItem as it was default-constructed.
PickedItem ItemOf(const QString& code)
{
    PickedItem item;
    QSqlQuery q = RunBound(QStringLiteral("SELECT cikkazon, cikkszam, cikkszam_nev, ar, vankedv FROM cikkszam "
                                          "WHERE cikkszam = ?"),
                           {code});
    if (q.next()) {
        item.id = q.value(0).toLongLong();
        item.code = q.value(1).toString();
        item.name = q.value(2).toString();
        item.price = q.value(3).toDouble();
        item.discountable = q.value(4).toString() == QLatin1String("I");
    }
    DrainResults(q);
    return item;
}

// The item picker answers with these codes in turn, then cancels; the codes
// it was opened with are recorded.
std::shared_ptr<QStringList> ScriptPicks(QStringList codes)
{
    // Both lists are shared pointers because the lambda stays in the call table after this
    // function has returned. The test keeps one end of preselected to read it, and the queue lives
    // as long as the lambda.
    auto preselected = std::make_shared<QStringList>();
    auto queue = std::make_shared<QStringList>(codes);
    OrderEntryServices().pickOrderItem = [queue, preselected](QString& code, PickedItem* item) {
        *preselected << code;
        if (queue->isEmpty()) {
            code.clear();
            return false;
        }
        *item = ItemOf(queue->takeFirst());
        code = item->code;
        return true;
    };
    return preselected;
}

// The line dialog's answers when a test does not drive the real one.
struct LineAnswer {
    // The defaults describe a plain confirmation: quantity 1, no extra and no garnish, so
    // LineAnswer{} stands for a user who just presses OK.
    bool ok = true;
    double quantity = 1;
    QString extra;
    QString garnish;
};
// What order entry passed to the line dialog, noted before the answer is given, so a cancelled
// call is recorded too.
struct LineCall {
    int line;
    double price;
    QString code;
};
// Replaces the line dialog by queued answers and returns the recorded calls. The answers are
// written into the reference parameters, just as the caller expects from the dialog. Tests that
// drive Tfrm_Tetel itself leave this out.
std::shared_ptr<QVector<LineCall>> ScriptLines(QVector<LineAnswer> answers)
{
    auto calls = std::make_shared<QVector<LineCall>>();
    auto queue = std::make_shared<QVector<LineAnswer>>(answers);
    OrderEntryServices().enterOrderLine = [queue, calls](qint64, const QString& code, const QString&, QString& garnish,
                                                         QString& extra, double& quantity, double price, int line,
                                                         qint64 order) {
        calls->append({line, price, code});
        // as the real dialog does when it opens
        ExecSql(QStringLiteral("CALL sp_rendsor_komp(%1,%2,").arg(order).arg(line) + SqlQuote(code) + QStringLiteral(");"));
        // An answer with ok = false is not taken from the queue, so it cancels this call and the
        // ones after it. An empty queue cancels as well. The component rows were already created
        // above and are left as they are.
        if (queue->isEmpty() || !queue->first().ok)
            return false;
        const LineAnswer a = queue->takeFirst();
        quantity = a.quantity;
        extra = a.extra;
        garnish = a.garnish;
        return true;
    };
    return calls;
}

// Types the text into a widget key by key, accented letters included.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. That way ő or a quote needs no keyboard layout. sendEvent delivers at once
        // and directly to the widget, so the whole text is in place when the function returns.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Compares the values as text and returns the first matching row, or -1 if there is none. Tests
// look rows up by content, so they do not depend on the order in which a list was loaded.
int RowOf(const MemTable& table, const QString& field, const QString& value)
{
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.value(r, table.fieldIndex(field)).toString() == value)
            return r;
    return -1;
}

} // namespace

// Tests of the whole window follow one pattern: script the outside windows, register the steps
// with WhenModal, then call EditOrder, which blocks until the steps have closed the window, and
// check the database afterwards. Steps registered after EditOrder would come too late. Other tests
// create a window object directly and work on it without a modal loop.
class TestOrderEntry : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once and wraps init and cleanup around each test function, and
    // around each row of a data-driven one. Prompts, print counters and orders therefore start
    // empty for every row, while the articles and customers stay from the first call.
    void initTestCase();
    void init();
    void cleanup();

    void newOrderThroughTheWindows();
    void pastedTextIsFoldedAndTheOrderCloses();
    void newOrderClosedWithBezarIsDeleted();
    void existingOrderLeftWithBezarWritesNothing();
    void closingRefusedWhenHandedOverOrCancelled_data();
    void closingRefusedWhenHandedOverOrCancelled();
    void changesMadeElsewhereSurvive();
    void lineChangesRefusedAfterHandOver();
    void titleBarCloseKeepsNewOrder();
    void lineDialogQuantity_data();
    void lineDialogQuantity();
    void lineDialogLists();
    void lineDialogEnterReachesOk();
    void quantityButtons_data();
    void quantityButtons();
    void lineNumberCountsCancelledLines();
    void lineActions();
    void priceChangeNeedsRight();
    void customerChangeKeepsCategoryAndPayment();
    void printing_data();
    void printing();
    void paymentTypeAction_data();
    void paymentTypeAction();
    void requestedDate();
    void keyboard();
    void historyActionOpensTheHistory();
    void unknownOrderNotOpened();
    void garnishWindowActions();
    void garnishWindowSearchAndSort();

    void headerUpdateWritesOnlyEditedChanges();
    void columnWidthsAndTexts();

private:
    // Lives for the whole run; its parameters also serve for the second connection that plays
    // another workstation.
    TestDatabase m_db;
    // Created anew in init and released in cleanup, so what one test changes in it does not reach
    // the next.
    std::unique_ptr<TempWorkstation> m_ws;
    // Answers the message boxes and keeps their texts. Some tests change the yes or no answer
    // between two steps, so the order of answerYesNo and trigger matters.
    std::unique_ptr<PromptRecorder> m_prompts;
    int m_kitchenPrints = 0;
    int m_receiptPrints = 0;
    bool m_direct = false;
    // The order's total as the database held it when a printer was last called, or -1 if none was.
    // Comparing it with the final total shows that the recalculation came before printing.
    double m_totalWhenPrinted = -1;
};

void TestOrderEntry::initTestCase()
{
    // The create flag is false and the error text is shown on failure. QVERIFY2 leaves the
    // function then, so no fixture statement runs without a database.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The expected numbers in the tests rest on these rows. Customer 1 has 10 percent: GUL goes
    // from 1000 to 900 and RIZS from 300 to 270, while PAL stays 500 because its vankedv is 'N'.
    // REGI is a garnish marked as deleted, and PORK shares category 1 with GUL for the category
    // test.
    const QStringList fixture{
        QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Főételek'), (2, 'Köretek')"),
        QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, vankedv, ezkoret, cikkat, torolve) VALUES "
                       "(1, 'GUL', 'Gulyásleves', 1000, 'I', 'N', 1, 'N'),"
                       "(2, 'PAL', 'Palacsinta', 500, 'N', 'N', 1, 'N'),"
                       "(3, 'RIZS', 'Párolt rizs', 300, 'I', 'I', 2, 'N'),"
                       "(4, 'HASAB', 'Hasábburgonya', 400, 'N', 'I', 2, 'N'),"
                       "(5, 'PORK', 'Pörkölt', 1500, 'I', 'N', 1, 'N'),"
                       "(6, 'REGI', 'Régi köret', 200, 'I', 'I', 2, 'I'),"
                       "(7, 'SALATA', 'Saláta', 350, 'I', 'I', 2, 'N')"),
        QStringLiteral("INSERT INTO komponens (komponens, komponens_nev) VALUES (1, 'Hagyma'), (2, 'Paprika')"),
        QStringLiteral("INSERT INTO cikkszam_komponens (cikkszam, komponens) VALUES ('GUL', 1), ('GUL', 2)"),
        QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz'), (2, 'Bankkártya')"),
        QStringLiteral("INSERT INTO szallmod (szallmod, szallmod_nev) VALUES (1, 'Kiszállítás'), (2, 'Elvitel')"),
        QStringLiteral("INSERT INTO kedvkat (kedvkat, kedvkat_nev, szazalek) VALUES (1, 'Törzsvendég', 15)"),
        QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kedvezmeny, fiztip, megjegyzes, cim_cim, cim_hazszam, "
                       "tejerzekeny, glutenerzekeny) VALUES "
                       "(1, 'Kiss Anna', 10, 1, 'Kapukód 12', 'Fő utca', '1', 'I', 'N'),"
                       "(2, 'Nagy Béla', 5, 1, 'Hátsó bejárat', 'Kossuth tér', '2', 'N', 'I')"),
        QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_cim, cim_hazszam) VALUES (1, 1, 'Iroda utca', '3')"),
    };
    for (const QString& sql : fixture)
        ExecSql(sql);
}

void TestOrderEntry::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // Session, Beall and Workstation are global objects shared by the whole program. Assigning
    // fresh values undoes the rights and switches that the previous test set.
    CurrentSession() = Session();
    Beall() = TBeall();
    Workstation() = WorkstationSettings();
    ResetOrderEntryCalls();
    // The rows go from the inside out: components of lines, lines, then orders. The garnish
    // assignments are rebuilt as well, since the garnish window tests change them.
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor_komponens"));
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM cikkszam_koret"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES "
                           "(1, 'GUL', 3, 'RIZS'), (1, 'GUL', 4, 'HASAB')"));
    m_kitchenPrints = m_receiptPrints = 0;
    m_totalWhenPrinted = -1;
    m_direct = false;
    OrderPrinters().kitchenTickets = [this](qint64 order, bool direct, bool) {
        ++m_kitchenPrints;
        m_direct = direct;
        m_totalWhenPrinted = Header(order, QStringLiteral("ar")).toDouble();
        return true;
    };
    OrderPrinters().receipt = [this](qint64 order, bool direct) {
        ++m_receiptPrints;
        m_direct = direct;
        m_totalWhenPrinted = Header(order, QStringLiteral("ar")).toDouble();
        return true;
    };
}

void TestOrderEntry::cleanup()
{
    // The printer lambdas hold a pointer to this object and the call table holds the test's own
    // lambdas, some of which refer to local variables of the test. Both are reset here so that
    // nothing later calls into them.
    OrderPrinters() = OrderPrinting();
    ResetOrderEntryCalls();
    m_prompts.reset();
    m_ws.reset();
}

// A new order for a customer built through the real windows: two items, one
// with a garnish and a left-out component, a note, then "Lezár".
void TestOrderEntry::newOrderThroughTheWindows()
{
    HangGuard guard(20000);
    // Switches on the kitchen tickets for a new order; the receipt is printed as well because
    // elsocsakkonyhara keeps its default. Hence one print of each is expected below.
    Beall().elsokonyhara = true;
    const auto preselected = ScriptPicks({QStringLiteral("GUL"), QStringLiteral("PAL")});
    const QString note = QStringLiteral("Csengess kétszer: \"B\" lépcsőház 'hátul' \\ emelet");
    const QString extra = QStringLiteral("csípős 'nagyon' \\n ő");

    qint64 seen = -1;
    QString firstDialogTitle, firstPrice, firstGarnishRow;
    int firstComponents = -1, firstGarnishes = -1;
    QString linesText, totalText;
    // The outer step runs once the order window is open. It registers the step for the line dialog
    // before triggering aUj, since that call returns only after the dialogs are done and the
    // picker has cancelled. The locals are captured by reference, which holds because EditOrder
    // returns before they go out of scope.
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        seen = w->order();
        w->eMegjegyzes->setFocus();
        TypeText(w->eMegjegyzes, note);
        WhenModal<Tfrm_Tetel>([&](Tfrm_Tetel* d) {
            firstDialogTitle = d->lNev->text();
            firstPrice = d->eAr->text();
            firstComponents = d->componentCount();
            firstGarnishes = d->garnishCount();
            firstGarnishRow = d->koretek->value(0, d->koretek->fieldIndex(QStringLiteral("cikkszam_nev"))).toString();
            d->eMennyiseg->setText(QStringLiteral("2"));
            d->cbExtra->setEditText(extra);
            // Selecting the row and triggering aKijelol marks the onion as left out. The default
            // state of a component is kept, so paprika has to end up with kell 'I' in the checks
            // below.
            d->selectComponentRow(RowOf(*d->komponensek, QStringLiteral("komponens_nev"), QStringLiteral("Hagyma")));
            d->aKijelol->trigger();
            d->selectGarnishRow(RowOf(*d->koretek, QStringLiteral("koret_cikkszam"), QStringLiteral("RIZS")));
            // the second item keeps the dialog's presets
            WhenModal<Tfrm_Tetel>([](Tfrm_Tetel* d2) { d2->aOK->trigger(); });
            d->bOk->click();
        });
        // Returns after the adding loop has ended with the third, cancelled pick. The texts read
        // on the following lines therefore show all three lines: GUL, its garnish and PAL.
        w->aUj->trigger();
        linesText = w->pnlTetel->text();
        totalText = w->pnlOsszesen->text();
        w->aNyomtat->trigger();
    });
    const qint64 result = EditOrder(-1, 1, -1);

    QVERIFY(seen > 0);
    QCOMPARE(result, seen);
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    // The first pick starts from an empty code, and each later one is opened with the code picked
    // before it.
    QCOMPARE(*preselected, (QStringList{QString(), QStringLiteral("GUL"), QStringLiteral("PAL")}));
    QCOMPARE(firstDialogTitle, QStringLiteral("  Gulyásleves"));
    QCOMPARE(firstPrice, QStringLiteral("900"));
    QCOMPARE(firstComponents, 2);
    // Two garnishes are assigned to GUL in init; the third row is the entry for no garnish at the
    // top.
    QCOMPARE(firstGarnishes, 3);
    QCOMPARE(firstGarnishRow, QStringLiteral("köret nélkül"));

    // the header
    QCOMPARE(Header(result, QStringLiteral("megjegyzes")).toString(), note);
    QCOMPARE(Header(result, QStringLiteral("ugyfel")).toInt(), 1);
    QCOMPARE(Header(result, QStringLiteral("lezarva")).toString(), QStringLiteral("I"));
    QCOMPARE(Header(result, QStringLiteral("dat_kiadni")).toDate(), Now().date());
    QVERIFY(!Header(result, QStringLiteral("ido_kiadni")).isNull());

    // the lines: the item at its discounted price with the extra, its garnish
    // at its own discounted price with the same quantity, then the second item
    const QVector<Line> lines = LiveLines(result);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].code, QStringLiteral("GUL"));
    QCOMPARE(lines[0].quantity, 2.0);
    QCOMPARE(lines[0].price, 900.0);
    QCOMPARE(lines[0].extra, extra);
    QCOMPARE(lines[1].code, QStringLiteral("RIZS"));
    QCOMPARE(lines[1].quantity, 2.0);
    QCOMPARE(lines[1].price, 270.0);
    QCOMPARE(lines[1].extra, QString());
    QCOMPARE(lines[2].code, QStringLiteral("PAL"));
    QCOMPARE(lines[2].quantity, 1.0);
    QCOMPARE(lines[2].price, 500.0);   // not discountable

    // the left-out component of the first line
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = ? "
                                  "AND kell = 'N' AND komponens = 1"),
                   {result, lines[0].sor}),
             1);
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = ? "
                                  "AND kell = 'I' AND komponens = 2"),
                   {result, lines[0].sor}),
             1);

    // the total is the database's, and it was final before anything printed
    const double fee = Header(result, QStringLiteral("kiszdij")).toDouble();
    // Without the fee this is 1800 + 540 + 500 = 2840. The fee is read back from the order instead
    // of being fixed here, so the test does not depend on its amount.
    const double total = 2 * 900 + 2 * 270 + 500 + fee;
    QCOMPARE(Header(result, QStringLiteral("ar")).toDouble(), total);
    // The panel counts lines, not pieces: the quantities add up to 5 but the text says 3.
    QCOMPARE(linesText, QStringLiteral("3 tétel"));
    QCOMPARE(totalText, QStringLiteral("Összesen %1").arg(qRound64(total)));
    QCOMPARE(m_kitchenPrints, 1);
    QCOMPARE(m_receiptPrints, 1);
    QVERIFY(m_direct);
    QCOMPARE(m_totalWhenPrinted, total);
}

void TestOrderEntry::pastedTextIsFoldedAndTheOrderCloses()
{
    HangGuard guard(20000);
    const auto preselected = ScriptPicks({QStringLiteral("GUL")});
    // Pasted from an e-mail: typographic quotes, a dash, an ellipsis, the
    // euro sign, a non-breaking blank and an emoji.
    const QString note = QString::fromUtf8("„Kis” – Bt. … 12\u00A0€ 😀 ő");
    const QString extra = QString::fromUtf8("‘csípős’ — kérem…");
    qint64 seen = -1;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        seen = w->order();
        QApplication::clipboard()->setText(note);
        w->eMegjegyzes->setFocus();
        // Pastes through the shortcut and the clipboard instead of setText, so the text takes the
        // path of a real paste. The focus is set first because the key belongs to the note field.
        QTest::keyClick(w->eMegjegyzes, Qt::Key_V, Qt::ControlModifier);
        WhenModal<Tfrm_Tetel>([&](Tfrm_Tetel* d) {
            d->cbExtra->setEditText(extra);
            d->bOk->click();
        });
        w->aUj->trigger();
        w->aNyomtat->trigger();
    });
    const qint64 result = EditOrder(-1, 1, -1);
    QVERIFY(seen > 0);
    QCOMPARE(result, seen);
    QCOMPARE(m_prompts->errors(), QStringList());
    // The quotes become plain ones, the dash a hyphen, the ellipsis three dots, the non-breaking
    // blank a normal one, the euro sign EUR and the emoji a single question mark. The letter ő is
    // kept, so folding does not strip accents.
    QCOMPARE(Header(result, QStringLiteral("megjegyzes")).toString(), QStringLiteral("\"Kis\" - Bt. ... 12 EUR ? ő"));
    QCOMPARE(Header(result, QStringLiteral("lezarva")).toString(), QStringLiteral("I"));
    const QVector<Line> lines = LiveLines(result);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0].extra, QStringLiteral("'csípős' - kérem..."));
}

void TestOrderEntry::newOrderClosedWithBezarIsDeleted()
{
    HangGuard guard(15000);
    ScriptPicks({QStringLiteral("GUL")});
    // The garnish gives the order a second line besides GUL, so the deletion is checked with more
    // than one line and with GUL's component rows present.
    ScriptLines({LineAnswer{true, 1, QString(), QStringLiteral("RIZS")}});
    qint64 order = -1;
    bool stayedOpen = false;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        order = w->order();
        w->aUj->trigger();
        // The first try is answered with no and must leave the window open; the second with yes
        // closes it. stayedOpen has to be read between the two, as the window is gone afterwards.
        m_prompts->answerYesNo(false);
        w->aMegsem->trigger();
        stayedOpen = w->isVisible();
        m_prompts->answerYesNo(true);
        w->aMegsem->trigger();
    });
    // Giving the order up returns -1, not the number of the order that had been created in the
    // meantime; that number is kept from inside the window for the checks.
    QCOMPARE(EditOrder(-1, 1, -1), qint64(-1));
    QVERIFY(order > 0);
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts->texts().count(QStringLiteral("Valóban elveted a rendelést?")), 2);
    // a hurried Enter keeps the order: "Nem" is the question's default button
    for (const PromptRecorder::Entry& e : m_prompts->entries())
        if (e.text == QStringLiteral("Valóban elveted a rendelést?"))
            QVERIFY(e.defaultNo);
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE rendeles = ?"), {order}), 0);
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles = ?"), {order}), 0);
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles = ?"), {order}), 0);
    QCOMPARE(m_kitchenPrints + m_receiptPrints, 0);
}

void TestOrderEntry::existingOrderLeftWithBezarWritesNothing()
{
    HangGuard guard(15000);
    const qint64 order = NewOrderRow(1);
    AddEntryLine(order, QStringLiteral("GUL"), 1, 900);
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes = 'régi' WHERE rendeles = %1").arg(order));
    // The values are read before the window opens, after sp_kesz and the update, so the comparison
    // covers what the window itself did and nothing earlier.
    const QVariant category = Header(order, QStringLiteral("kedvkat"));
    const QVariant percent = Header(order, QStringLiteral("kedvezmeny"));
    const QVariant date = Header(order, QStringLiteral("dat_kiadni"));
    OrderEntryServices().pickDiscountCategory = [](qint64, bool, QString* name, double* percent) {
        *name = QStringLiteral("Törzsvendég");
        *percent = 15;
        return qint64(1);
    };
    // Changes three things of different kinds: typed text, a category from an outside window and
    // the date. All of them live in the window's copy of the header until it is closed with
    // aNyomtat, so leaving with aMegsem drops them.
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        TypeText(w->eMegjegyzes, QStringLiteral(" új"));
        w->aKedvKat->trigger();
        w->dKiadni->setDate(Now().date().addDays(2));
        w->aMegsem->trigger();
    });
    QCOMPARE(EditOrder(order, 0, -1), qint64(-1));
    QVERIFY(m_prompts->entries().isEmpty());   // no question, no print question
    QCOMPARE(Header(order, QStringLiteral("megjegyzes")).toString(), QStringLiteral("régi"));
    QCOMPARE(Header(order, QStringLiteral("kedvkat")), category);
    QCOMPARE(Header(order, QStringLiteral("kedvezmeny")).toDouble(), percent.toDouble());
    QCOMPARE(Header(order, QStringLiteral("dat_kiadni")), date);
    QCOMPARE(m_kitchenPrints + m_receiptPrints, 0);
}

void TestOrderEntry::closingRefusedWhenHandedOverOrCancelled_data()
{
    // The column holds the SET part of an UPDATE that the test runs on a second connection. The
    // test also looks at how the text begins to choose which columns to check.
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("handed over") << QStringLiteral("kiadva = 'I', futar = 'KOVACS', statusz = 3");
    QTest::newRow("cancelled") << QStringLiteral("storno = 'I'");
}

void TestOrderEntry::closingRefusedWhenHandedOverOrCancelled()
{
    QFETCH(QString, elsewhere);
    HangGuard guard(15000);
    const qint64 order = NewOrderRow(1);
    AddEntryLine(order, QStringLiteral("GUL"), 1, 900);
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    // A separate connection plays the other workstation, so its update reaches the window's order
    // in the database without passing through the window's own data.
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik"), m_db.params());
    bool stayedOpen = false;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        TypeText(w->eMegjegyzes, QStringLiteral("nem kerül be"));
        QSqlQuery q(other);
        // A failing QVERIFY inside a step leaves just the lambda, not the test. The window then
        // stays open until the hang guard rejects it, after which EditOrder returns and the test
        // goes on to its checks.
        QVERIFY(q.exec(QStringLiteral("UPDATE rendeles SET %1 WHERE rendeles = %2").arg(elsewhere).arg(order)));
        w->aNyomtat->trigger();
        stayedOpen = w->isVisible();
        // The refused attempt leaves the window open, so the step has to close it itself;
        // otherwise EditOrder would wait for the guard. This way of closing adds no second
        // message, which is why exactly one error is expected.
        w->close();   // the title bar's close
    });
    QCOMPARE(EditOrder(order, 0, -1), qint64(-1));
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A rendelés már le lett zárva.")});
    // The note was typed before the refusal, so an empty column shows that the refused close did
    // not write the header in part.
    QVERIFY(Header(order, QStringLiteral("megjegyzes")).toString().isEmpty());
    if (elsewhere.startsWith(QLatin1String("kiadva"))) {
        QCOMPARE(Header(order, QStringLiteral("kiadva")).toString(), QStringLiteral("I"));
        QCOMPARE(Header(order, QStringLiteral("futar")).toString(), QStringLiteral("KOVACS"));
    } else {
        QCOMPARE(Header(order, QStringLiteral("storno")).toString(), QStringLiteral("I"));
    }
    QCOMPARE(m_kitchenPrints + m_receiptPrints, 0);
}

// What other workstations change while the window is open is never undone.
void TestOrderEntry::changesMadeElsewhereSurvive()
{
    HangGuard guard(15000);
    const qint64 order = NewOrderRow(1);
    AddEntryLine(order, QStringLiteral("GUL"), 1, 900);
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik"), m_db.params());

    // closed with "Lezár": the note is written, the printed copies and the courier stay
    m_prompts->answerYesNo(false);   // no copies
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        TypeText(w->eMegjegyzes, QStringLiteral("kapucsengő"));
        QSqlQuery q(other);
        // The window has already loaded the order when this update runs, so its copy holds the old
        // pld, futar and jelolve. If closing wrote the whole header back, these three columns
        // would return to their old values.
        QVERIFY(q.exec(QStringLiteral("UPDATE rendeles SET pld = 2, futar = 'KOVACS', jelolve = 'I' WHERE rendeles = %1")
                           .arg(order)));
        w->aNyomtat->trigger();
    });
    const qint64 result = EditOrder(order, 0, -1);
    QCOMPARE(result, order);
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Nyomtassam a példányokat?")});
    QCOMPARE(Header(order, QStringLiteral("megjegyzes")).toString(), QStringLiteral("kapucsengő"));
    QCOMPARE(Header(order, QStringLiteral("pld")).toInt(), 2);
    QCOMPARE(Header(order, QStringLiteral("futar")).toString(), QStringLiteral("KOVACS"));
    QCOMPARE(Header(order, QStringLiteral("jelolve")).toString(), QStringLiteral("I"));

    // handed over meanwhile, then the window closed: the hand-over stays
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        TypeText(w->eMegjegyzes, QStringLiteral(" később"));
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("UPDATE rendeles SET kiadva = 'I', dat_kiadva = CURDATE(), statusz = 3 "
                                      "WHERE rendeles = %1")
                           .arg(order)));
        // Leaving with aMegsem must neither write the note nor touch the hand-over. The note
        // therefore still reads as after the first part, without the words typed here.
        w->aMegsem->trigger();
    });
    QCOMPARE(EditOrder(order, 0, -1), qint64(-1));
    QCOMPARE(Header(order, QStringLiteral("kiadva")).toString(), QStringLiteral("I"));
    QCOMPARE(Header(order, QStringLiteral("statusz")).toInt(), 3);
    QCOMPARE(Header(order, QStringLiteral("megjegyzes")).toString(), QStringLiteral("kapucsengő"));
}

// Once a courier took the order, its lines are not changed from a window
// that was opened before.
void TestOrderEntry::lineChangesRefusedAfterHandOver()
{
    HangGuard guard(10000);
    const qint64 order = NewOrderRow(1);
    const int line = AddEntryLine(order, QStringLiteral("GUL"), 1, 900);
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    QSqlDatabase other = OpenNamedConnection(QStringLiteral("masik"), m_db.params());
    ScriptPicks({QStringLiteral("PAL")});
    // The picker and the line dialog are scripted to succeed, so a missing PAL line in the end can
    // only come from the refusal and not from a cancelled dialog.
    ScriptLines({LineAnswer{}});
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("UPDATE rendeles SET kiadva = 'I', statusz = 3 WHERE rendeles = %1").arg(order)));
        QVERIFY(w->selectLine(line));
        w->aMennyiseg->trigger();
        w->aUj->trigger();
        // The deletion asks first; yes is needed so that the attempt gets past the question and
        // reaches the refusal.
        m_prompts->answerYesNo(true);
        w->aTorol->trigger();
        w->close();
    });
    EditOrder(order, 0, -1);
    // One error for each of the three attempts: changing the quantity, adding a line and deleting
    // one. The order keeps its single line with quantity 1.
    QCOMPARE(m_prompts->errors(), QStringList(3, QStringLiteral("A rendelés már le lett zárva.")));
    const QVector<Line> lines = LiveLines(order);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().quantity, 1.0);
}

// The title bar's close cancels without a question: a new order keeps its
// lines and the database still recomputes the total.
void TestOrderEntry::titleBarCloseKeepsNewOrder()
{
    HangGuard guard(15000);
    qint64 order = -1;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        order = w->order();
        AddEntryLine(order, QStringLiteral("PAL"), 2, 500);
        // Sets the total to 0 behind the window's back. The check for 2 * 500 = 1000 plus the fee
        // can then succeed only if the total is computed again on closing.
        ExecSql(QStringLiteral("UPDATE rendeles SET ar = 0 WHERE rendeles = %1").arg(order));
        w->refreshLines();
        w->close();
    });
    QCOMPARE(EditOrder(-1, 2, -1), qint64(-1));
    QVERIFY(m_prompts->entries().isEmpty());
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles = ?"), {order}), 1);
    QCOMPARE(Header(order, QStringLiteral("ar")).toDouble(), 1000 + Header(order, QStringLiteral("kiszdij")).toDouble());
    // The order stays unclosed: cancelling keeps the rows but does not set lezarva, unlike closing
    // with aNyomtat.
    QCOMPARE(Header(order, QStringLiteral("lezarva")).toString(), QStringLiteral("N"));
}

void TestOrderEntry::lineDialogQuantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("quantity");
    // The decimal sign is the comma, as in 1,5. In the refused rows the last column is not
    // compared, so its 0.0 is just a filler.
    QTest::newRow("zero") << QStringLiteral("0") << false << 0.0;
    QTest::newRow("zero with decimals") << QStringLiteral("0,0") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    QTest::newRow("a number with a letter") << QStringLiteral("1a") << false << 0.0;
    QTest::newRow("a letter inside") << QStringLiteral("1x5") << false << 0.0;
    QTest::newRow("one and a half") << QStringLiteral("1,5") << true << 1.5;
    QTest::newRow("three") << QStringLiteral("3") << true << 3.0;
}

void TestOrderEntry::lineDialogQuantity()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(double, quantity);
    const qint64 order = NewOrderRow(1);
    Tfrm_Tetel d;
    d.load(1, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), QString(), 1, 900, 1, order);
    // The dialog is shown without a modal loop. It must be visible for the check after OK to mean
    // anything, since a dialog that was not shown would count as closed.
    d.show();
    d.eMennyiseg->setText(typed);
    d.aOK->trigger();
    QCOMPARE(d.result() == QDialog::Accepted, accepted);
    QCOMPARE(d.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(d.quantity(), quantity);
        QVERIFY(m_prompts->entries().isEmpty());
    } else {
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Érvénytelen érték megadás")});
        // The refused text stays selected, so the next key typed replaces it. With the empty input
        // both sides are empty.
        QCOMPARE(d.eMennyiseg->selectedText(), typed);
    }
}

void TestOrderEntry::lineDialogEnterReachesOk()
{
    // Enter walks the controls and, on OK, closes the dialog with OK.
    const qint64 order = NewOrderRow(1);
    Tfrm_Tetel d;
    d.load(1, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), QString(), 1, 900, 1, order);
    d.show();
    // Without an active window QApplication::focusWidget returns null, and the loop below takes
    // the receiver of each key from it.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.eMennyiseg->setFocus();
    d.eMennyiseg->selectAll();
    QTest::keyClicks(d.eMennyiseg, QStringLiteral("2"));
    QWidget* before = nullptr;
    // The loop follows the focus instead of naming the controls, so it does not fix their order.
    // Fifteen presses are the limit in case the focus goes round in circles. before keeps the
    // widget that got the last key, which must be the OK button.
    for (int press = 0; press < 15 && d.isVisible(); ++press) {
        before = QApplication::focusWidget();
        QVERIFY(before);
        QTest::keyClick(before, Qt::Key_Return);
    }
    QVERIFY(!d.isVisible());
    QCOMPARE(before, static_cast<QWidget*>(d.bOk));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.quantity(), 2.0);
}

void TestOrderEntry::lineDialogLists()
{
    // an earlier order of the customer with a wish for this item
    const qint64 earlier = NewOrderRow(1);
    // Two orders with different wishes for the same item, one from customer 1 and one from
    // customer 2. The drop-down list must offer both, while the button shows the wish of the
    // customer the dialog is loaded for.
    AddEntryLine(earlier, QStringLiteral("GUL"), 1, 900, QStringLiteral("sok hagyma"));
    const qint64 otherCustomers = NewOrderRow(2);
    AddEntryLine(otherCustomers, QStringLiteral("GUL"), 1, 900, QStringLiteral("kevés só"));
    const qint64 order = NewOrderRow(1);

    Tfrm_Tetel d;
    d.load(1, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), QStringLiteral("előző"), 2, 900, 4, order);
    QCOMPARE(d.windowTitle(), QStringLiteral("Tétel megadás"));
    QCOMPARE(d.eMennyiseg->text(), QStringLiteral("2"));
    QVERIFY(d.eAr->isReadOnly());
    QCOMPARE(d.cbExtra->currentText(), QStringLiteral("előző"));
    QStringList extras;
    for (int i = 0; i < d.cbExtra->count(); ++i)
        extras << d.cbExtra->itemText(i);
    QVERIFY(extras.contains(QStringLiteral("sok hagyma")));
    QVERIFY(extras.contains(QStringLiteral("kevés só")));
    // this customer's last wish for the item, copied on a click
    QVERIFY(!d.bMostIs->isHidden());
    QCOMPARE(d.bMostIs->text(), QStringLiteral("sok hagyma"));
    d.bMostIs->click();
    QCOMPARE(d.cbExtra->currentText(), QStringLiteral("sok hagyma"));

    // the component rows of the coming line exist from the opening
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = 4 "
                                  "AND kell = 'I'"),
                   {order}),
             2);
    QCOMPARE(d.componentCount(), 2);
    const int onion = RowOf(*d.komponensek, QStringLiteral("komponens_nev"), QStringLiteral("Hagyma"));
    d.selectComponentRow(onion);
    // The action toggles the selected component and writes kell to the database right away, before
    // OK: 'N' after the first use and 'I' again after the second. The row's background shows the
    // left-out state.
    d.aKijelol->trigger();
    QCOMPARE(d.komponensek->data(d.komponensek->index(onion, 0), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 221, 221));
    QCOMPARE(EntryValue(QStringLiteral("SELECT kell FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = 4 "
                                  "AND komponens = 1"),
                   {order})
                 .toString(),
             QStringLiteral("N"));
    // The row is looked up and selected again instead of relying on the old index, so the second
    // toggle hits the onion even if the first one reloaded the list.
    d.selectComponentRow(RowOf(*d.komponensek, QStringLiteral("komponens_nev"), QStringLiteral("Hagyma")));
    d.aKijelol->trigger();
    QCOMPARE(EntryValue(QStringLiteral("SELECT kell FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = 4 "
                                  "AND komponens = 1"),
                   {order})
                 .toString(),
             QStringLiteral("I"));

    // garnishes: "köret nélkül" first, where the list starts and F3 returns
    QCOMPARE(d.garnishCount(), 3);
    QCOMPARE(d.garnish(), QString());
    d.selectGarnishRow(RowOf(*d.koretek, QStringLiteral("koret_cikkszam"), QStringLiteral("HASAB")));
    QCOMPARE(d.garnish(), QStringLiteral("HASAB"));
    d.aKoretNelkul->trigger();
    QCOMPARE(d.garnish(), QString());

    // another customer without a wish for the item gets no button
    Tfrm_Tetel d2;
    d2.load(2, QStringLiteral("PAL"), QStringLiteral("Palacsinta"), QString(), 1, 500, 1, order);
    QVERIFY(d2.bMostIs->isHidden());
    // PAL has no garnish assigned, so only the entry for no garnish is left; it has no components
    // either.
    QCOMPARE(d2.garnishCount(), 1);
    QCOMPARE(d2.componentCount(), 0);
}

void TestOrderEntry::quantityButtons_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("after");
    QTest::newRow("plus") << QStringLiteral("1") << 1 << 2.0;
    QTest::newRow("minus to zero") << QStringLiteral("1") << -1 << 0.0;
    QTest::newRow("plus keeps the fraction") << QStringLiteral("1,5") << 1 << 2.5;
    // Text that is not a number counts as 0 for the buttons, so plus on x gives 1. OK is stricter
    // and refuses such text instead of reading it as 0.
    QTest::newRow("unreadable counts as zero") << QStringLiteral("x") << 1 << 1.0;
}

void TestOrderEntry::quantityButtons()
{
    QFETCH(QString, before);
    QFETCH(int, delta);
    QFETCH(double, after);
    const qint64 order = NewOrderRow(1);
    Tfrm_Tetel d;
    d.load(1, QStringLiteral("PAL"), QStringLiteral("Palacsinta"), QString(), 1, 500, 1, order);
    d.eMennyiseg->setText(before);
    (delta > 0 ? d.bPlusz : d.bMinusz)->click();
    QCOMPARE(d.quantity(), after);
    if (after == 0) {   // minus on 1 gives 0, which OK refuses
        d.show();
        d.aOK->trigger();
        QVERIFY(d.isVisible());
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Érvénytelen érték megadás")});
    }
}

void TestOrderEntry::lineNumberCountsCancelledLines()
{
    HangGuard guard(15000);
    Beall().vanmegerosito = true;
    const qint64 order = NewOrderRow(1);
    AddEntryLine(order, QStringLiteral("PAL"), 1, 500);
    AddEntryLine(order, QStringLiteral("PAL"), 1, 500);
    // Cancels both lines directly in the table. They keep their numbers 1 and 2 and are not listed
    // by the window, so a number taken from the visible count would be 1 and collide with an
    // existing line.
    ExecSql(QStringLiteral("UPDATE rendeles_sor SET storno = 'I' WHERE rendeles = %1").arg(order));
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    // A second item and a second answer stay in the queues. If the loop went on after the no,
    // calls would hold two entries.
    ScriptPicks({QStringLiteral("GUL"), QStringLiteral("PAL")});
    const auto calls = ScriptLines({LineAnswer{}, LineAnswer{}});
    int listedBefore = -1;
    m_prompts->answerYesNo(false);   // "Van még?"
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        listedBefore = w->lineCount();
        w->aUj->trigger();
        w->aMegsem->trigger();
    });
    EditOrder(order, 0, -1);
    QCOMPARE(listedBefore, 0);
    QCOMPARE(calls->size(), 1);   // "no" to "Van még?" ended the loop
    QCOMPARE(calls->first().line, 3);
    QCOMPARE(m_prompts->entries().first().text, QStringLiteral("Van még?"));
    QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Kérdés"));
    const QVector<Line> lines = LiveLines(order);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().sor, 3);
    // The two rows are the components of GUL, created under number 3 when the scripted dialog
    // opened. The line was then stored with the same number, so rows and line belong together.
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor_komponens WHERE rendeles = ? AND sor = 3"), {order}),
             2);
}

void TestOrderEntry::lineActions()
{
    HangGuard guard(20000);
    const qint64 order = NewOrderRow(1);
    const int first = AddEntryLine(order, QStringLiteral("GUL"), 1, 900);
    const int second = AddEntryLine(order, QStringLiteral("PAL"), 1, 500);
    ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    const QString extra = QStringLiteral("nem 'csípős' \\ és \"ő\"");
    QString linesAfterDelete;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        QVERIFY(w->selectLine(first));
        // Each input dialog needs its step registered just before the action that opens it, as
        // trigger returns after the dialog is closed.
        WhenModal<Tfrm_Inp>([](Tfrm_Inp* d) {
            d->eInp->setText(QStringLiteral("1,5"));
            d->bOk->click();
        });
        w->aMennyiseg->trigger();
        WhenModal<Tfrm_InpStr>([extra](Tfrm_InpStr* d) {
            d->eInp->setText(extra);
            d->bOk->click();
        });
        w->aMegjegyzes->trigger();
        QVERIFY(w->selectLine(second));
        // No first, then yes to the same deletion. The first must leave the line, otherwise the
        // second would act on another one and the remaining count would not be 1.
        m_prompts->answerYesNo(false);
        w->aTorol->trigger();
        m_prompts->answerYesNo(true);
        w->aTorol->trigger();
        linesAfterDelete = w->pnlTetel->text();
        w->aMegsem->trigger();
    });
    EditOrder(order, 0, -1);
    QCOMPARE(m_prompts->errors(), QStringList());
    // Quotes, the apostrophe and the backslash in the extra must come back unchanged, which checks
    // the quoting on the way into the statement.
    const QVector<Line> lines = LiveLines(order);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().quantity, 1.5);
    QCOMPARE(lines.first().extra, extra);
    QCOMPARE(linesAfterDelete, QStringLiteral("1 tétel"));
    // an existing order keeps the deleted line as cancelled
    QCOMPARE(EntryValue(QStringLiteral("SELECT storno FROM rendeles_sor WHERE rendeles = ? AND sor = ?"), {order, second})
                 .toString(),
             QStringLiteral("I"));
    // the line changes stay although the window was cancelled, and the total follows them
    QCOMPARE(Header(order, QStringLiteral("ar")).toDouble(), 1.5 * 900 + Header(order, QStringLiteral("kiszdij")).toDouble());

    // a new order's deleted line is gone
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        AddEntryLine(w->order(), QStringLiteral("PAL"), 1, 500);
        w->refreshLines();
        m_prompts->answerYesNo(true);
        w->aTorol->trigger();
        // Counts without looking at storno, so a line merely marked as cancelled would still be
        // found. In an order that was just created the row has to be gone.
        QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor WHERE rendeles = ?"), {w->order()}), 0);
        w->close();
    });
    EditOrder(-1, 1, -1);
}

void TestOrderEntry::priceChangeNeedsRight()
{
    HangGuard guard(15000);
    const qint64 order = NewOrderRow(1);
    const int line = AddEntryLine(order, QStringLiteral("GUL"), 2, 900);
    // The right is taken away before the window opens and given back while it is open, so it must
    // be looked up at the moment of the action, not when the window is built.
    CurrentSession().rights.armodosit = false;
    QString totalAfter;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        QVERIFY(w->selectLine(line));
        w->aArModosit->trigger();
        QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
        QCOMPARE(LiveLines(order).first().price, 900.0);

        CurrentSession().rights.armodosit = true;
        // The step for the price input is registered after the refused attempt, since that one has
        // to end with a message and no input.
        WhenModal<Tfrm_Inp>([](Tfrm_Inp* d) {
            d->eInp->setText(QStringLiteral("850"));
            d->bOk->click();
        });
        w->aArModosit->trigger();
        totalAfter = w->pnlOsszesen->text();
        w->close();
    });
    EditOrder(order, 0, -1);
    QCOMPARE(LiveLines(order).first().price, 850.0);
    // 2 pieces at 850 make 1700, plus the fee. The panel shows the sum rounded to a whole number,
    // so the expected text is rounded in the same way.
    QCOMPARE(totalAfter,
             QStringLiteral("Összesen %1").arg(qRound64(1700 + Header(order, QStringLiteral("kiszdij")).toDouble())));
}

void TestOrderEntry::customerChangeKeepsCategoryAndPayment()
{
    HangGuard guard(15000);
    OrderEntryServices().pickCustomer = [](qint64 current) { return current == 1 ? qint64(2) : qint64(-1); };
    OrderEntryServices().showAddresses = [](qint64 customer, bool selectable) {
        return customer == 1 && selectable ? qint64(1) : qint64(-1);
    };
    OrderEntryServices().pickDiscountCategory = [](qint64, bool, QString* name, double* percent) {
        *name = QStringLiteral("Törzsvendég");
        *percent = 15;
        return qint64(1);
    };
    OrderEntryServices().pickPaymentType = [](qint64, bool pickMode, QString* name) {
        *name = QStringLiteral("Bankkártya");
        return pickMode ? qint64(2) : qint64(-1);
    };
    OrderEntryServices().pickDeliveryMethod = [](qint64, bool, QString* name) {
        *name = QStringLiteral("Elvitel");
        return qint64(2);
    };
    qint64 order = -1;
    QString allergyBefore, streetWithAddress, customerLabel, street, allergy, category, payment;
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        order = w->order();
        allergyBefore = w->lAllergia->text();
        w->aCim->trigger();
        streetWithAddress = w->lUtca->text();
        QCOMPARE(w->headerValue(QStringLiteral("cimek")).toInt(), 1);
        w->aKedvKat->trigger();
        w->aFiztip->trigger();
        w->aSzallmod->trigger();
        // The customer is changed last, after the address, category, payment and delivery were
        // picked. What survives the change and what is taken from the new customer shows only in
        // this order.
        w->aUgyfelAdatlap->trigger();
        customerLabel = w->lUgyfel->text();
        street = w->lUtca->text();
        allergy = w->lAllergia->text();
        category = w->lKedvKat->text();
        payment = w->lFiztip->text();
        w->aNyomtat->trigger();
    });
    const qint64 result = EditOrder(-1, 1, -1);
    QCOMPARE(result, order);
    // The milk line ends with a line break even when nothing follows it, while the gluten text on
    // its own has none.
    QCOMPARE(allergyBefore, QStringLiteral("Tejérzékeny\r\n"));
    QVERIFY(streetWithAddress.startsWith(QStringLiteral("Iroda utca 3")));
    QCOMPARE(customerLabel, QStringLiteral("Nagy Béla"));
    QVERIFY(street.startsWith(QStringLiteral("Kossuth tér 2")));
    QCOMPARE(allergy, QStringLiteral("Gluténérzékeny"));
    QCOMPARE(category, QStringLiteral("Törzsvendég"));
    QCOMPARE(payment, QStringLiteral("Bankkártya"));
    QCOMPARE(Header(order, QStringLiteral("ugyfel")).toInt(), 2);
    // Address 1 belongs to customer 1, so the change of customer drops it and the header falls
    // back to -1.
    QCOMPARE(Header(order, QStringLiteral("cimek")).toInt(), -1);
    // The percentage is the new customer's 5, not the 15 that came with the category, although the
    // category itself is kept.
    QCOMPARE(Header(order, QStringLiteral("kedvezmeny")).toDouble(), 5.0);
    QCOMPARE(Header(order, QStringLiteral("kedvkat")).toInt(), 1);
    QCOMPARE(Header(order, QStringLiteral("fiztip")).toInt(), 2);
    QCOMPARE(Header(order, QStringLiteral("szallmod")).toInt(), 2);
}

// For a new order kitchenFirst alone decides about the tickets, and the receipt is printed unless
// kitchenOnly is set. For an existing order the answer to the question decides. recordOnly
// suppresses both prints and the question.
void TestOrderEntry::printing_data()
{
    QTest::addColumn<bool>("newOrder");
    QTest::addColumn<bool>("recordOnly");
    QTest::addColumn<bool>("kitchenFirst");
    QTest::addColumn<bool>("kitchenOnly");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("kitchen");
    QTest::addColumn<int>("receipt");
    QTest::newRow("new: tickets and receipt at once") << true << false << true << false << false << false << false << 1 << 1;
    QTest::newRow("new: with preview") << true << false << true << false << true << false << false << 1 << 1;
    QTest::newRow("new: tickets only") << true << false << true << true << false << false << false << 1 << 0;
    QTest::newRow("new: receipt only") << true << false << false << false << false << false << false << 0 << 1;
    QTest::newRow("new: nothing") << true << false << false << true << false << false << false << 0 << 0;
    QTest::newRow("new: record only") << true << true << true << false << false << false << false << 0 << 0;
    QTest::newRow("existing: yes") << false << false << true << false << false << true << true << 1 << 1;
    QTest::newRow("existing: no") << false << false << true << false << false << false << true << 0 << 0;
    QTest::newRow("existing: record only") << false << true << true << false << false << true << false << 0 << 0;
}

void TestOrderEntry::printing()
{
    QFETCH(bool, newOrder);
    QFETCH(bool, recordOnly);
    QFETCH(bool, kitchenFirst);
    QFETCH(bool, kitchenOnly);
    QFETCH(bool, preview);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(int, kitchen);
    QFETCH(int, receipt);
    HangGuard guard(15000);
    // These switches must be set before EditOrder. init puts them back to their defaults before
    // each row.
    Workstation().csakRogzit = recordOnly;
    Beall().elsokonyhara = kitchenFirst;
    Beall().elsocsakkonyhara = kitchenOnly;
    Beall().elobbnyomkep = preview;
    qint64 order = -1;
    if (!newOrder) {
        order = NewOrderRow(1);
        AddEntryLine(order, QStringLiteral("PAL"), 1, 500);
        ExecSql(QStringLiteral("CALL sp_kesz(%1)").arg(order));
    }
    m_prompts->answerYesNo(answer);
    WhenModal<Tfrm_Rendel>([&](Tfrm_Rendel* w) {
        order = w->order();
        // A new order gets its line while the window is open, because its number does not exist
        // earlier. It is added behind the window, so refreshLines is needed for the window to see
        // it.
        if (newOrder) {
            AddEntryLine(order, QStringLiteral("PAL"), 1, 500);
            w->refreshLines();
        }
        w->aNyomtat->trigger();
    });
    const qint64 result = EditOrder(newOrder ? -1 : order, 1, -1);
    QCOMPARE(result, order);
    QCOMPARE(m_prompts->texts().contains(QStringLiteral("Nyomtassam a példányokat?")), asked);
    QCOMPARE(m_kitchenPrints, kitchen);
    QCOMPARE(m_receiptPrints, receipt);
    // Without a print m_direct and the remembered total keep their start values, so they are
    // compared only when something was printed. A preview means that printing is not direct.
    if (kitchen + receipt > 0) {
        QCOMPARE(m_direct, !preview);
        QCOMPARE(m_totalWhenPrinted, 500 + Header(order, QStringLiteral("kiszdij")).toDouble());
    }
    // a new order recorded here is left to the kitchen's automatic printing
    QCOMPARE(Header(order, QStringLiteral("autonyomtat")).toString(),
             newOrder && recordOnly ? QStringLiteral("I") : QStringLiteral("N"));
}

void TestOrderEntry::paymentTypeAction_data()
{
    QTest::addColumn<bool>("newOrder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("allowed");
    // An order just being entered may have its payment type changed without the right. An existing
    // one shows the action by its source: hidden for TE, visible for SR, where the right then
    // decides whether it works.
    QTest::newRow("new order without the right") << true << QString() << false << true << true;
    QTest::newRow("existing telephone order") << false << QStringLiteral("TE") << true << false << false;
    QTest::newRow("existing web order with the right") << false << QStringLiteral("SR") << true << true << true;
    QTest::newRow("existing web order without the right") << false << QStringLiteral("SR") << false << true << false;
}

void TestOrderEntry::paymentTypeAction()
{
    QFETCH(bool, newOrder);
    QFETCH(QString, source);
    QFETCH(bool, right);
    QFETCH(bool, visible);
    QFETCH(bool, allowed);
    CurrentSession().rights.napzar = right;
    int picks = 0;
    OrderEntryServices().pickPaymentType = [&picks](qint64, bool, QString* name) {
        ++picks;
        *name = QStringLiteral("Bankkártya");
        return qint64(2);
    };
    qint64 order = -1;
    if (!newOrder) {
        order = NewOrderRow(1);
        ExecSql(QStringLiteral("UPDATE rendeles SET forras = '%1' WHERE rendeles = %2").arg(source).arg(order));
    }
    Tfrm_Rendel w;
    QVERIFY(w.open(order, 1, -1));
    QCOMPARE(w.aFiztip->isVisible(), visible);
    // The window is opened but not shown, so the button is asked whether it would be visible
    // inside its window. The action keeps its own flag and needs no such detour.
    QCOMPARE(w.bFiztip->isVisibleTo(&w), visible);
    if (!visible)
        return;
    w.aFiztip->trigger();
    // A refused attempt must not even open the list of payment types, hence the count of picks
    // besides the unchanged header.
    QCOMPARE(picks, allowed ? 1 : 0);
    QCOMPARE(w.headerValue(QStringLiteral("fiztip")).toInt() == 2, allowed);
    QCOMPARE(m_prompts->errors(),
             allowed ? QStringList() : QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
}

void TestOrderEntry::requestedDate()
{
    Tfrm_Rendel w;
    QVERIFY(w.open(-1, 1, -1));
    QCOMPARE(w.dKiadni->date(), Now().date());
    QCOMPARE(w.tKiadni->displayFormat(), QStringLiteral("HH:mm"));
    // Today is the earliest accepted day; yesterday is refused with a message.
    w.dKiadni->setDate(Now().date());
    QVERIFY(w.checkRequestedDate());
    w.dKiadni->setDate(Now().date().addDays(-1));
    QVERIFY(!w.checkRequestedDate());
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Hibás dátum")});

    // an existing order shows its requested delivery
    const qint64 order = NewOrderRow(1);
    ExecSql(QStringLiteral("UPDATE rendeles SET dat_kiadni = '2031-05-06', ido_kiadni = '18:45:00' WHERE rendeles = %1")
                .arg(order));
    Tfrm_Rendel e;
    QVERIFY(e.open(order, 0, -1));
    // A date far from today and an uneven time show that the values come from the order and not
    // from the presets of a new one.
    QCOMPARE(e.dKiadni->date(), QDate(2031, 5, 6));
    QCOMPARE(e.tKiadni->time(), QTime(18, 45));
}

void TestOrderEntry::keyboard()
{
    HangGuard guard(10000);
    int categories = 0, picks = 0;
    OrderEntryServices().pickDiscountCategory = [&categories](qint64, bool, QString*, double*) {
        ++categories;
        return qint64(-1);
    };
    OrderEntryServices().pickOrderItem = [&picks](QString& code, PickedItem*) {
        ++picks;
        code.clear();
        return false;
    };
    Tfrm_Rendel w;
    QVERIFY(w.open(-1, 1, -1));
    w.show();
    QApplication::setActiveWindow(&w);
    // Shortcuts and focus work in the active window, so the keys are sent after the window has
    // become active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F8);
    QCOMPARE(categories, 1);
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_Return);   // Enter on the empty list starts adding lines
    QCOMPARE(picks, 1);
    // After the cancelled pick the focus is on the closing button, so a further Enter would finish
    // the order.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.bLezar));
    QTest::keyClick(&w, Qt::Key_Insert);
    QCOMPARE(picks, 2);
    // Enter in the note moves on; Esc asks before giving a new order up
    w.eMegjegyzes->setFocus();
    QTest::keyClick(w.eMegjegyzes, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.dKiadni));
    // The answer has to be no: with yes the order would be deleted, but the line dialog below
    // still needs w.order().
    m_prompts->answerYesNo(false);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Valóban elveted a rendelést?")});

    // Ctrl+Enter closes the line dialog with OK
    Tfrm_Tetel d;
    d.load(1, QStringLiteral("PAL"), QStringLiteral("Palacsinta"), QString(), 1, 500, 1, w.order());
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.eMennyiseg));
    // Plain Enter would move on to the next control; with Ctrl it confirms from the quantity
    // field, where the focus starts.
    QTest::keyClick(d.eMennyiseg, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestOrderEntry::historyActionOpensTheHistory()
{
    // the customer's history window is there from the start
    {
        Tfrm_Rendel w;
        QVERIFY(w.aTortenet->isEnabled());
        QCOMPARE(w.aTortenet->shortcut(), QKeySequence(Qt::Key_F9));
    }

    QDate from, to;
    qint64 shown = -1;
    OrderEntryServices().customerHistory = [&](qint64 customer, const QDate& f, const QDate& t) {
        shown = customer;
        from = f;
        to = t;
    };
    Tfrm_Rendel h;
    QVERIFY(h.open(-1, 2, -1));
    QVERIFY(h.aTortenet->isEnabled());
    h.aTortenet->trigger();
    QCOMPARE(shown, qint64(2));
    QCOMPARE(to, Now().date());
    // The period ends today and begins three months earlier by the calendar, not by a fixed number
    // of days.
    QCOMPARE(from, Now().date().addMonths(-3));
}

void TestOrderEntry::unknownOrderNotOpened()
{
    // init has emptied the orders, so the number cannot exist. The call returns -1 with a message
    // and needs no WhenModal step, since no order window comes up.
    QCOMPARE(EditOrder(987654, 0, -1), qint64(-1));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("A rendelés nem található.")});
}

void TestOrderEntry::garnishWindowActions()
{
    // The window is opened by the item's number, not its code; 1 is GUL, and init gives it RIZS
    // and HASAB again before each test.
    Tfrm_Koret w(1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ajánlható köretek"));
    QCOMPARE(w.pnlCaption->text(), QStringLiteral("Gulyásleves választható köretei"));
    QCOMPARE(w.itemCode(), QStringLiteral("GUL"));
    QCOMPARE(w.rowCount(), 2);

    // "Töröl" removes the current garnish without a question
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.garnishAt(r) == QLatin1String("HASAB"))
            w.selectRow(r);
    w.aTorol->trigger();
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.garnishAt(0), QStringLiteral("RIZS"));
    QVERIFY(m_prompts->entries().isEmpty());

    // "Új köret" adds the picked garnish once, however often it is picked
    OrderEntryServices().pickGarnishItem = [](QString& code, PickedItem* item) {
        *item = ItemOf(QStringLiteral("HASAB"));
        code = item->code;
        return true;
    };
    // The picker gives HASAB both times. The second pick must leave the count at 2 and still end
    // on that row.
    w.aUj->trigger();
    w.aUj->trigger();
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.currentGarnish(), QStringLiteral("HASAB"));
    // The garnish is stored by its code and by its number, so the number 4 of HASAB is checked as
    // well.
    QCOMPARE(EntryValue(QStringLiteral("SELECT koret_cikkazon FROM cikkszam_koret WHERE cikkszam = 'GUL' AND koret_cikkszam = 'HASAB'"))
                 .toInt(),
             4);

    // "Összes hozzá": every live garnish item, the deleted one left out
    w.aUj2->trigger();
    QCOMPARE(w.rowCount(), 3);
    QStringList codes;
    for (int r = 0; r < w.rowCount(); ++r)
        codes << w.garnishAt(r);
    // The codes are sorted first because the order of the rows in the window is not what is tested
    // here.
    codes.sort();
    QCOMPARE(codes, (QStringList{QStringLiteral("HASAB"), QStringLiteral("RIZS"), QStringLiteral("SALATA")}));
    QCOMPARE(w.statusBar->currentMessage(), RecordPositionText(3, w.grid->currentIndex().row() + 1));

    // "Kategóriához!" after the question gives the category's other items the same garnishes
    m_prompts->answerYesNo(false);
    w.aKategoria->trigger();
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM cikkszam_koret WHERE cikkszam = 'PORK'")), 0);
    m_prompts->answerYesNo(true);
    w.aKategoria->trigger();
    QCOMPARE(m_prompts->texts().last(),
             QStringLiteral("Valóban hozzárendeled az ebben a kategóriában található összes termékhez ezeket a köreteket?"));
    QCOMPARE(m_prompts->entries().last().caption, QStringLiteral("Megerősítés"));
    // PORK is in category 1 like GUL and had no garnishes of its own, so the three rows are
    // exactly those of GUL at this moment. After the answer no it still had none.
    QCOMPARE(CountBound(QStringLiteral("SELECT COUNT(*) FROM cikkszam_koret WHERE cikkszam = 'PORK'")), 3);
    QCOMPARE(m_prompts->errors(), QStringList());

    // an item that does not exist offers nothing to change
    Tfrm_Koret none(999);
    QCOMPARE(none.rowCount(), 0);
    QVERIFY(!none.aUj->isEnabled());
    QVERIFY(!none.aUj2->isEnabled());
}

void TestOrderEntry::garnishWindowSearchAndSort()
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES "
                           "(1, 'GUL', 7, 'SALATA')"));
    Tfrm_Koret w(1);
    w.show();
    QCOMPARE(w.searchColumn(), QStringLiteral("koret_cikkszam"));
    w.eKeres->setText(QStringLiteral("ha"));
    // The search starts on the code column, ignores upper and lower case, and moves to the row
    // while the text is being typed.
    QCOMPARE(w.currentGarnish(), QStringLiteral("HASAB"));
    w.eKeres->setText(QStringLiteral("xyz"));   // a failed search leaves the row
    QCOMPARE(w.currentGarnish(), QStringLiteral("HASAB"));

    // a title click sorts by that column and searches in it
    w.sortByColumn(1);
    QCOMPARE(w.searchColumn(), QStringLiteral("cikkszam_nev"));
    QCOMPARE(w.garnishAt(0), QStringLiteral("HASAB"));   // Hasábburgonya
    QCOMPARE(w.garnishAt(1), QStringLiteral("RIZS"));    // Párolt rizs
    QCOMPARE(w.garnishAt(2), QStringLiteral("SALATA"));  // Saláta
    w.eKeres->setText(QStringLiteral("pár"));
    QCOMPARE(w.currentGarnish(), QStringLiteral("RIZS"));

    // a letter typed in the grid starts a new search in lower case
    w.grid->setFocus();
    // The letter replaces the old text pár instead of being added to it, and it moves the row at
    // once.
    QTest::keyClick(w.grid, Qt::Key_S, Qt::ShiftModifier, 0);
    QCOMPARE(w.eKeres->text(), QStringLiteral("s"));
    QCOMPARE(w.currentGarnish(), QStringLiteral("SALATA"));
}

void TestOrderEntry::headerUpdateWritesOnlyEditedChanges()
{
    // Needs no rows in the database: loaded is the header as it was read and copy is the one the
    // window edits. The statement is built from the difference between the two.
    MemTable loaded, copy;
    AddOrderHeaderFields(loaded);
    AddOrderHeaderFields(copy);
    loaded.appendRow();
    copy.appendRow();
    const QVector<std::pair<QString, QVariant>> row{
        {QStringLiteral("rendeles"), 7},           {QStringLiteral("futar"), QStringLiteral("KOVACS")},
        {QStringLiteral("kiadva"), QStringLiteral("N")}, {QStringLiteral("pld"), 1},
        {QStringLiteral("kedvezmeny"), QStringLiteral("10.00")}, {QStringLiteral("megjegyzes"), QVariant()},
        {QStringLiteral("ido_kiadni"), QTime(12, 30, 0)}, {QStringLiteral("ugyfel"), 3},
    };
    for (const auto& [name, value] : row) {
        loaded.setValue(name, value);
        copy.setValue(name, value);
    }
    // the same values in another form are no change
    copy.setValue(QStringLiteral("kedvezmeny"), 10.0);
    copy.setValue(QStringLiteral("megjegyzes"), QString());
    copy.setValue(QStringLiteral("ido_kiadni"), QTime(12, 30));
    QVERIFY(HeaderUpdateSql(loaded, copy, 7).isEmpty());

    // columns that are not the window's are never written, whatever the copy holds
    copy.setValue(QStringLiteral("futar"), QString());
    copy.setValue(QStringLiteral("pld"), 0);
    copy.setValue(QStringLiteral("kiadva"), QStringLiteral("I"));
    QVERIFY(HeaderUpdateSql(loaded, copy, 7).isEmpty());

    copy.setValue(QStringLiteral("megjegyzes"), QStringLiteral("it's"));
    copy.setValue(QStringLiteral("kedvezmeny"), 12.5);
    copy.setValue(QStringLiteral("ido_kiadni"), QTime(13, 0));
    // The columns come in the function's own order, time before discount, although the discount
    // was set first here. The extra assignment follows at the end. copy still holds the changed
    // futar, pld and kiadva from above, yet none of them is written. The conditions on kiadva and
    // storno make the update match no row once the order was handed over or cancelled.
    QCOMPARE(HeaderUpdateSql(loaded, copy, 7, {QStringLiteral("autonyomtat='I'")}),
             QStringLiteral("UPDATE rendeles SET megjegyzes='it''s',ido_kiadni='13:00:00',kedvezmeny=12.5,"
                            "autonyomtat='I' WHERE (rendeles=7) AND (kiadva='N') AND (storno='N');"));
}

void TestOrderEntry::columnWidthsAndTexts()
{
    // For a width of 1040 the columns add up to 1000, so 40 remain free.
    QCOMPARE(LineColumnWidths(1040), (QVector<int>{100, 150, 250, 150, 150, 200}));
    QCOMPARE(AllergyText(true, true), QStringLiteral("Tejérzékeny\r\nGluténérzékeny"));
    QCOMPARE(AllergyText(false, false), QString());
    // February has no 31st, so three months back from 31 May ends on the last day of the month,
    // the 29th in the leap year 2024.
    QCOMPARE(CustomerHistoryPeriod(QDate(2024, 5, 31)).from, QDate(2024, 2, 29));
    // The text for the user is the message without the number in brackets at its end. The deadlock
    // gives an empty text, so a caller can tell a refusal from a technical error.
    QCOMPARE(RefusalText(DbError(QStringLiteral("A rendelés már le lett zárva. (1644)"), 1644)),
             QStringLiteral("A rendelés már le lett zárva."));
    QVERIFY(RefusalText(DbError(QStringLiteral("Deadlock (1213)"), 1213)).isEmpty());
}

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's result has
// to be included after it for the program to link.
RAVIO_TEST_MAIN(TestOrderEntry)
#include "tst_order_entry.moc"
