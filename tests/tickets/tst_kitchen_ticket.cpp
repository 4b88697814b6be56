// Kitchen tickets against the real server, printed into a spool folder:
// which printers get a ticket, what a ticket holds in the standard, the
// 60 mm and the plain-text form, the order's print counter, the labels of
// scheduled and cancelled orders and the exact bytes of a plain-text ticket.

#include "core/codepage.h"
#include "core/db.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_engine.h"
#include "support/pdf_pictures.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/kitchen_ticket.h"

#include <QImage>
#include <QtTest>
#include <memory>

namespace {

// Tests run at this fixed moment, installed as the clock in init(). It lies half an hour after the
// default order time of 11:30, so a ticket that mixes up order time and print time shows a wrong
// value: the plain-text ticket expects 11:30:00 on one line and 12:00:00 on the next.
const QDateTime kNow(QDate(2024, 5, 10), QTime(12, 0, 0));
// Must stay below kNow: namespace-scope objects of one source file are initialised in the order
// they are written, and this one reads kNow.
const QDate kToday = kNow.date();

// The three ticket forms. useLayout() turns a value into two workstation switches and a printer
// kind, and the data tables use it as a column.
enum class Layout { Standard, Narrow, Text };

// An order row with defaults that make a plain, unscheduled order: the requested day and time
// equal the order's own, and IsTimeOrder() wants a strictly later moment. Setting requestedTime to
// 13:15 is enough to make it scheduled. The tests change a field or two and leave the rest.
struct Order {
    // The tests repeat 42 literally when they add lines, print and read the counter, and the
    // expected titles contain it as "RK00042-1". A different default would break all of these
    // together.
    qint64 id = 42;
    // Printed padded to five digits as "00007", or disguised as "300742", where 007 stands between
    // the 3 and the 42 that init() supplies as random numbers.
    int serial = 7;
    QDate date = kToday;
    QTime time = QTime(11, 30);
    QDate requestedDate = kToday;
    QTime requestedTime = QTime(11, 30);
    QString comment;
    bool cancelled = false;
    // Either -1 or 0 makes the ticket fall back to the customer's own address; 5 is the separate
    // address row that initTestCase() creates.
    int address = -1;
};

// Writes the order for customer 1, the one customer in the fixture. The print counter is not among
// the columns, so it starts from the table's default, which Copies() reads as 0.
void InsertTicketOrder(const Order& o)
{
    // The values are bound by position, so the list below has to follow the column order, with the
    // address before the comment. An empty comment is passed as a null variant, not as an empty
    // text.
    ExecBound(QStringLiteral("INSERT INTO rendeles (rendeles, ssz, datum, ido, dat_kiadni, ido_kiadni, ugyfel, cimek, "
                             "megjegyzes, storno, lezarva, statusz) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 'I', 2)"),
              {o.id, o.serial, o.date, o.time, o.requestedDate, o.requestedTime, o.address,
               o.comment.isEmpty() ? QVariant() : QVariant(o.comment),
               o.cancelled ? QStringLiteral("I") : QStringLiteral("N")});
}

// Adds a line by selecting the item from the catalogue, so the line gets its own copy of the
// item's name. A code that is not in the catalogue selects no row and therefore inserts no line,
// without an error from the statement; use the codes from initTestCase().
void InsertTicketLine(qint64 order, int line, const QString& code, double quantity, const QString& extra = QString(),
                bool cancelled = false)
{
    // The item code is bound last because its placeholder stands in the WHERE clause, after the
    // five values of the SELECT list.
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, extra, db, storno) "
                             "SELECT ?, ?, cikkszam, cikkszam_nev, ?, ?, ? FROM cikkszam WHERE cikkszam = ?"),
              {order, line, extra, quantity, cancelled ? QStringLiteral("I") : QStringLiteral("N"), code});
}

// A component of an order line the customer asked to leave out.
void LeaveOut(qint64 order, int line, int component)
{
    // The component numbers are those of the fixture: 1 is Hagyma, 2 is Paprika. A line without
    // such rows prints no left-out components and does not merge with a line that has some.
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell) VALUES (?, ?, ?, 'N')"),
              {order, line, component});
}

// Reads the order's print counter from the database. A missing order gives -1, so it cannot be
// mistaken for an order that exists but has not been counted, which gives 0 (a NULL also converts
// to 0).
int Copies(qint64 order)
{
    QSqlQuery q = RunBound(QStringLiteral("SELECT pld FROM rendeles WHERE rendeles = ?"), {order});
    const int pld = q.next() ? q.value(0).toInt() : -1;
    DrainResults(q);
    return pld;
}

// Shortens PrinterRecord() for these tests. Mind the argument order: here the kind comes before
// the name and the cutter before the extra lines, while PrinterRecord() takes both pairs the other
// way round. Swapping cutter and extra would still compile, since bool and int convert to each
// other.
TNyomtato Printer(int number, int kind, const QString& name, int codePage = kCodePage852, int brand = kBrandStar,
                  bool cutter = false, int extra = 0)
{
    return PrinterRecord(number, name, kind, codePage, brand, 40, extra, cutter);
}

// Keeps the order of the jobs, so comparing the result with a list checks the printing order as
// well as the names.
QStringList Titles(const QVector<SpoolJob>& jobs)
{
    QStringList out;
    for (const SpoolJob& job : jobs)
        out << job.document;
    return out;
}

// For graphic jobs, where one entry is one drawn text and may hold several lines, such as "-
// Hagyma\n- Paprika". Plain-text jobs are decoded from bytes() and split at CR LF instead.
QStringList Texts(const SpoolJob& job)
{
    return ReportDumpTexts(job.items());
}

// The quantities printed after each occurrence of the item name: the next
// text of a graphic ticket, the end of the line of a plain-text one.
QStringList QuantitiesOf(const QStringList& texts, const QString& name, bool plainText)
{
    QStringList out;
    for (int i = 0; i < texts.size(); ++i) {
        // In a plain-text line the quantity follows the padded name, so the text from index 16 on,
        // trimmed, is the quantity: "Gulyásleves" takes 11 characters, the rest up to the number
        // is blanks, and "1" remains. An item name longer than 16 characters would leak into the
        // result. The graphic branch needs an exact match and a following entry, so a name at the
        // very end is passed over.
        if (plainText && texts.at(i).startsWith(name))
            out << texts.at(i).mid(16).trimmed();
        else if (!plainText && texts.at(i) == name && i + 1 < texts.size())
            out << texts.at(i + 1);
    }
    return out;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a Layout inside a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first use in a data function.
Q_DECLARE_METATYPE(Layout)

class TestKitchenTicket : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once, but init() and cleanup() around every test function and,
    // for a function with a data table, around every row. Rows therefore do not see each other's
    // orders or settings.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by the "_data" suffix, so the two have to be renamed
    // together.
    void timeOrderRule_data();
    void timeOrderRule();
    void ticketsGoToTheItemsPrinters();
    void itemWithoutPrinterPrintsNowhere();
    void cancelledLinesPrintNothingButCount();
    void groupedAndFlat_data();
    void groupedAndFlat();
    void leftOutComponentsKeepLinesApart();
    void boxesOfMergedLines();
    void leftOutComponentsBySetting_data();
    void leftOutComponentsBySetting();
    void fractionalQuantities_data();
    void fractionalQuantities();
    void longNameAndExtraPushRowsDown();
    void labels_data();
    void labels();
    void deliveryAddress_data();
    void deliveryAddress();
    void commentLines_data();
    void commentLines();
    void rawTicketBytes_data();
    void rawTicketBytes();
    void failureIsShown_data();
    void failureIsShown();
    void printerRange_data();
    void printerRange();
    void pdfPictures();

private:
    // Kept out of the private slots on purpose: Qt Test would otherwise run it as a test.
    void useLayout(Layout layout);
    // Lives as long as the test object, unlike the three pointers below, which init() fills anew
    // and cleanup() empties.
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PrintSpool> m_spool;
    std::unique_ptr<PromptRecorder> m_prompts;
};

// Creates the database and the catalogue that the tests share: categories, items, components, a
// customer and a second address. The tests change none of these rows; they add and edit orders,
// which init() deletes again.
void TestKitchenTicket::initTestCase()
{
    // On failure the macro leaves the function before the inserts, and Qt Test then runs none of
    // the test functions.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // Rows that others refer to come first: categories before items, the customer before the
    // address. A printer column of 0 means no printer. The last item column is the number of boxes
    // for one portion: 1 for GUL, 2 for PORK, NULL for KOLA, 1 for PAL. The box tests calculate
    // with these values.
    const QStringList fixture{
        QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek'), (2, 'Főételek'), (3, 'Italok'), "
                       "(4, 'Desszertek')"),
        // GUL: printers 1 and 2 (its third printer column); KOLA: none;
        // PAL: printers 10 and 4.
        QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, nyomtato, nyomtato2, nyomtato3, "
                       "nyomtato4, dobozszam) VALUES "
                       "(1, 'GUL', 'Gulyásleves', 1, 1, 0, 2, 0, 1),"
                       "(2, 'PORK', 'Pörkölt', 2, 1, 0, 0, 0, 2),"
                       "(3, 'KOLA', 'Kóla', 3, 0, 0, 0, 0, NULL),"
                       "(4, 'PAL', 'Palacsinta', 4, 0, 10, 0, 4, 1)"),
        QStringLiteral("INSERT INTO komponens (komponens, komponens_nev) VALUES (1, 'Hagyma'), (2, 'Paprika')"),
        QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, "
                       "cim_ajto) VALUES (1, 'Kiss Anna', '1137', 'Budapest', 'XIII', 'Pozsonyi út', '12', '3/4')"),
        QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto) "
                       "VALUES (5, 1, '1051', 'Budapest', 'V', 'Iroda utca', '3', NULL)"),
    };
    for (const QString& sql : fixture)
        ExecSql(sql);
}

// Builds a fresh workstation, spool and prompt recorder, then puts back the global state that a
// former test may have changed. Settings a test needs must be made after this point, in the test
// itself.
void TestKitchenTicket::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    // Three working printers and one that refuses its jobs. The last is marked by the exclamation
    // mark here but registered without it, as "Elakadt", in failureIsShown().
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Konyha"), QStringLiteral("Pult"),
                                                       QStringLiteral("Grill"), QStringLiteral("!Elakadt")});
    m_prompts = std::make_unique<PromptRecorder>();
    // Beall() and Workstation() return references to global objects, so assigning
    // default-constructed values clears whatever switches the previous test or row has set.
    Beall() = TBeall();
    Workstation() = WorkstationSettings();
    SetClock([] { return kNow; });
    // Makes the disguised serial predictable: a request with bound 10 gets 3, a request with
    // another bound gets 42. Serial 7 then prints as "300742".
    SetKitchenTicketRandom([](int bound) { return bound == 10 ? 3 : 42; });
    // Components go first, then lines, then orders, so that no row is left pointing to a deleted
    // one. The tables must be empty because the tests reuse order number 42.
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor_komponens"));
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
}

// Takes the fixed clock and random source out again, then destroys the helpers in the reverse
// order of their creation in init().
void TestKitchenTicket::cleanup()
{
    SetClock({});
    SetKitchenTicketRandom({});
    m_prompts.reset();
    m_spool.reset();
    m_ws.reset();
}

// Sets the two workstation switches and registers printers 1 to 3 to match. It leaves the Beall()
// settings alone, so a test may call it before or after choosing those. Printers 4 and 10, which
// PAL names, stay unregistered, and printerRange() relies on that.
void TestKitchenTicket::useLayout(Layout layout)
{
    Workstation().konyhaNyom60 = layout == Layout::Narrow;
    Workstation().grafikus = layout != Layout::Text;
    // The printer kind follows the same condition as the grafikus switch above, so that the
    // setting and the registry agree on the form of the ticket.
    const int kind = layout == Layout::Text ? kPrintRaw : kPrintGraphic;
    // plain windows-1250 text without control sequences
    RegisterPrinters({Printer(1, kind, QStringLiteral("Konyha"), kCodePage1250, kBrandElzab),
                      Printer(2, kind, QStringLiteral("Pult"), kCodePage1250, kBrandElzab),
                      Printer(3, kind, QStringLiteral("Grill"), kCodePage1250, kBrandElzab)});
}

// The table assumes an order placed today at 11:30, the moment the test function passes in.
void TestKitchenTicket::timeOrderRule_data()
{
    QTest::addColumn<QDate>("requestedDate");
    QTest::addColumn<QTime>("requestedTime");
    QTest::addColumn<bool>("scheduled");
    // The day decides before the hour: 9:00 is earlier than 11:30, but it is tomorrow's.
    QTest::newRow("later day, earlier hour") << kToday.addDays(1) << QTime(9, 0) << true;
    // This row and the next fix the limit to the minute: 11:31 is scheduled, 11:30 is not.
    QTest::newRow("same day, later") << kToday << QTime(11, 31) << true;
    QTest::newRow("same day, same time") << kToday << QTime(11, 30) << false;
    QTest::newRow("same day, earlier") << kToday << QTime(11, 0) << false;
    QTest::newRow("earlier day") << kToday.addDays(-1) << QTime(20, 0) << false;
    // 20:00 would be later than 11:30, so this row shows that a missing date alone makes the order
    // unscheduled. The next row does the same for a missing time.
    QTest::newRow("no requested date") << QDate() << QTime(20, 0) << false;
    QTest::newRow("no requested time") << kToday << QTime() << false;
}

void TestKitchenTicket::timeOrderRule()
{
    QFETCH(QDate, requestedDate);
    QFETCH(QTime, requestedTime);
    QFETCH(bool, scheduled);
    QCOMPARE(IsTimeOrder(kToday, QTime(11, 30), requestedDate, requestedTime), scheduled);
}

// GUL names two printers and gets a ticket on both; KOLA names none and must not turn up on
// either, even though it belongs to the same order.
void TestKitchenTicket::ticketsGoToTheItemsPrinters()
{
    useLayout(Layout::Standard);
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1);
    InsertTicketLine(42, 2, QStringLiteral("KOLA"), 2);

    PrintKitchenTickets(42, true, false);

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(Titles(jobs), (QStringList{QStringLiteral("RK00042-1"), QStringLiteral("RK00042-2")}));
    QCOMPARE(jobs.at(0).kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
    QCOMPARE(jobs.at(1).target, QStringLiteral("Pult"));
    for (const SpoolJob& job : jobs) {
        QVERIFY(Texts(job).contains(QStringLiteral("Gulyásleves")));
        QVERIFY(!Texts(job).contains(QStringLiteral("Kóla")));
    }
    // The counter goes up by one for a call, not for a ticket: two tickets were printed here.
    QCOMPARE(Copies(42), 1);
    QVERIFY(m_prompts->texts().isEmpty());
}

// An order with nothing to print still counts as printed. Compare printerRange(), where an item
// does name a printer but that printer is not registered: there the call fails and the counter
// stays at 0.
void TestKitchenTicket::itemWithoutPrinterPrintsNowhere()
{
    useLayout(Layout::Standard);
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("KOLA"), 2);

    PrintKitchenTickets(42, true, false);

    QVERIFY(m_spool->jobs().isEmpty());
    QCOMPARE(Copies(42), 1);
}

// The order itself is valid here and its two lines are cancelled. The first print and the reprint
// both raise the counter, hence 2, although neither sends a job or shows a message.
void TestKitchenTicket::cancelledLinesPrintNothingButCount()
{
    useLayout(Layout::Text);
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1, QString(), true);
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 1, QString(), true);

    PrintKitchenTickets(42, true, false);
    PrintKitchenTickets(42, true, true);

    QVERIFY(m_spool->jobs().isEmpty());
    QCOMPARE(Copies(42), 2);
    QVERIFY(m_prompts->texts().isEmpty());
}

void TestKitchenTicket::groupedAndFlat_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QStringList>("quantities");
    // Two equal lines (same extra text) and one with another extra text.
    const QStringList merged{QStringLiteral("2"), QStringLiteral("1")};
    // Three portions of GUL are ordered. Grouped, the two with "csípős" become 1 + 1 = 2 and the
    // one with "enyhe" stays 1; flat, the lines give 1, 1, 1.
    const QStringList apart{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    QTest::newRow("standard grouped") << Layout::Standard << true << merged;
    QTest::newRow("standard flat") << Layout::Standard << false << apart;
    QTest::newRow("60 mm grouped") << Layout::Narrow << true << merged;
    QTest::newRow("60 mm flat") << Layout::Narrow << false << apart;
    QTest::newRow("text grouped") << Layout::Text << true << merged;
    QTest::newRow("text flat") << Layout::Text << false << apart;
}

void TestKitchenTicket::groupedAndFlat()
{
    QFETCH(Layout, layout);
    QFETCH(bool, grouped);
    QFETCH(QStringList, quantities);
    useLayout(layout);
    // One switch controls both the merging of equal lines and the sorting by category, so the
    // checks below look at both.
    Beall().kblokkkatsorba = grouped;
    InsertTicketOrder(Order());
    // The two equal lines are kept apart by the PORK line, so merging has to find them even when
    // they are not neighbours. PORK also provides a second category, which the header and sorting
    // checks need.
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1, QStringLiteral("csípős"));
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 1);
    InsertTicketLine(42, 3, QStringLiteral("GUL"), 1, QStringLiteral("csípős"));
    InsertTicketLine(42, 4, QStringLiteral("GUL"), 1, QStringLiteral("enyhe"));

    PrintKitchenTickets(42, true, false);

    const QVector<SpoolJob> jobs = m_spool->jobs();
    const bool text = layout == Layout::Text;
    QCOMPARE(jobs.size(), 2);   // Gulyásleves also goes to printer 2
    // Plain-text jobs share one fixed document name, as rawTicketBytes() checks, so the numbered
    // title can be expected from graphic jobs alone.
    if (!text)
        QCOMPARE(jobs.at(0).document, QStringLiteral("RK00042-1"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
    const SpoolJob& job = jobs.at(0);
    // Brings both forms to a list of strings, so the checks that follow can be shared.
    const QStringList texts = text ? FromCp1250(job.bytes()).split(QStringLiteral("\r\n")) : Texts(job);
    QCOMPARE(QuantitiesOf(texts, QStringLiteral("Gulyásleves"), text), quantities);
    // The category headers only where the lines are grouped, except on the
    // plain-text ticket, which names every change of category.
    const QString category = text ? QStringLiteral("*** Főételek") : QStringLiteral("Főételek");
    QCOMPARE(texts.contains(category), grouped || text);
    // The patterns end in ".*" because QStringList::indexOf() wants the expression to match the
    // whole entry, and a plain-text line goes on with the quantity after the name.
    if (grouped) {
        // by category name: Főételek before Levesek
        QVERIFY(texts.indexOf(QRegularExpression(QStringLiteral("^Pörkölt.*")))
                < texts.indexOf(QRegularExpression(QStringLiteral("^Gulyásleves.*"))));
    }
}

// Three lines agree in item and extra text and differ in the components left out, which must be
// part of what makes lines equal.
void TestKitchenTicket::leftOutComponentsKeepLinesApart()
{
    useLayout(Layout::Narrow);
    Beall().kblokkkatsorba = true;
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1, QStringLiteral("csípős"));
    InsertTicketLine(42, 2, QStringLiteral("GUL"), 1, QStringLiteral("csípős"));
    InsertTicketLine(42, 3, QStringLiteral("GUL"), 2, QStringLiteral("csípős"));
    LeaveOut(42, 2, 2);
    LeaveOut(42, 2, 1);
    LeaveOut(42, 3, 1);
    LeaveOut(42, 3, 2);

    PrintKitchenTickets(42, true, false);

    // value(0) gives an empty job when nothing was printed, so the checks below fail in an orderly
    // way instead of reading past the end of the list.
    const QStringList texts = Texts(m_spool->jobs().value(0));
    // Lines 2 and 3 leave out the same components and merge; line 1 does not.
    QCOMPARE(QuantitiesOf(texts, QStringLiteral("Gulyásleves"), false),
             (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QCOMPARE(texts.count(QStringLiteral("- Hagyma\n- Paprika")), 1);
    QVERIFY(texts.indexOf(QStringLiteral("- Hagyma\n- Paprika")) > texts.lastIndexOf(QStringLiteral("Gulyásleves")));
}

// Box counts are worked out from the merged quantity: PORK 1 + 2 = 3 portions at 2 boxes makes 6,
// GUL adds 1 × 1, and the total is 7.
void TestKitchenTicket::boxesOfMergedLines()
{
    useLayout(Layout::Standard);
    Beall().kblokkkatsorba = true;
    Beall().vandobozszam = true;
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1);   // 2 boxes a portion
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 2);
    InsertTicketLine(42, 3, QStringLiteral("GUL"), 1);    // 1 box

    PrintKitchenTickets(42, true, false);

    const QStringList texts = Texts(m_spool->jobs().value(0));
    QCOMPARE(QuantitiesOf(texts, QStringLiteral("Pörkölt"), false), QStringList{QStringLiteral("3")});
    // per row and in total
    const int pork = texts.indexOf(QStringLiteral("Pörkölt"));
    // Relies on the drawing order within a row: name, quantity, box label, box count.
    // fractionalQuantities() counts on the same order when it reads the entry three places after
    // the name.
    QCOMPARE(texts.mid(pork, 4), (QStringList{QStringLiteral("Pörkölt"), QStringLiteral("3"),
                                              QStringLiteral("Dobozok száma"), QStringLiteral("6")}));
    // The rows and the total use the same label, so the total is the last one found; it must also
    // come after the last item.
    const int total = texts.lastIndexOf(QStringLiteral("Dobozok száma"));
    QVERIFY(total > texts.indexOf(QStringLiteral("Gulyásleves")));
    QCOMPARE(texts.value(total + 1), QStringLiteral("7"));
}

// Three variants, each with the setting off and on. Putting the name on its own line is tried with
// the plain-text form, where it changes how the lines follow one another.
void TestKitchenTicket::leftOutComponentsBySetting_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("nameOnOwnLine");
    QTest::addColumn<bool>("components");
    for (bool on : {false, true}) {
        // addRow() formats the row name like printf, so the state has to be a C string.
        const char* state = on ? "on" : "off";
        QTest::addRow("standard, %s", state) << Layout::Standard << false << on;
        QTest::addRow("text, %s", state) << Layout::Text << false << on;
        QTest::addRow("text, name on its own line, %s", state) << Layout::Text << true << on;
    }
}

void TestKitchenTicket::leftOutComponentsBySetting()
{
    QFETCH(Layout, layout);
    QFETCH(bool, nameOnOwnLine);
    QFETCH(bool, components);
    useLayout(layout);
    Beall().kellblokkrakomponens = components;
    Beall().nevujsor = nameOnOwnLine;
    InsertTicketOrder(Order());
    // Two lines of the same item, with components left out on the first alone; the second shows
    // whether they stray to a line they do not belong to.
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1, QStringLiteral("nagy adag"));
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 1);
    // Stored as Paprika, then Hagyma, while the ticket is expected to list Hagyma first: the order
    // comes from the names, not from the rows.
    LeaveOut(42, 1, 2);
    LeaveOut(42, 1, 1);

    QVERIFY(PrintKitchenTickets(42, true, false));

    const SpoolJob job = m_spool->jobs().value(0);
    if (layout == Layout::Text) {
        const QStringList lines = FromCp1250(job.bytes()).split(QStringLiteral("\r\n"));
        // Anchors the check on the extra text, found with its two leading blanks. The comparison
        // of the next two lines is itself compared with the setting, so one statement covers both
        // cases: present when on, absent when off.
        const int extra = lines.indexOf(QStringLiteral("  nagy adag"));
        QVERIFY(extra > 0);
        // right under the line's extra text, by name
        QCOMPARE(lines.mid(extra + 1, 2) == (QStringList{QStringLiteral("  - Hagyma"), QStringLiteral("  - Paprika")}),
                 components);
        // Also rules out a second copy further down, for instance under the other PORK line.
        QCOMPARE(lines.count(QStringLiteral("  - Hagyma")), components ? 1 : 0);
    } else {
        const QStringList texts = Texts(job);
        QCOMPARE(texts.contains(QStringLiteral("- Hagyma\n- Paprika")), components);
        if (components)
            QVERIFY(texts.indexOf(QStringLiteral("- Hagyma\n- Paprika")) > texts.indexOf(QStringLiteral("nagy adag")));
    }
}

void TestKitchenTicket::fractionalQuantities_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("standard") << Layout::Standard;
    QTest::newRow("60 mm") << Layout::Narrow;
    QTest::newRow("text") << Layout::Text;
}

void TestKitchenTicket::fractionalQuantities()
{
    QFETCH(Layout, layout);
    useLayout(layout);
    // Turns on the box counts, which have to cope with fractions too: 1.5 × 2 = 3 and 0.25 × 1 =
    // 0.25, together 3.25.
    Beall().vandobozszam = true;
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1.5);   // 2 boxes a portion
    InsertTicketLine(42, 2, QStringLiteral("GUL"), 0.25);   // 1 box

    QVERIFY(PrintKitchenTickets(42, true, false));

    const bool text = layout == Layout::Text;
    const SpoolJob job = m_spool->jobs().value(0);
    const QStringList texts = text ? FromCp1250(job.bytes()).split(QStringLiteral("\r\n")) : Texts(job);
    // Quantities are printed with a decimal comma and without trailing zeros.
    QCOMPARE(QuantitiesOf(texts, QStringLiteral("Pörkölt"), text), QStringList{QStringLiteral("1,5")});
    QCOMPARE(QuantitiesOf(texts, QStringLiteral("Gulyásleves"), text), QStringList{QStringLiteral("0,25")});
    if (layout == Layout::Standard) {
        // boxes: 3 for the pork stew, 3,25 in total with the soup's
        const int pork = texts.indexOf(QStringLiteral("Pörkölt"));
        QCOMPARE(texts.value(pork + 3), QStringLiteral("3"));
        QCOMPARE(texts.value(texts.lastIndexOf(QStringLiteral("Dobozok száma")) + 1), QStringLiteral("3,25"));
    }
}

// Checks the geometry of a block whose name and extra text both wrap: the rows below must move
// down, the frame must grow with them, and the next item must start under the frame.
void TestKitchenTicket::longNameAndExtraPushRowsDown()
{
    useLayout(Layout::Standard);
    Beall().konyhablokkoncikkszam = true;   // the extra text beside the item code: narrower, more lines
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1,
                     QStringLiteral("Kérem a húst jól átsütve, a köretet külön dobozban, hagyma nélkül, "
                                    "a szószt kis tálkában mellé"));
    const QString longName = QStringLiteral("Házi füstölt csülkös bableves tejföllel, friss kenyérrel és csípős "
                                            "paprikakrémmel, nagy adag");
    // Changes the copy of the name in this order line, so the catalogue item stays as it was for
    // the other tests.
    ExecBound(QStringLiteral("UPDATE rendeles_sor SET cikkszam_nev = ? WHERE rendeles = 42 AND sor = 1"), {longName});
    InsertTicketLine(42, 2, QStringLiteral("GUL"), 2);

    QVERIFY(PrintKitchenTickets(42, true, false));

    const SpoolJob job = m_spool->jobs().value(0);
    struct Drawn {
        QRectF rect;
        QString text;
    };
    // "text x y w h …" lines of the layout, in mm
    QVector<Drawn> drawn;
    const QStringList items = job.items();
    const QStringList texts = ReportDumpTexts(items);
    // Pairs the n-th "text" item with the n-th entry of ReportDumpTexts(). The index therefore
    // moves on for text items alone, and the pairing holds as long as both lists keep the same
    // order.
    int t = 0;
    for (const QString& item : items) {
        if (!item.startsWith(QLatin1String("text ")))
            continue;
        const QStringList f = item.split(u' ');
        drawn.append({QRectF(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble()),
                      texts.at(t++)});
    }
    // Returns the first match, or an empty Drawn if there is none. The quantity "1" needs the
    // whole-text match, because a search by beginning would also accept a longer text that starts
    // with 1.
    auto find = [&drawn](const QString& start, bool whole = false) {
        for (const Drawn& d : drawn)
            if (whole ? d.text == start : d.text.startsWith(start))
                return d;
        return Drawn();
    };
    const Drawn name = find(QStringLiteral("Házi füstölt"));
    const Drawn quantity = find(QStringLiteral("1"), true);
    const Drawn extra = find(QStringLiteral("Kérem a húst"));
    const Drawn next = find(QStringLiteral("Gulyásleves"));
    // Two line breaks mean at least three lines. Without this the position checks could pass with
    // texts that never wrapped; it also catches a text that was not found, since that one is
    // empty.
    QVERIFY2(name.text.count(u'\n') >= 2, qPrintable(name.text));
    QVERIFY2(extra.text.count(u'\n') >= 2, qPrintable(extra.text));
    // each row starts below the one above it, and the next block below all of them
    QVERIFY(quantity.rect.top() >= name.rect.bottom() - 0.01);
    // The 0.01 mm allowance here and in the neighbouring checks absorbs rounding, as the
    // coordinates are read back from text.
    QVERIFY(extra.rect.top() >= quantity.rect.bottom() - 0.01);
    QVERIFY(next.rect.top() >= extra.rect.bottom() - 0.01);
    // the block's frame holds all three
    QRectF frame;
    // Looks for the frame by height: its top is at or above the top of the name and its bottom is
    // at or below it. If several rectangles qualify, the last one is kept.
    for (const QString& item : items)
        if (item.startsWith(QLatin1String("rect "))) {
            const QStringList f = item.split(u' ');
            const QRectF r(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble());
            if (r.top() <= name.rect.top() && r.bottom() >= name.rect.top())
                frame = r;
        }
    QVERIFY(frame.bottom() >= extra.rect.bottom() - 0.01);
    QVERIFY(frame.bottom() <= next.rect.top() + 0.01);

    // the picture, for people to look at
    const QString pdf = ArtifactsFolder(QStringLiteral("kitchen")) + QStringLiteral("/konyhablokk_hosszu.pdf");
    // QFile::copy() refuses to overwrite, so the picture of an earlier run has to go first.
    QFile::remove(pdf);
    QVERIFY(QFile::copy(job.file, pdf));
    // The geometry has been checked by now, so the conversion is optional. chopped(4) removes
    // ".pdf" to give the base name for the image.
    if (HavePdfToPng()) {
        QString error;
        QVERIFY2(!PdfToPng(pdf, pdf.chopped(4), 100, &error).isEmpty(), qPrintable(error));
    }
}

// The table fixes which label wins. A reprint matters for a scheduled order alone, and a cancelled
// order shows the storno label even if it is also scheduled and reprinted. An empty label means
// that none of the three may appear.
void TestKitchenTicket::labels_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("reprint");
    QTest::addColumn<QString>("label");
    const QString timeOrder = QStringLiteral("IDŐRENDELÉS");
    const QString again = QStringLiteral("Időrend.újra");
    const QString storno = QStringLiteral("*** STORNO ***");
    for (Layout layout : {Layout::Standard, Layout::Narrow}) {
        const QString name = layout == Layout::Standard ? QStringLiteral("standard ") : QStringLiteral("60 mm ");
        QTest::newRow(qPrintable(name + "plain")) << layout << false << false << false << QString();
        QTest::newRow(qPrintable(name + "plain reprint")) << layout << false << false << true << QString();
        QTest::newRow(qPrintable(name + "scheduled")) << layout << true << false << false << timeOrder;
        QTest::newRow(qPrintable(name + "scheduled reprint")) << layout << true << false << true << again;
        QTest::newRow(qPrintable(name + "cancelled")) << layout << false << true << false << storno;
        QTest::newRow(qPrintable(name + "cancelled reprint")) << layout << true << true << true << storno;
    }
}

void TestKitchenTicket::labels()
{
    QFETCH(Layout, layout);
    QFETCH(bool, scheduled);
    QFETCH(bool, cancelled);
    QFETCH(bool, reprint);
    QFETCH(QString, label);
    useLayout(layout);
    // Repeats the row with and without the address, because the label must not depend on that
    // setting.
    for (bool withAddress : {false, true}) {
        Beall().konyhablokkoncim = withAddress;
        // init() does not run between the two rounds, so the spool and the order are cleared by
        // hand; otherwise order 42 would be inserted twice and the job count would include the
        // first round. No components are stored here, so two tables are enough.
        m_spool->clear();
        ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
        ExecSql(QStringLiteral("DELETE FROM rendeles"));
        Order order;
        if (scheduled)
            order.requestedTime = QTime(13, 15);
        order.cancelled = cancelled;
        InsertTicketOrder(order);
        InsertTicketLine(42, 1, QStringLiteral("GUL"), 1);

        PrintKitchenTickets(42, true, reprint);

        const QVector<SpoolJob> jobs = m_spool->jobs();
        QCOMPARE(jobs.size(), 2);
        for (const SpoolJob& job : jobs) {
            const QStringList texts = Texts(job);
            // Checks the three labels one by one: the expected one must be there and the other two
            // must not. With an empty label none equals it, so all three must be missing.
            for (const QString& any : {QStringLiteral("IDŐRENDELÉS"), QStringLiteral("Időrend.újra"),
                                       QStringLiteral("*** STORNO ***")})
                QCOMPARE(texts.contains(any), any == label);
        }
    }
}

// Both -1 and 0 stand for "no address of its own" and are tried once each. Address 5 has no door
// value, so its text must end at the house number.
void TestKitchenTicket::deliveryAddress_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("text");
    const QString own = QStringLiteral("1137 Budapest, XIII Pozsonyi út 12 3/4");
    const QString other = QStringLiteral("1051 Budapest, V Iroda utca 3");
    QTest::newRow("standard, customer's address") << Layout::Standard << -1 << own;
    QTest::newRow("standard, order's address") << Layout::Standard << 5 << other;
    QTest::newRow("60 mm, customer's address") << Layout::Narrow << 0 << own;
    QTest::newRow("60 mm, order's address") << Layout::Narrow << 5 << other;
}

void TestKitchenTicket::deliveryAddress()
{
    QFETCH(Layout, layout);
    QFETCH(int, address);
    QFETCH(QString, text);
    useLayout(layout);
    Beall().konyhablokkoncim = true;
    Order order;
    order.address = address;
    InsertTicketOrder(order);
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1);

    PrintKitchenTickets(42, true, false);

    const QStringList texts = Texts(m_spool->jobs().value(0));
    QVERIFY(texts.contains(QStringLiteral("Kiss Anna")));
    // the address may wrap on narrow paper
    const QString all = texts.join(u'|').replace(u'\n', u' ');
    // The bars on both sides make this a comparison with a whole text: an address with something
    // added before or after it would not match.
    QVERIFY2(all.contains(u'|' + text + u'|'), qPrintable(all));
    // the serial is not shown with the address
    QVERIFY(!texts.contains(QStringLiteral("Sorszám")));
}

void TestKitchenTicket::commentLines_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("lines");
    const QString forty = QStringLiteral("Hívjon fel érkezés előtt, a kapukód 1234");
    const QString fortyOne = QStringLiteral("Hívjon fel érkezés előtt, a kapukód 12345");
    // Guards the table itself: the limit lies between 40 and 41 characters, so editing a text
    // without keeping its length would quietly test something else.
    QCOMPARE(forty.size(), 40);
    QCOMPARE(fortyOne.size(), 41);
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("40 characters") << forty << QStringList{QStringLiteral("Megj. : ") + forty};
    // One character too many moves the comment off the label's line and wraps it at a blank: the
    // first 35 characters fit, and "12345" goes to the next line.
    QTest::newRow("41 characters") << fortyOne
                                   << QStringList{QStringLiteral("Megj. :"),
                                                  QStringLiteral("Hívjon fel érkezés előtt, a kapukód"),
                                                  QStringLiteral("12345")};
}

// Calls the line builder directly, without database or printer. With the serial hidden, the
// comment comes right after the heading, at index 1.
void TestKitchenTicket::commentLines()
{
    QFETCH(QString, comment);
    QFETCH(QStringList, lines);
    KitchenTicketData data;
    data.comment = comment;
    KitchenTicketOptions options;
    options.hideSerial = true;
    const QStringList ticket = KitchenTicketLines(data, options, kNow);
    QCOMPARE(ticket.first(), QStringLiteral("*** Konyha példánya"));
    // For the row without a comment this compares two empty lists. The check after it then does
    // the real work: the order time must follow at once, with no comment label or blank line in
    // between.
    QCOMPARE(ticket.mid(1, lines.size()), lines);
    QVERIFY(ticket.value(1 + lines.size()).startsWith(QStringLiteral("Rendelés ideje : ")));
}

// The lists hold the complete ticket, blanks and empty lines included, because the test compares
// bytes. The shared pieces are joined in printing order; main dishes precede soups although the
// soup is stored first, since the test turns on grouping.
void TestKitchenTicket::rawTicketBytes_data()
{
    QTest::addColumn<bool>("disguised");
    QTest::addColumn<bool>("nameOnOwnLine");
    QTest::addColumn<bool>("hideSerialAndDate");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("lines");
    const QStringList head{QStringLiteral("Megj. : Kapukód 12"),
                           QStringLiteral("Rendelés ideje : 2024.05.10 11:30:00"),
                           QStringLiteral("Nyomtatás ideje: 2024.05.10. 12:00:00")};
    const QString requested = QStringLiteral("Kért szállítás : 2024.05.10 13:15:00");
    // The ticket body ends in seven empty lines. The printer's own feed lines are not among them;
    // the test adds those.
    const QStringList empty7(7, QString());
    const QStringList mains{QString(), QString(), QStringLiteral("*** Főételek"), QString()};
    const QStringList soups{QString(), QString(), QStringLiteral("*** Levesek"), QString()};
    const QString first = QStringLiteral("*** Konyha példánya");
    QTest::newRow("standard")
        << false << false << false << false
        << (QStringList{first, QStringLiteral("Ssz: 00007/2024.05.10"), QString()} + head + QStringList{requested}
            + mains
            + QStringList{QStringLiteral("Pörkölt                       2"), QStringLiteral("  nagy adag")}
            + soups + QStringList{QStringLiteral("Gulyásleves                   1")} + empty7);
    // With the name on its own line, the name is padded with blanks and the quantity moves below
    // the extra text, or directly below the name if there is none. The trailing blanks are part of
    // the expected bytes.
    QTest::newRow("disguised serial, name on its own line")
        << true << true << false << false
        << (QStringList{first, QStringLiteral("Ssz: 300742"), QString()} + head + QStringList{requested} + mains
            + QStringList{QStringLiteral("Pörkölt                             "), QStringLiteral("  nagy adag"),
                          QStringLiteral("                                   2")}
            + soups
            + QStringList{QStringLiteral("Gulyásleves                         "),
                          QStringLiteral("                                   1")}
            + empty7);
    // The order is still due at 13:15, but hiding the date also removes the line with the
    // requested time. The storno label stands directly between heading and comment, with no empty
    // line after it.
    QTest::newRow("no serial, no requested time, cancelled")
        << false << false << true << true
        << (QStringList{first, QStringLiteral("*** STORNO ***")} + head + mains
            + QStringList{QStringLiteral("Pörkölt                       2"), QStringLiteral("  nagy adag")}
            + soups + QStringList{QStringLiteral("Gulyásleves                   1")} + empty7);
}

void TestKitchenTicket::rawTicketBytes()
{
    QFETCH(bool, disguised);
    QFETCH(bool, nameOnOwnLine);
    QFETCH(bool, hideSerialAndDate);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, lines);
    // A Star printer with code page 852, a cutter and two feed lines (the
    // soup also goes to printer 2).
    RegisterPrinters({Printer(1, kPrintRaw, QStringLiteral("Konyha"), kCodePage852, kBrandStar, true, 2),
                      Printer(2, kPrintRaw, QStringLiteral("Pult"), kCodePage852, kBrandStar, true, 2)});
    Workstation().grafikus = false;
    // The table has one column for both switches, so serial and date are hidden or shown together
    // here.
    Workstation().sorszamNemLatszik = hideSerialAndDate;
    Workstation().datumNemLatszik = hideSerialAndDate;
    Beall().extrasorszam = disguised;
    Beall().nevujsor = nameOnOwnLine;
    Beall().kblokkkatsorba = true;
    Order order;
    order.comment = QStringLiteral("Kapukód 12");
    order.requestedTime = QTime(13, 15);
    order.cancelled = cancelled;
    InsertTicketOrder(order);
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1);
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 2, QStringLiteral("nagy adag"));
    // KOLA has no printer, so it must be missing from the expected lines of every row.
    InsertTicketLine(42, 3, QStringLiteral("KOLA"), 1);

    QVERIFY(PrintKitchenTickets(42, true, false));

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).kind, QStringLiteral("raw"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
    QCOMPARE(jobs.at(0).document, kRawDocumentName);
    // prefix ESC GS t 5, ESC M; every line in code page 852 with CR LF; the
    // two feed lines and the closing "."; the cut
    QByteArray expected = QByteArray::fromHex("1b1d74051b4d0d0a");
    // The last three lines come from the printer record, not from the ticket: two blanks for its
    // two extra lines, then the dot. They get the same encoding and line end as the rest.
    for (const QString& line : lines + QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(".")})
        expected += ToPC852(line) + "\r\n";
    // The cut command closes the job, with no CR LF after it.
    expected += QByteArray::fromHex("1b6430");
    COMPARE_BYTES(jobs.at(0).bytes(), expected);
    QCOMPARE(Copies(42), 1);
}

void TestKitchenTicket::failureIsShown_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::newRow("graphic") << true;
    QTest::newRow("text") << false;
}

// PORK names printer 1 alone, so there is one job to refuse and exactly one message to expect.
void TestKitchenTicket::failureIsShown()
{
    QFETCH(bool, graphic);
    // a printer that refuses every job
    RegisterPrinters({Printer(1, graphic ? kPrintGraphic : kPrintRaw, QStringLiteral("Elakadt"))});
    // Set together with the printer kind above, as useLayout() would do, since this test registers
    // its own printer.
    Workstation().grafikus = graphic;
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("PORK"), 1);

    PrintKitchenTickets(42, true, false);

    QVERIFY(m_spool->jobs().isEmpty());
    QCOMPARE(m_prompts->errors().size(), 1);
    // Only the beginning is compared; what follows is the reason for the failure.
    QVERIFY(m_prompts->errors().first().startsWith(QStringLiteral("Hiba nyomtatás közben:\r\n")));
    // a failed ticket does not count the order as printed
    QCOMPARE(Copies(42), 0);
}

void TestKitchenTicket::printerRange_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("registered");   // -1: no registry file at all
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("missing");
    // GUL names printers 1 and 2, PAL printers 10 and 4.
    const QStringList twoTickets{QStringLiteral("RK00042-1"), QStringLiteral("RK00042-2")};
    // Ordered by number. PAL stores 10 in an earlier printer column than 4, so the message must
    // not simply follow the columns.
    const QStringList fourAndTen{QStringLiteral("4"), QStringLiteral("10")};
    const QStringList all{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("10")};
    QTest::newRow("standard, three printers") << Layout::Standard << 3 << twoTickets << fourAndTen;
    QTest::newRow("60 mm, three printers") << Layout::Narrow << 3 << twoTickets << fourAndTen;
    QTest::newRow("text, three printers") << Layout::Text << 3 << twoTickets << fourAndTen;
    // An empty registry and a missing registry file have to give the same result: no ticket, and
    // all four numbers in the message.
    QTest::newRow("standard, empty registry") << Layout::Standard << 0 << QStringList() << all;
    QTest::newRow("standard, no registry") << Layout::Standard << -1 << QStringList() << all;
    QTest::newRow("text, no registry") << Layout::Text << -1 << QStringList() << all;
}

// First prints with printers missing, then registers them and prints the same order again. Tickets
// for the registered printers come out in the first round too, yet the call reports failure.
void TestKitchenTicket::printerRange()
{
    QFETCH(Layout, layout);
    QFETCH(int, registered);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, missing);
    useLayout(layout);
    // useLayout() has just registered three printers, so that case needs nothing more. For the
    // others the file is removed, and for 0 an empty registry is written in its place.
    if (registered < 3) {
        QFile::remove(PrinterRegistryPath());
        if (registered == 0)
            RegisterPrinters({});
    }
    InsertTicketOrder(Order());
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 1);
    InsertTicketLine(42, 2, QStringLiteral("PAL"), 1);

    QVERIFY(!PrintKitchenTickets(42, true, false));

    QCOMPARE(Titles(m_spool->jobs()).size(), titles.size());
    // The number of jobs is compared for all forms, the titles for the graphic ones, because
    // plain-text jobs have no numbered title.
    if (layout != Layout::Text)
        QCOMPARE(Titles(m_spool->jobs()), titles);
    // one message naming every printer that is not set up
    QStringList reasons;
    for (const QString& n : missing)
        reasons << QStringLiteral("A(z) %1. nyomtató nincs beállítva.").arg(n);
    // The reasons are joined into one message, so the user sees a single prompt even when four
    // printers are missing.
    QCOMPARE(m_prompts->errors(),
             QStringList{QStringLiteral("Hiba nyomtatás közben:\r\n") + reasons.join(QStringLiteral("\r\n"))});
    // a ticket was lost: the order does not count as printed
    QCOMPARE(Copies(42), 0);

    // once every printer is registered the same order prints and counts
    m_spool->clear();
    // Without this the errors of the first round would still be listed when the second one is
    // checked.
    m_prompts->clear();
    // Printers 3 and 4 share a target, as do 2 and 10. Four jobs are still expected, two for GUL
    // and two for PAL, so tickets go by printer number and are not combined by target.
    RegisterPrinters({Printer(1, kPrintGraphic, QStringLiteral("Konyha")), Printer(2, kPrintGraphic, QStringLiteral("Pult")),
                      Printer(3, kPrintGraphic, QStringLiteral("Grill")), Printer(4, kPrintGraphic, QStringLiteral("Grill")),
                      Printer(10, kPrintGraphic, QStringLiteral("Pult"))});
    QVERIFY(PrintKitchenTickets(42, true, false));
    QCOMPARE(m_spool->jobs().size(), 4);
    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(Copies(42), 1);
}

// Renders the two graphic forms to images and checks what the item lists cannot show: the paper
// width, the single page, and how much is left blank at the top and bottom.
void TestKitchenTicket::pdfPictures()
{
    const QString dir = ArtifactsFolder(QStringLiteral("kitchen"));
    Beall().kblokkkatsorba = true;
    Beall().vandobozszam = true;
    Beall().konyhablokkoncikkszam = true;
    Order order;
    order.comment = QStringLiteral("Hívjon fel érkezés előtt, a kapukód 12345, köszönjük szépen!");
    order.requestedTime = QTime(13, 15);
    InsertTicketOrder(order);
    InsertTicketLine(42, 1, QStringLiteral("GUL"), 2, QStringLiteral("csípős"));
    InsertTicketLine(42, 2, QStringLiteral("PORK"), 1, QStringLiteral("nagy adag"));
    LeaveOut(42, 2, 1);
    InsertTicketLine(42, 3, QStringLiteral("PORK"), 1);

    struct Case {
        Layout layout;
        QString name;
        // Pixels × 25.4 / 100 gives millimetres: 272 is about 69 mm and 236 about 60 mm.
        int widthPx;   // at 100 dpi
    };
    for (const Case& c : {Case{Layout::Standard, QStringLiteral("konyhablokk"), 272},
                          Case{Layout::Narrow, QStringLiteral("konyhablokk60"), 236}}) {
        // Both forms print the same order, so the jobs of the first round have to be cleared
        // before the second is counted.
        m_spool->clear();
        useLayout(c.layout);
        PrintKitchenTickets(42, true, false);
        const QVector<SpoolJob> jobs = m_spool->jobs();
        QCOMPARE(jobs.size(), 2);
        const QString pdf = dir + u'/' + c.name + QStringLiteral(".pdf");
        QFile::remove(pdf);
        QVERIFY(QFile::copy(jobs.at(0).file, pdf));
        // The PDF has been copied by this point, so it can be looked at even without the
        // converter. QSKIP leaves the whole function, so the second form is then not printed.
        if (!HavePdfToPng())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QString error;
        const QStringList pngs = PdfToPng(pdf, dir + u'/' + c.name, 100, &error);
        QVERIFY2(!pngs.isEmpty(), qPrintable(error));
        QCOMPARE(pngs.size(), 1);
        const QImage page(pngs.first());
        // One pixel of tolerance covers the rounding of the paper width to whole pixels.
        QVERIFY2(std::abs(page.width() - c.widthPx) <= 1, qPrintable(QString::number(page.width())));
        // printed from the top, and the roll ends a few millimetres under the last print
        int firstInk = -1, lastInk = -1;
        // Scans from the top for dark pixels, with a grey value under 128. The first row that has
        // one is kept, and the last is overwritten until the end. Every second column is enough to
        // find print and halves the work.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); x += 2)
                if (qGray(page.pixel(x, y)) < 128) {
                    if (firstInk < 0)
                        firstInk = y;
                    lastInk = y;
                }
        // 40 pixels at 100 dpi are about 10 mm. A blank page leaves firstInk at -1 and fails here.
        QVERIFY(firstInk >= 0 && firstInk < 40);
        QVERIFY2(page.height() - lastInk < 40, qPrintable(QStringLiteral("%1 / %2").arg(lastInk).arg(page.height())));
    }
}

// Registers the class while static objects are initialised, before main() looks up its first
// argument. The name is this file's base name, "tst_kitchen_ticket", so renaming the file changes
// the argument that starts it. This variant runs with a QApplication. The include below brings in
// the moc code, which a Q_OBJECT class defined in a .cpp file needs.
RAVIO_TEST_MAIN(TestKitchenTicket)
#include "tst_kitchen_ticket.moc"
