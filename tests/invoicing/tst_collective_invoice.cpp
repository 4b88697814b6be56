// The collective invoice file of a customer's marked orders: its bytes
// against the golden file, its number, and that orders are flagged only
// after their file is safely written.
//
// The golden file collective_invoice.szla is windows-1250 with CR LF. To
// regenerate it after an intended change, run this test with
// RAVIO_WRITE_GOLDEN=1: the file is written beside this source, then
// check the difference with `git diff --text` before committing it.

#include "core/codepage.h"
#include "core/db.h"
#include "core/workstation_settings.h"
#include "invoicing/collective_invoice.h"
#include "invoicing/customer_orders.h"
#include "support/db_rows.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// All tests share one database, created once in initTestCase(). init() empties and refills the
// tables before each test and each data row, so the tests don't depend on their order and may
// change flags freely.
class TestCollectiveInvoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fieldsCleaned_data();
    void fieldsCleaned();
    void fileName();
    void goldenFile();
    void noMarkedOrdersWritesHeaderOnly();
    void existingFileNeverOverwritten();
    void unwritableFolderFlagsNothing_data();
    void unwritableFolderFlagsNothing();
    void windowMarksAndInvoices();

private:
    QByteArray readFile(const QString& path);
    QString flags();

    TestDatabase m_db;
};

void TestCollectiveInvoice::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

// The numbers fixed here are what the tests expect: the next file number is 42, customer 12 has
// orders 101 to 105, and customer 13 has only 106.
void TestCollectiveInvoice::init()
{
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM szlaimp"));
    // This has to follow the DELETE above: MySQL does not set the counter below an id still in the
    // table, so a leftover 43 would make the next number 44.
    ExecSql(QStringLiteral("ALTER TABLE szlaimp AUTO_INCREMENT = 42"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // The data is awkward on purpose. The company name holds the field separator, the phone number
    // a CR LF (the doubled backslashes leave the escapes to MySQL), and customer 13 has no company
    // name, so the file must fall back to ugyfel_nev.
    ExecSql(QStringLiteral(
        "INSERT INTO ugyfel (ugyfel, ugyfel_nev, cegnev, telefon, emil, cim_irsz, cim_varos, cim_cim, cim_hazszam) "
        "VALUES (12, 'Szabó Éva', 'Tűzoltó; Kft.', '06 1 234\\r\\n5678', 'eva@pelda.hu', '1117', 'Budapest', "
        "'Őrmező utca', '5.'), (13, 'Nagy Géza', NULL, '', NULL, '', '', '', NULL)"));
    // 101 and 102 marked, 103 marked but already invoiced, 104 not marked,
    // 105 marked but cancelled, 106 another customer's
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (rendeles, datum, ugyfel, ar, jelolve, szamlazva, storno) VALUES "
        "(101, '2026-03-02', 12, 4380, 'I', 'N', 'N'), (102, '2026-03-03', 12, 1290, 'I', 'N', 'N'), "
        "(103, '2026-02-20', 12, 990, 'I', 'I', 'N'), (104, '2026-03-04', 12, 500, 'N', 'N', 'N'), "
        "(105, '2026-03-05', 12, 700, 'I', 'N', 'I'), (106, '2026-03-05', 13, 800, 'I', 'N', 'N')"));
    // The line price is per unit, and cancelled lines don't count in the order's total: 101 is 2 *
    // 1290 + 1 * 1800 = 4380 without its third line, and 102 is 1.5 * 860 = 1290.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) VALUES "
        "(101, 1, 'GUL01', 'Gulyásleves', 2, 1290, 'N'), (101, 2, 'TUR;2', 'Túrós csusza\\nnagy', 1, 1800, 'N'), "
        "(101, 3, 'GUL01', 'Gulyásleves', 1, 1290, 'I'), (102, 1, 'GUL01', 'Gulyásleves', 1.5, 860, 'N'), "
        "(103, 1, 'PAL', 'Palacsinta', 1, 990, 'N'), (104, 1, 'PAL', 'Palacsinta', 1, 500, 'N'), "
        "(105, 1, 'PAL', 'Palacsinta', 1, 700, 'N'), (106, 1, 'PAL', 'Palacsinta', 1, 800, 'N')"));
    // Pins NOW() for this database connection, which is why the files are expected to carry
    // 2026-03-10 as their dates.
    ExecSql(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2026-03-10 12:00:00')"));
}

// Returns an empty array for a file that can't be opened, so a missing file fails the comparison
// that follows.
QByteArray TestCollectiveInvoice::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Puts the state of all orders into one string such as "101|I|N 102|I|N", mark first and invoiced
// flag second. A single comparison then also catches a change to an order that should have been
// left alone.
QString TestCollectiveInvoice::flags()
{
    return QueryRows(QStringLiteral("SELECT rendeles, jelolve, szamlazva FROM rendeles ORDER BY rendeles")).join(u' ');
}

void TestCollectiveInvoice::fieldsCleaned_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("Kovács Kft.") << QStringLiteral("Kovács Kft.");
    QTest::newRow("separator") << QStringLiteral("A;B") << QStringLiteral("A,B");
    // Each character is replaced by one space, so CR LF becomes two and the length of the text
    // stays the same.
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\rd\te") << QStringLiteral("a  b c d e");
}

void TestCollectiveInvoice::fieldsCleaned()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(CollectiveInvoiceField(value), field);
}

// The number is padded to at least five digits, and a longer one is not cut.
void TestCollectiveInvoice::fileName()
{
    QCOMPARE(CollectiveInvoiceFileName(42), QStringLiteral("00042.szla"));
    QCOMPARE(CollectiveInvoiceFileName(123456), QStringLiteral("123456.szla"));
}

void TestCollectiveInvoice::goldenFile()
{
    QTemporaryDir dir;
    const CollectiveInvoiceResult r = WriteCollectiveInvoice(12, dir.path());
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(QFileInfo(r.file).fileName(), QStringLiteral("00042.szla"));
    // Only 101 and 102 qualify: 103 is invoiced already, 104 is not marked, 105 is cancelled and
    // 106 belongs to customer 13.
    QCOMPARE(r.invoiced, 2);
    const QByteArray actual = readFile(r.file);
    const QString golden = QStringLiteral(RAVIO_TEST_DATA_DIR "/collective_invoice.szla");
    // The file is written before the comparison, and the end of this block closes it, so the new
    // bytes are on disk when they are read back below.
    if (qEnvironmentVariableIsSet("RAVIO_WRITE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    COMPARE_BYTES(actual, readFile(golden));
    // every line a record of its own, in windows-1250
    QCOMPARE(actual.count("\r\n"), 9);
    QCOMPARE(actual.count('\n'), 9);
    QVERIFY(FromCp1250(actual).contains(QStringLiteral("Tűzoltó, Kft.")));
    // exactly the orders of the file are invoiced, every mark of the customer cleared
    QCOMPARE(flags(), QStringLiteral("101|N|I 102|N|I 103|N|I 104|N|N 105|N|N 106|I|N"));
    QCOMPARE(QueryRow(QStringLiteral("SELECT szlaimpid, ugyfel FROM szlaimp")), QStringLiteral("42|12"));
    // the next file gets the next number
    ExecSql(QStringLiteral("UPDATE rendeles SET jelolve = 'I' WHERE rendeles = 104"));
    // The first run cleared every mark of customer 12, so 104 is now the only order to go into the
    // file.
    const CollectiveInvoiceResult next = WriteCollectiveInvoice(12, dir.path());
    QVERIFY2(next.written, qPrintable(next.error));
    QCOMPARE(QFileInfo(next.file).fileName(), QStringLiteral("00043.szla"));
    QVERIFY(readFile(next.file).contains("sor=PAL;Palacsinta;1;500;;0;;\r\n"));
}

void TestCollectiveInvoice::noMarkedOrdersWritesHeaderOnly()
{
    ExecSql(QStringLiteral("UPDATE rendeles SET jelolve = 'N' WHERE ugyfel = 13"));
    QTemporaryDir dir;
    const CollectiveInvoiceResult r = WriteCollectiveInvoice(13, dir.path());
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(r.invoiced, 0);
    // The source text is UTF-8 while the file is windows-1250, where é is the single byte E9; the
    // replace at the end converts the only letter that differs.
    QCOMPARE(readFile(r.file), QByteArray("szlaimpid=42\r\n"
                                          "ugyfel=13;Nagy Géza;;;;HU;;;;Nagy Géza;;;;;;1;0;1;HUF;I\r\n"
                                          "valuta=HUF\r\nteljdatum=2026-03-10\r\nfizhatdatum=2026-03-10\r\n"
                                          "hivatkozas=\r\nmegjegyzes=\r\n")
                                   .replace("é", "\xE9"));
    // The one invoiced order is 103, which init() inserts that way, so this run has flagged
    // nothing.
    QCOMPARE(QueryRow(QStringLiteral("SELECT COUNT(*) FROM rendeles WHERE szamlazva = 'I'")), QStringLiteral("1"));
}

void TestCollectiveInvoice::existingFileNeverOverwritten()
{
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("00042.szla")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier installation's file\r\n");
    old.close();
    const CollectiveInvoiceResult r = WriteCollectiveInvoice(12, dir.path());
    QVERIFY2(r.written, qPrintable(r.error));
    // The name for number 42 is taken, so the writer goes on to 43. The szlaimpid inside the file
    // has to move along with the name, which the next check confirms.
    QCOMPARE(QFileInfo(r.file).fileName(), QStringLiteral("00043.szla"));
    QVERIFY(readFile(r.file).startsWith("szlaimpid=43\r\n"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("00042.szla"))), QByteArray("an earlier installation's file\r\n"));
}

void TestCollectiveInvoice::unwritableFolderFlagsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not set") << QStringLiteral("empty");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("read-only") << QStringLiteral("readonly");
}

void TestCollectiveInvoice::unwritableFolderFlagsNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // Stays empty for the "not set" row, which stands for a workstation with no import folder
    // configured.
    QString folder;
    if (kind == QLatin1String("missing"))
        folder = dir.filePath(QStringLiteral("nincs"));
    if (kind == QLatin1String("readonly")) {
        // root writes into any folder with mode 0555: /proc takes no files from anyone
        if (geteuid() == 0) {
            folder = QStringLiteral("/proc/self");
        } else {
            folder = dir.filePath(QStringLiteral("ro"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        }
    }
    // Taken before the call, so the comparison below covers both flags of every order and not just
    // those that were marked.
    const QString before = flags();
    const CollectiveInvoiceResult r = WriteCollectiveInvoice(12, folder);
    QVERIFY(!r.written);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(flags(), before);
    // A failed run must leave no row behind in the number table either.
    QCOMPARE(CountRows(QStringLiteral("szlaimp")), 0);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/00042.szla")));
    // Gives write permission back only to the folder created above; /proc/self, used when running
    // as root, is not the test's to change.
    if (kind == QLatin1String("readonly") && folder.startsWith(dir.path()))
        chmod(QFile::encodeName(folder).constData(), 0755);
}

void TestCollectiveInvoice::windowMarksAndInvoices()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    QTemporaryDir dir;
    // invoice() is called without a folder, so the window has to take it from the workstation
    // settings. It is set here before the first use and pointed at a missing folder further down.
    Workstation().szlaImpMappa = dir.path();
    Tfrm_UgyfelForg window(12, QDate(2026, 2, 10), QDate(2026, 3, 10));
    QCOMPARE(window.pnlCaption->text(), QStringLiteral("Szabó Éva: 2026.02.10 - 2026.03.10  "));
    // cancelled orders are not listed
    QCOMPARE(window.rowCount(), 4);
    QCOMPARE(window.textAt(0, QStringLiteral("rendeles")), QStringLiteral("0000101"));
    // an invoiced order cannot be marked
    QVERIFY(window.goToOrder(QStringLiteral("0000103")));
    window.toggleMark();
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Ez a szállítás már számlázva lett.")});
    // marking 104 moves to the next row; unmarking 101 again
    QVERIFY(window.goToOrder(QStringLiteral("0000104")));
    window.toggleMark();
    // The list has four rows, so index 3 is the last one and the cursor cannot go any further.
    QCOMPARE(window.grid->currentIndex().row(), 3);
    QVERIFY(window.goToOrder(QStringLiteral("0000101")));
    window.toggleMark();
    QCOMPARE(flags(), QStringLiteral("101|N|N 102|I|N 103|I|I 104|I|N 105|I|N 106|I|N"));
    QVERIFY(window.invoice());
    // 102 and 104 were marked and are now invoiced, while 101 was unmarked in time. The cancelled
    // 105 is not listed in the window, yet its mark is cleared as well.
    QCOMPARE(flags(), QStringLiteral("101|N|N 102|N|I 103|N|I 104|N|I 105|N|N 106|I|N"));
    // The test asks for no reload, so invoice() itself has to bring the new flag into the grid.
    QCOMPARE(window.textAt(1, QStringLiteral("szamlazva")), QStringLiteral("I"));
    QCOMPARE(CustomerOrderColors(true, true, 2).background, QColor(0xCC, 0xFF, 0xCC));
    QCOMPARE(CustomerOrderColors(false, true, 2).background, QColor(0xFF, 0xD9, 0xE6));
    QVERIFY(!CustomerOrderColors(true, false, 0).background.isValid());
    // a folder that is gone: a clear message, nothing flagged
    prompts.clear();
    Workstation().szlaImpMappa = dir.filePath(QStringLiteral("elveszett"));
    ExecSql(QStringLiteral("UPDATE rendeles SET jelolve = 'I' WHERE rendeles = 101"));
    QVERIFY(!window.invoice());
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().startsWith(QStringLiteral("A számla import mappa nem létezik")));
    QCOMPARE(QueryRow(QStringLiteral("SELECT jelolve, szamlazva FROM rendeles WHERE rendeles = 101")),
             QStringLiteral("I|N"));
}

// The window test creates widgets, which need a QApplication, so the guiless main of the fiscal
// tests would not do here.
RAVIO_TEST_MAIN(TestCollectiveInvoice)
#include "tst_collective_invoice.moc"
