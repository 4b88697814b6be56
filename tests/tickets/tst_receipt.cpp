// The customer receipt against the real server: the rows of sp_nyomblokk,
// the totals and cash rounding shared by the raw and the graphic receipt,
// the balance line, the VAT group barcodes, copies through the spool, and
// the bonus voucher and bonus list. A receipt PDF is turned into PNG pages
// under the artifacts folder for people to look at.

#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "report/report_render.h"
#include "support/pdf_pictures.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/bonus_voucher.h"
#include "tickets/kitchen_ticket.h"
#include "tickets/receipt.h"
#include "tickets/ticket_text.h"

#include <QtTest>
#include <memory>

namespace {

// Printing time handed to the receipts through ReceiptOptions::now, so the time printed near the
// foot of the receipt can be compared as fixed text.
const QDateTime kPrintTime(QDate(2024, 5, 6), QTime(12, 45));

// The parameter order differs from the bind order: kiszdij is bound before brutto and foodpanda,
// and brutto is bound twice, for the columns brutto and ar. With cimek at -1 the receipt shows the
// customer's own address; 5 selects the extra address of the fixture. The 10 in kedvezmeny is
// printed as a percentage, but brutto is stored as given and nothing is taken off it here.
qint64 InsertReceiptOrder(double brutto, double foodpanda = 0, double kiszdij = 0, int cimek = -1, int fiztip = 1,
                   const QString& megjegyzes = QString())
{
    ExecBound(QStringLiteral("INSERT INTO rendeles (ssz, datum, ido, dat_kiadni, ido_kiadni, ugyfel, cimek, fiztip, "
                             "futar, kedvezmeny, kiszdij, brutto, foodpanda, ar, megjegyzes, forras, statusz, lezarva) "
                             "VALUES (7, '2024-05-06', '12:30:00', '2024-05-06', '13:00:00', 1, ?, ?, 'ANDRAS', 10, "
                             "?, ?, ?, ?, ?, 'TE', 2, 'I')"),
              {cimek, fiztip, kiszdij, brutto, foodpanda, brutto, megjegyzes});
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
}

// Only the code and the name come from cikkszam; price and VAT rate are the caller's, so a line
// can differ from its item's own rate. A code that is not in the fixture inserts nothing and
// raises no error. An empty extra is stored as NULL.
void InsertReceiptLine(qint64 order, int sor, const QString& code, double quantity, double price, double vat,
                const QString& extra = QString(), const QString& storno = QStringLiteral("N"))
{
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, "
                             "extra, storno) "
                             "SELECT ?, ?, cikkszam, cikkszam_nev, ?, ?, ?, ?, ? FROM cikkszam WHERE cikkszam = ?"),
              {order, sor, quantity, price, vat, extra.isEmpty() ? QVariant() : QVariant(extra), storno, code});
}

// The sample order: two goulash soups (one with an extra), a cancelled line,
// a pancake and the delivery fee.
qint64 SampleOrder()
{
    // The gross amount is worked out by hand: 2 x 1000 for the soups, 500 for the pancake and 300
    // for delivery make 2800. The cancelled 4 x 500 is left out. A change to a line here needs the
    // same change to the total, as nothing in this helper adds it up.
    const qint64 order = InsertReceiptOrder(2800, 0, 300, -1, 1, QStringLiteral("Kapukód 12"));
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 2, 1000, 27, QStringLiteral("csípős"));
    InsertReceiptLine(order, 2, QStringLiteral("PAL"), 4, 500, 5, QString(), QStringLiteral("I"));
    InsertReceiptLine(order, 3, QStringLiteral("PAL"), 1, 500, 5);
    return order;
}

// Starts from the defaults of ReceiptOptions and not from FromSettings(), so workstation and owner
// settings do not reach tests that use it. Callers switch on single options in their own copy.
ReceiptOptions TestOptions()
{
    ReceiptOptions o;
    o.now = kPrintTime;
    o.webText = QStringLiteral("www.ravio.hu");
    return o;
}

// Lays the report out and reads the texts back from the dump, in the order of the dump. Tests thus
// see what would be drawn and not just what the definition contains.
QStringList LayoutTexts(const ReportDefinition& report)
{
    return ReportDumpTexts(ReportLayoutDump(LayoutReport(report)).split(u'\n'));
}

// The text drawn right after a caption (the value of a summary line).
QString ValueAfter(const QStringList& texts, const QString& caption)
{
    // Finds the first entry equal to the whole caption. A missing caption, or one with nothing
    // after it, gives "<no ...>", so that the failing comparison names the caption instead of
    // reading past the list.
    const int i = texts.indexOf(caption);
    return i >= 0 && i + 1 < texts.size() ? texts.at(i + 1) : QStringLiteral("<no %1>").arg(caption);
}

// The lowest edge of anything drawn on a spooled graphic job, in mm.
double LowestDrawnEdge(const SpoolJob& job)
{
    // The third and fifth fields of an item are its top and its height: "image 2.0 2.0 72.0 35.0"
    // ends at 2 + 35 = 37 mm. Page entries are skipped because they describe the paper and not
    // something drawn on it. Without drawn items the result is 0.
    double bottom = 0;
    for (const QString& item : job.items()) {
        const QStringList f = item.split(u' ');
        if (f.size() > 4 && !item.startsWith(QLatin1String("page ")))
            bottom = std::max(bottom, f.at(2).toDouble() + f.at(4).toDouble());
    }
    return bottom;
}

QStringList BarcodeItems(const QString& dump)
{
    QStringList out;
    for (const QString& line : dump.split(u'\n'))
        if (line.startsWith(QLatin1String("barcode ")))
            out << line;
    return out;
}

// Printer 1 prints plain text, printer 2 the graphic receipt.
void RegisterReceiptPrinters()
{
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintRaw, kCodePage1250, kBrandOther, 40),
                      PrinterRecord(2, QStringLiteral("Blokk"), kPrintGraphic, kCodePage1250, kBrandStar, 0)});
}

} // namespace

// Most tests follow one path: insert an order with its lines, load it with LoadReceipt, then turn
// the same ReceiptData into plain text with ReceiptTextLines or into a report with
// BuildReceiptReport, and compare the two. The later tests go through PrintReceipt and the other
// print functions and look at the spooled jobs. The database lives for the whole run; init()
// clears orders, balances and global settings before each test and data row. Tests that print make
// their own PrintSpool, because each needs other printers.
class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsOfTheProcedure();
    void rawReceiptLines();
    void amountsAgreeInRawAndGraphic_data();
    void amountsAgreeInRawAndGraphic();
    void netAndVatFromTheLinesOwnRates();
    void balanceLine_data();
    void balanceLine();
    void barcodeDigits_data();
    void barcodeDigits();
    void barcodesOfTheOrder();
    void fifthVatGroupGetsNoLine();
    void logoLayoutListsLeftOutComponents();
    void componentsOnTheStandardReceiptBySetting();
    void quantityText_data();
    void quantityText();
    void fractionalQuantitiesPrintAsTheyAre();
    void disguisedSerialIsTheSameEverywhere();
    void rawCopiesAreIdentical();
    void graphicReceiptCopiesAndPrinter();
    void receiptWithoutLinesStillPrints();
    void failedReceiptIsNotCounted_data();
    void failedReceiptIsNotCounted();
    void bonusVoucherShowsTheEan8Digits();
    void bonusListGroupsByStatus();
    void receiptPdfAsPictures();
    void rollPrintsEndAtTheContent();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
};

void TestReceipt::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The expected values hang on these rows. Rate and pgepgyujto together form a VAT group: GUL
    // and PAL share 27 % but sit in groups 1 and 2, GUL and KENYER share group 1 but differ in
    // rate. Address 5 belongs to customer 1 and differs from the customer's own. PAL has a
    // dobozszam of 2 and the only second name.
    const QStringList fixture{
        QStringLiteral("INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim, telefon) "
                       "VALUES ('Ravio Étterem', '1011', 'Budapest', 'Fő utca 1.', '+36 1 234 5678')"),
        QStringLiteral("INSERT INTO futar (futar, futar_nev) VALUES ('ANDRAS', 'Kovács András')"),
        QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fizetve) VALUES (1, 'Készpénz', 'N'), "
                       "(2, 'Átutalás', 'I')"),
        QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, cim_irsz, cim_varos, cim_kerulet, cim_cim, "
                       "cim_hazszam, cim_ajto, csengonev, cegnev) VALUES "
                       "(1, 'Kiss Anna', '06301234567', '1137', 'Budapest', 'XIII', 'Pozsonyi út', '12.', '3/4', "
                       "'Kiss', 'Kiss Kft.')"),
        QStringLiteral("INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, "
                       "cim_ajto, csengonev) VALUES (5, 1, '1052', 'Budapest', 'V', 'Váci utca', '5.', '1', 'Iroda')"),
        QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkszam_nev2, ar, afakulcs, "
                       "pgepgyujto, dobozszam) VALUES "
                       "(1, 'GUL', 'Gulyásleves', NULL, 1000, 27, 1, 1),"
                       "(2, 'PAL', 'Palacsinta', 'túrós, mazsolás', 500, 27, 2, 2),"
                       "(3, 'VIZ', 'Ásványvíz', NULL, 300, 5, 3, 0),"
                       "(4, 'KENYER', 'Kenyér', NULL, 100, 0, 1, 0),"
                       "(5, 'SUTI', 'Sütemény', NULL, 400, 18, 4, 1)"),
        QStringLiteral("INSERT INTO komponens (komponens, komponens_nev) VALUES (1, 'Hagyma'), (2, 'Paprika')"),
    };
    for (const QString& sql : fixture)
        ExecSql(sql);
}

void TestReceipt::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    // The globals outlive a test, so settings such as grafikus or konyhaNyom60 changed by one test
    // would otherwise steer the next. A fresh WorkstationSettings prints the graphic receipt,
    // which several tests rely on without setting it.
    CurrentSession() = Session();
    Beall() = TBeall();
    Workstation() = WorkstationSettings();
    // Components go first, then the lines they refer to, then the orders.
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor_komponens"));
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    // balanceLine() writes a balance to customer 1, and the fixture itself is loaded only once.
    ExecSql(QStringLiteral("UPDATE ugyfel SET egyenleg = 0"));
}

void TestReceipt::cleanup()
{
    SetClock({});
    m_prompts.reset();
    m_ws.reset();
}

void TestReceipt::rowsOfTheProcedure()
{
    // Address 5 and payment type 2 are chosen to differ from the defaults. Type 2 has fizetve 'I'
    // in the fixture, which gives the "Előre fizetve" checked below.
    const qint64 order = InsertReceiptOrder(1000, 0, 0, 5, 2);
    InsertReceiptLine(order, 1, QStringLiteral("PAL"), 2, 500, 27);
    InsertReceiptLine(order, 2, QStringLiteral("GUL"), 1, 900, 27, QString(), QStringLiteral("I"));
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    const MemTable& t = *d.rows;
    QCOMPARE(t.rowCount(), 1);   // the cancelled line is not on the receipt
    // Looks a column up by name in the first row, so the checks do not depend on the column order
    // of the procedure.
    const auto v = [&](const char* column) { return t.value(0, t.fieldIndex(QLatin1String(column))); };
    QCOMPARE(v("futar").toString(), QStringLiteral("Kovács András"));
    // The order's delivery address, not the customer's own.
    QCOMPARE(v("cimstr").toString(), QStringLiteral("1052 Budapest, Váci utca 5. 1"));
    QCOMPARE(v("cim_kerulet").toString(), QStringLiteral("V"));
    QCOMPARE(v("csengonev").toString(), QStringLiteral("Iroda"));
    QCOMPARE(v("fiztip_nev").toString(), QStringLiteral("Átutalás"));
    QCOMPARE(v("fizetvestr").toString(), QStringLiteral("Előre fizetve"));
    QCOMPARE(v("cikkszam_nev2").toString(), QStringLiteral("túrós, mazsolás"));
    // Two pancakes at 500 make 1000.
    QCOMPARE(v("osszar").toDouble(), 1000.0);
    QCOMPARE(v("ar").toDouble(), 1000.0);
    // Two pieces with a dobozszam of 2 each need four boxes.
    QCOMPARE(v("dobozdb").toDouble(), 4.0);
    QCOMPARE(v("earstr").toString(), QStringLiteral("500 X 2"));
    QCOMPARE(v("sorszamstr").toString(), QStringLiteral("00007/2024.05.06"));
    QCOMPARE(d.ownerName, QStringLiteral("Ravio Étterem"));
    QCOMPARE(d.ownerAddress, QStringLiteral("1011 Budapest, Fő utca 1."));
}

void TestReceipt::rawReceiptLines()
{
    const qint64 order = SampleOrder();
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    const QStringList expected{
        QStringLiteral(""),
        QStringLiteral("              Ravio Étterem"),
        QStringLiteral("        1011 Budapest, Fő utca 1."),
        QStringLiteral("             +36 1 234 5678"),
        QStringLiteral(""),
        QStringLiteral("Ssz: 00007/2024.05.06"),
        QStringLiteral(""),
        QStringLiteral("Vevő   : Kiss Anna"),
        QStringLiteral("Cím    : 1137 Budapest, XIII"),
        QStringLiteral("         Pozsonyi út 12. 3/4"),
        QStringLiteral("Csengő : Kiss"),
        QStringLiteral("Cég    : Kiss Kft."),
        QStringLiteral("Telefon: 06301234567"),
        QStringLiteral("Kedv % : 10%"),
        QStringLiteral(""),
        QStringLiteral("Futár : Kovács András"),
        QStringLiteral("Megj. : Kapukód 12"),
        QStringLiteral("Rendelés ideje : 2024.05.06 12:30:00"),
        QStringLiteral("Kért szállítás : 2024.05.06 13:00:00"),
        QStringLiteral("Futárnak kiadva:  "),
        QStringLiteral(""),
        QStringLiteral("1 Gulyásleves       2 1 000.- 2 000.-"),
        QStringLiteral("  csípős"),
        QStringLiteral("3 Palacsinta        1   500.-   500.-"),
        QStringLiteral("  *** Kiszállítás   1   300.-   300.-"),
        QStringLiteral(""),
        QStringLiteral("  Összesen :                2 800.-Ft"),
        QStringLiteral("  Kerekítés:                    0.-Ft"),
        QStringLiteral("  Fizetendő:                 2800.-Ft"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("Köszönjük, hogy nálunk vásárolt"),
        QStringLiteral(""),
        QStringLiteral("2024.05.06 12:45:00"),
        QStringLiteral("Ravio.Futár V26.0.0.708  www.ravio.hu"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
    };
    // Lines are compared one by one before the sizes, so that a missing or extra line is reported
    // at the first place where the texts part. The loop stops at the shorter list and leaves the
    // length to the last check.
    const QStringList actual = ReceiptTextLines(d, TestOptions());
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());

    // Names on their own line, the address on its own wrapped line, no serial and dates.
    ReceiptOptions o = TestOptions();
    // The four switches are turned on together, after the default layout has been checked with the
    // same ReceiptData. Nothing is loaded again: they change only how the lines are written.
    o.nevujsor = true;
    o.cimUjsorba = true;
    o.sorszamNemLatszik = true;
    o.datumNemLatszik = true;
    const QStringList other = ReceiptTextLines(d, o);
    QVERIFY(!other.join(u'\n').contains(QLatin1String("Ssz: ")));
    QVERIFY(!other.join(u'\n').contains(QLatin1String("Kért szállítás")));
    const int address = other.indexOf(QStringLiteral("Cím    : "));
    QVERIFY(address > 0);
    // On its own line the address leaves out the district, which the default layout prints after
    // the city.
    QCOMPARE(other.at(address + 1), QStringLiteral("1137 Budapest, Pozsonyi út 12. 3/4"));
    // indexOf and contains on a string list compare whole entries, so the trailing spaces are
    // checked as well.
    const int goulash = other.indexOf(QStringLiteral("1 Gulyásleves                         "));
    QVERIFY(goulash > 0);
    QCOMPARE(other.at(goulash + 1), QStringLiteral("  csípős"));
    // With names on their own line the extra comes between the name and the amounts, so the
    // quantity line is two entries below the name.
    QCOMPARE(other.at(goulash + 2), QStringLiteral("               2 x  1 000.- 2 000.-"));
    QVERIFY(other.contains(QStringLiteral("  *** Kiszállítás                     ")));
    QVERIFY(other.contains(QStringLiteral("               1 x    300.-   300.-")));
}

void TestReceipt::amountsAgreeInRawAndGraphic_data()
{
    QTest::addColumn<double>("brutto");
    QTest::addColumn<double>("foodpanda");
    QTest::addColumn<double>("toPay");
    QTest::addColumn<double>("rounding");
    QTest::addColumn<QString>("shown");
    // The sum to pay is rounded to the nearest 5 and the difference is shown with its sign: 1233
    // becomes 1235 with 2, 1231 becomes 1230 with -1.
    QTest::newRow("1233 up") << 1233.0 << 0.0 << 1235.0 << 2.0 << "1 235";
    QTest::newRow("1231 down") << 1231.0 << 0.0 << 1230.0 << -1.0 << "1 230";
    QTest::newRow("1230 stays") << 1230.0 << 0.0 << 1230.0 << 0.0 << "1 230";
    // The fee is added before rounding: 1200 + 33 = 1233, hence 1235.
    QTest::newRow("platform fee counts") << 1200.0 << 33.0 << 1235.0 << 2.0 << "1 235";
    // The amount is first rounded to whole forints, 1232.6 to 1233, so the rounding shown is 2 and
    // not 2.4.
    QTest::newRow("fillér rounded first") << 1232.6 << 0.0 << 1235.0 << 2.0 << "1 235";
}

void TestReceipt::amountsAgreeInRawAndGraphic()
{
    QFETCH(double, brutto);
    QFETCH(double, foodpanda);
    QFETCH(double, toPay);
    QFETCH(double, rounding);
    QFETCH(QString, shown);
    const qint64 order = InsertReceiptOrder(brutto, foodpanda, 0);
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 1, brutto, 27);
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());

    // The calculation is checked by itself first. The same expected figures are then looked for in
    // both kinds of receipt, so a failure tells whether the sums or the printing went wrong.
    const ReceiptAmounts a = ComputeReceiptAmounts(brutto, d.netLines, 0, brutto, foodpanda);
    QCOMPARE(a.fizetendo, toPay);
    QCOMPARE(a.kerekites, rounding);

    const QStringList raw = ReceiptTextLines(d, TestOptions());
    const QString roundingText = QString::number(rounding, 'f', 0) + QStringLiteral(".-Ft");
    const QString toPayText = QString::number(toPay, 'f', 0) + QStringLiteral(".-Ft");
    // The caption takes 13 characters and the amount is padded to 24, which gives 37, the width of
    // an item line.
    QVERIFY2(raw.contains(QStringLiteral("  Kerekítés: ") + roundingText.rightJustified(24)), qPrintable(raw.join(u'\n')));
    QVERIFY2(raw.contains(QStringLiteral("  Fizetendő: ") + toPayText.rightJustified(24)), qPrintable(raw.join(u'\n')));

    const QStringList texts = LayoutTexts(BuildReceiptReport(d, TestOptions()));
    // In the report the value is a text of its own next to the caption, without ".-Ft", and the
    // sum to pay has a thousands space that the plain receipt lacks.
    QCOMPARE(ValueAfter(texts, QStringLiteral("Kerekítés")), QString::number(rounding, 'f', 0));
    QCOMPARE(ValueAfter(texts, QStringLiteral("Fizetendő")), shown);
    // Lines for the platform fee and for delivery appear only when there is such an amount; the
    // delivery fee is 0 in these rows.
    QCOMPARE(texts.contains(QStringLiteral("FoodPanda díj")), foodpanda > 0);
    QVERIFY(!texts.contains(QStringLiteral("Száll.díj")));
}

void TestReceipt::netAndVatFromTheLinesOwnRates()
{
    // A delivery line sold at 5 % although the item's own rate is 27 %.
    const qint64 order = InsertReceiptOrder(2580, 0, 300);
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 2, 635, 27);
    InsertReceiptLine(order, 2, QStringLiteral("GUL"), 1, 1050, 5);
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    // 2 x 635 / 1.27 = 1000 and 1050 / 1.05 = 1000. With the item's own 27 % the second line would
    // come to about 827. The sum is a floating point value, so it is compared after rounding.
    QCOMPARE(qRound(d.netLines), 2000);
    ReceiptOptions o = TestOptions();
    o.vanafakulcs = true;
    const QStringList texts = LayoutTexts(BuildReceiptReport(d, o));
    // The delivery fee of 300 is added to the net 2000 of the lines. The VAT comes from the lines
    // alone, 270 + 50 = 320, and "Bruttó" is the brutto stored with the order.
    QCOMPARE(ValueAfter(texts, QStringLiteral("Nettó")), QStringLiteral("2 300"));
    QCOMPARE(ValueAfter(texts, QStringLiteral("Áfa")), QStringLiteral("320"));
    QCOMPARE(ValueAfter(texts, QStringLiteral("Bruttó")), QStringLiteral("2 580"));
    QCOMPARE(ValueAfter(texts, QStringLiteral("Száll.díj")), QStringLiteral("300"));
    const QStringList raw = ReceiptTextLines(d, o);
    QVERIFY(raw.contains(QStringLiteral("  Nettó  : ") + QStringLiteral("2 300.-Ft").rightJustified(25)));
    QVERIFY(raw.contains(QStringLiteral("  ÁFA    : ") + QStringLiteral("320.-Ft").rightJustified(25)));
    QVERIFY(raw.contains(QStringLiteral("  Bruttó : ") + QStringLiteral("2 580.-Ft").rightJustified(25)));
}

void TestReceipt::balanceLine_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    // A negative balance is money paid in advance and is shown without its sign; a positive one is
    // a debt.
    QTest::newRow("paid in advance") << -500.0 << true << QStringLiteral("Az Ön előre fizetése jelenleg:")
                                     << QStringLiteral("500");
    QTest::newRow("owes") << 1234.0 << true << QStringLiteral("Az Ön tartozása jelenleg:") << QStringLiteral("1 234");
    // 0.4 rounds to 0 forints, and a zero balance gets no caption even when the setting is on.
    QTest::newRow("rounds to nothing") << 0.4 << true << QString() << QString();
    QTest::newRow("balance not shown") << -500.0 << false << QString() << QString();
}

void TestReceipt::balanceLine()
{
    QFETCH(double, balance);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    // The caption rule is tested directly, then once more through the database and the report.
    // That second part also covers the way of the balance from ugyfel into ReceiptData.
    QCOMPARE(BalanceCaption(balance, shown), caption);
    ExecBound(QStringLiteral("UPDATE ugyfel SET egyenleg = ? WHERE ugyfel = 1"), {balance});
    const qint64 order = InsertReceiptOrder(1000);
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 1, 1000, 27);
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    ReceiptOptions o = TestOptions();
    o.vanegyenleg = shown;
    const QStringList texts = LayoutTexts(BuildReceiptReport(d, o));
    // An empty caption means no balance line, so neither of the two captions may be on the
    // receipt.
    if (caption.isEmpty()) {
        QVERIFY(!texts.contains(QStringLiteral("Az Ön előre fizetése jelenleg:")));
        QVERIFY(!texts.contains(QStringLiteral("Az Ön tartozása jelenleg:")));
    } else {
        QCOMPARE(ValueAfter(texts, caption), value);
    }
}

void TestReceipt::barcodeDigits_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("digits");
    // 2000271012342 reads as prefix 20, rate 0027, group 1, amount 01234 and check digit 2. The
    // check digit is that of EAN-13: the twelve digits weighted 1, 3, 1, 3 and so on add up to 48,
    // and 2 is missing to the next ten.
    QTest::newRow("27 % group 1") << "20" << 27.0 << 1 << 1234.0 << "2000271012342";
    // A rate of 0 is written as 999, so the digits read 20, 0999, 1, 00100 and check digit 1.
    QTest::newRow("VAT 0 is 999") << "20" << 0.0 << 1 << 100.0 << "2009991001001";
    QTest::newRow("negative amount by its size") << "20" << 27.0 << 1 << -1234.0 << "2000271012342";
    // 99.5 is rounded up to 100 before it is written as 00100.
    QTest::newRow("half forint up") << "20" << 5.0 << 2 << 99.5 << "2000052001008";
}

void TestReceipt::barcodeDigits()
{
    QFETCH(QString, prefix);
    QFETCH(double, rate);
    QFETCH(int, group);
    QFETCH(double, amount);
    QFETCH(QString, digits);
    QCOMPARE(VatBarcodeDigits(prefix, {rate, group, amount}), digits);
}

void TestReceipt::barcodesOfTheOrder()
{
    // Two soups at 617 make 1234 for 27 %, and the bread makes 100 for 0 %, both in group 1. These
    // are the amounts of the first two rows of barcodeDigits_data(), so the same digits are
    // expected. The cancelled 5 x 999 must not be added to the soups.
    const qint64 order = InsertReceiptOrder(1334);
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 2, 617, 27);
    InsertReceiptLine(order, 2, QStringLiteral("KENYER"), 1, 100, 0);
    InsertReceiptLine(order, 3, QStringLiteral("GUL"), 5, 999, 27, QString(), QStringLiteral("I"));
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    ReceiptOptions o = TestOptions();
    o.barcodePrefix = QStringLiteral("20");
    o.barcodeFont = QStringLiteral("Code EAN13");   // not installed here: drawn as bars
    // Off, or placed elsewhere: no barcode.
    QVERIFY(BarcodeItems(ReportLayoutDump(LayoutReport(BuildReceiptReport(d, o)))).isEmpty());
    // The options are changed step by step on one ReceiptData: enabled but placed elsewhere still
    // draws nothing, and only enabled with barcodeHelye 0 gives bars.
    o.barcodeEnabled = true;
    o.barcodeHelye = 1;
    QVERIFY(BarcodeItems(ReportLayoutDump(LayoutReport(BuildReceiptReport(d, o)))).isEmpty());
    o.barcodeHelye = 0;
    const QStringList bars = BarcodeItems(ReportLayoutDump(LayoutReport(BuildReceiptReport(d, o))));
    QCOMPARE(bars.size(), 2);
    // The 0 % group comes first although the bread is the second line of the order, so the bars do
    // not follow the order of the lines.
    QVERIFY2(bars.at(0).endsWith(QLatin1String("EAN13 \"2009991001001\"")), qPrintable(bars.at(0)));
    QVERIFY2(bars.at(1).endsWith(QLatin1String("EAN13 \"2000271012342\"")), qPrintable(bars.at(1)));
}

void TestReceipt::fifthVatGroupGetsNoLine()
{
    const qint64 order = InsertReceiptOrder(2000);
    const QStringList codes{QStringLiteral("GUL"), QStringLiteral("PAL"), QStringLiteral("VIZ"),
                            QStringLiteral("KENYER"), QStringLiteral("SUTI")};
    // Together with the pgepgyujto of the items these rates make five different groups: 27 with 1,
    // 27 with 2, 5 with 3, 0 with 1 and 18 with 4. The two 27 % lines stay apart because their
    // items are collected separately.
    const QList<double> rates{27, 27, 5, 0, 18};
    for (int i = 0; i < codes.size(); ++i)
        InsertReceiptLine(order, i + 1, codes.at(i), 1, 100 * (i + 1), rates.at(i));
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    QCOMPARE(d.vatGroups.size(), 5);
    ReceiptOptions o = TestOptions();
    o.barcodeEnabled = true;
    o.barcodePrefix = QStringLiteral("20");
    const ReportDefinition five = BuildReceiptReport(d, o);
    QCOMPARE(BarcodeItems(ReportLayoutDump(LayoutReport(five))).size(), kMaxReceiptBarcodes);
    // Taking the last group out of the loaded data gives a receipt that differs in nothing else,
    // so the two summary heights can be compared.
    d.vatGroups.removeLast();
    const ReportDefinition four = BuildReceiptReport(d, o);
    QCOMPARE(BarcodeItems(ReportLayoutDump(LayoutReport(four))).size(), kMaxReceiptBarcodes);
    // The fifth group still lengthens the summary by one barcode line.
    QCOMPARE(qRound((five.summary.height - four.summary.height) * 100), qRound(61 * 25.4 / 96 * 100));
}

void TestReceipt::logoLayoutListsLeftOutComponents()
{
    const qint64 order = SampleOrder();
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell) VALUES "
                             "(?, 1, 1, 'N'), (?, 1, 2, 'I'), (?, 3, 2, 'N')"),
              {order, order, order});
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    // The picture is made in memory. Its 720 x 350 pixels come out as 72 x 35 mm in the dump, with
    // the proportions kept.
    QImage logo(720, 350, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const ReportDefinition withLogo = BuildReceiptReport(d, TestOptions(), logo);
    const QString dump = ReportLayoutDump(LayoutReport(withLogo));
    QVERIFY2(dump.contains(QLatin1String("image 2.0 2.0 72.0 35.0 \"Logo.bmp\"")), qPrintable(dump));
    const QStringList texts = ReportDumpTexts(dump.split(u'\n'));
    // The extra and the left out components are one text with line breaks. The pancake has no
    // extra, so its text is the component alone.
    QVERIFY2(texts.contains(QStringLiteral("csípős\n- Hagyma")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("- Paprika")));
    // The same data without a logo gives the standard layout, where the components stay off unless
    // the setting asks for them.
    const QStringList standard = LayoutTexts(BuildReceiptReport(d, TestOptions()));
    QVERIFY(standard.contains(QStringLiteral("csípős")));
    QVERIFY(!standard.join(u'\n').contains(QLatin1String("Hagyma")));
}

void TestReceipt::componentsOnTheStandardReceiptBySetting()
{
    const qint64 order = SampleOrder();
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell) VALUES "
                             "(?, 1, 1, 'N'), (?, 1, 2, 'I'), (?, 3, 2, 'N')"),
              {order, order, order});
    // The setting has to be written before FromSettings() reads it. The print time is set
    // afterwards on the finished options.
    Beall().kellblokkrakomponens = true;
    ReceiptOptions o = ReceiptOptions::FromSettings();
    QVERIFY(o.components);
    o.now = kPrintTime;
    ReceiptData d;
    // Loaded with the same options as the report is built with, so the components setting is known
    // at both steps.
    LoadReceipt(d, order, o);
    const QStringList texts = LayoutTexts(BuildReceiptReport(d, o));
    QVERIFY2(texts.contains(QStringLiteral("csípős\n- Hagyma")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("- Paprika")));
    // the summary still follows the lines, below the last component
    const QString dump = ReportLayoutDump(LayoutReport(BuildReceiptReport(d, o)));
    // Returns the top of the first text item that ends with the quoted text, which is the third
    // field of the dump line. A text that is not drawn gives -1, and that fails the comparisons
    // below instead of passing unnoticed.
    auto top = [&dump](const QString& text) {
        for (const QString& line : dump.split(u'\n'))
            if (line.startsWith(QLatin1String("text ")) && line.endsWith(u'"' + text + u'"'))
                return line.section(u' ', 2, 2).toDouble();
        return -1.0;
    };
    QVERIFY(top(QStringLiteral("- Paprika")) > 0);
    QVERIFY(top(QStringLiteral("Fizetendő")) > top(QStringLiteral("- Paprika")));
}

void TestReceipt::quantityText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");
    // The format asks for whole numbers, yet a fraction is never rounded away: 1.5 prints as "1,5"
    // and 2.125 as "2,125". Whole quantities get no decimals, and grouping and sign are kept.
    QTest::newRow("whole") << QStringLiteral("### ### ##0") << 2.0 << QStringLiteral("2");
    QTest::newRow("half") << QStringLiteral("### ### ##0") << 1.5 << QStringLiteral("1,5");
    QTest::newRow("quarter") << QStringLiteral("### ### ##0") << 0.25 << QStringLiteral("0,25");
    QTest::newRow("thousandths") << QStringLiteral("### ### ##0") << 2.125 << QStringLiteral("2,125");
    QTest::newRow("grouped") << QStringLiteral("### ### ##0") << 1234.5 << QStringLiteral("1 234,5");
    // Decimals that the format itself demands are kept even when they are zeros, hence "1,50" and
    // not "1,5".
    QTest::newRow("format's decimals kept") << QStringLiteral("0.00") << 1.5 << QStringLiteral("1,50");
    QTest::newRow("negative") << QStringLiteral("### ### ##0") << -1.5 << QStringLiteral("-1,5");
    QTest::newRow("no format") << QString() << 3.5 << QStringLiteral("3,5");
}

void TestReceipt::quantityText()
{
    QFETCH(QString, format);
    QFETCH(double, quantity);
    QFETCH(QString, text);
    QCOMPARE(TicketQuantityText(format, quantity), text);
}

void TestReceipt::fractionalQuantitiesPrintAsTheyAre()
{
    const qint64 order = InsertReceiptOrder(1500, 0, 0, -1, 1, QString());
    InsertReceiptLine(order, 1, QStringLiteral("GUL"), 1.5, 1000, 27);
    ReceiptOptions o = TestOptions();
    ReceiptData d;
    LoadReceipt(d, order, o);
    // 1.5 x 1000 = 1500. In the one-line layout the longer quantity takes its room from the gap
    // after the name, so the price columns stay where they are for whole quantities.
    QVERIFY(ReceiptTextLines(d, o).contains(QStringLiteral("1 Gulyásleves     1,5 1 000.- 1 500.-")));
    o.nevujsor = true;
    QVERIFY(ReceiptTextLines(d, o).contains(QStringLiteral("             1,5 x  1 000.- 1 500.-")));
    const QStringList texts = LayoutTexts(BuildReceiptReport(d, o));
    // The graphic receipt writes the unit price before the quantity.
    QVERIFY2(texts.contains(QStringLiteral("1 000 X 1,5")), qPrintable(texts.join(u'|')));
}

void TestReceipt::disguisedSerialIsTheSameEverywhere()
{
    const qint64 order = SampleOrder();
    ReceiptOptions o = TestOptions();
    o.extrasorszam = true;
    ReceiptData d;
    // The generator replaces the random numbers and returns the highest value each time. The
    // serial then reads 9, the ssz 7 as 007, and 99. It is made once while loading and kept in
    // ReceiptData; a serial made at printing could differ between the two kinds of receipt.
    LoadReceipt(d, order, o, [](int bound) { return bound - 1; });
    QCOMPARE(d.disguisedSerial, QStringLiteral("900799"));
    QVERIFY(ReceiptTextLines(d, o).contains(QStringLiteral("Ssz: 900799")));
    QVERIFY(LayoutTexts(BuildReceiptReport(d, o)).contains(QStringLiteral("900799")));
    // Hiding the serial also hides the disguised one; the receipt still has the heading
    // "Házhozszállítás".
    o.sorszamNemLatszik = true;
    const QStringList texts = LayoutTexts(BuildReceiptReport(d, o));
    QVERIFY(texts.contains(QStringLiteral("Házhozszállítás")));
    QVERIFY(!texts.contains(QStringLiteral("900799")));
}

void TestReceipt::rawCopiesAreIdentical()
{
    // The star marks the default printer of the spool. The names have to match those in
    // RegisterReceiptPrinters(), as that is how a registered printer finds its installed one.
    PrintSpool spool({QStringLiteral("*Pult"), QStringLiteral("Blokk")});
    RegisterReceiptPrinters();
    Workstation().grafikus = false;
    Workstation().nyomtatPld = 2;
    const qint64 order = SampleOrder();
    PrintReceipt(order, true);
    const QVector<SpoolJob> jobs = spool.jobs();
    // Plain text copies are separate jobs with the same bytes. The graphic receipt instead sends
    // one job with a copy count, as the next test shows.
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).kind, QStringLiteral("raw"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Pult"));
    QCOMPARE(jobs.at(1).bytes(), jobs.at(0).bytes());
    // \xf5 is ő in code page 1250, the code page printer 1 is registered with.
    QVERIFY(jobs.at(0).bytes().contains(QByteArray("Fizetend\xf5")));
    // One print of the receipt, whatever the copies.
    QCOMPARE(QueryInt(QStringLiteral("SELECT pld FROM rendeles WHERE rendeles = ") + QString::number(order), -1), 1);
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestReceipt::graphicReceiptCopiesAndPrinter()
{
    PrintSpool spool({QStringLiteral("*Pult"), QStringLiteral("Blokk")});
    RegisterReceiptPrinters();
    Workstation().nyomtatPld = 2;
    // Selects printer 2 of the registered ones, "Blokk", which is not the default. Reaching it
    // shows that the setting was followed.
    Workstation().grafNyomtato = 2;
    const qint64 order = SampleOrder();
    PrintReceipt(order, true);
    QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.at(0).kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Blokk"));
    // The job is named R and the order's id, padded with zeros to five digits.
    QCOMPARE(jobs.at(0).document, QStringLiteral("R") + QString::number(order).rightJustified(5, u'0'));
    QCOMPARE(jobs.at(0).copies, 2);
    QVERIFY(ReportDumpTexts(jobs.at(0).items()).contains(QStringLiteral("Gulyásleves")));

    // A registered printer that is not installed: the default printer.
    spool.clear();
    spool.setPrinters({QStringLiteral("*Pult")});
    PrintReceipt(order, true);
    jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.at(0).target, QStringLiteral("Pult"));
    // Two calls of PrintReceipt have succeeded, each with two copies, and pld counts the calls.
    QCOMPARE(QueryInt(QStringLiteral("SELECT pld FROM rendeles WHERE rendeles = ") + QString::number(order), -1), 2);
}

void TestReceipt::failedReceiptIsNotCounted_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::newRow("graphic") << true;
    QTest::newRow("plain text") << false;
}

void TestReceipt::failedReceiptIsNotCounted()
{
    QFETCH(bool, graphic);
    // every printer refuses the job
    PrintSpool spool({QStringLiteral("!Pult"), QStringLiteral("!Blokk")});
    RegisterReceiptPrinters();
    Workstation().grafikus = graphic;
    Workstation().grafNyomtato = 2;
    const qint64 order = SampleOrder();
    QVERIFY(!PrintReceipt(order, true));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().startsWith(QStringLiteral("Hiba nyomtatás közben:\r\n")));
    QCOMPARE(QueryInt(QStringLiteral("SELECT pld FROM rendeles WHERE rendeles = ") + QString::number(order), -1), 0);
}

void TestReceipt::receiptWithoutLinesStillPrints()
{
    PrintSpool spool({QStringLiteral("*Pult")});
    // Only "Pult" is installed and no graphic printer is chosen. The first call prints the graphic
    // receipt, the default of a fresh WorkstationSettings, and the second the plain one. The order
    // has no lines at all, so header and summary must not depend on a line being there.
    RegisterReceiptPrinters();
    const qint64 order = InsertReceiptOrder(0);
    PrintReceipt(order, true);
    Workstation().grafikus = false;
    PrintReceipt(order, true);
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).kind, QStringLiteral("graphic"));
    QVERIFY(ReportDumpTexts(jobs.at(0).items()).contains(QStringLiteral("Fizetendő")));
    QCOMPARE(jobs.at(1).kind, QStringLiteral("raw"));
    // \xe1 is á in code page 1250; the escape ends before the r, which is no hex digit.
    QVERIFY(jobs.at(1).bytes().contains(QByteArray("Ravio.Fut\xe1r V26.0.0.708")));
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestReceipt::bonusVoucherShowsTheEan8Digits()
{
    const qint64 order = InsertReceiptOrder(1000);
    // The stored code has seven digits and the barcode adds the eighth. With the EAN-8 weights 3,
    // 1, 3, 1 and so on, 1234567 adds up to 60, so the check digit is 0 and 12345670 is expected.
    ExecBound(QStringLiteral("UPDATE rendeles SET bonuszft = 1500, bonuszkod = '1234567' WHERE rendeles = ?"),
              {order});
    PrintSpool spool({QStringLiteral("*Pult"), QStringLiteral("Blokk")});
    RegisterReceiptPrinters();
    Workstation().grafNyomtato = 2;
    PrintBonusVoucher(order);
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.at(0).target, QStringLiteral("Blokk"));
    // A voucher is named B and the padded order id, where a receipt starts with R.
    QCOMPARE(jobs.at(0).document, QStringLiteral("B") + QString::number(order).rightJustified(5, u'0'));
    const QStringList items = jobs.at(0).items();
    QVERIFY2(items.join(u'\n').contains(QLatin1String("EAN8")) && items.join(u'\n').contains(QLatin1String("12345670")),
             qPrintable(items.join(u'\n')));
    const QStringList texts = ReportDumpTexts(jobs.at(0).items());
    for (const QString& expected : {QStringLiteral("Ravio Étterem"), QStringLiteral("Kiss Anna"), QStringLiteral("1 500"),
                                    QStringLiteral("Következő rendelésénél felhasználható bónusz"),
                                    QStringLiteral("Őrizze meg ezt a szelvényt!")})
        QVERIFY2(texts.contains(expected), qPrintable(expected));

    // An unknown order prints nothing.
    spool.clear();
    // init() has emptied the table and this test adds one order, so an id 1000 higher cannot
    // exist.
    PrintBonusVoucher(order + 1000);
    QVERIFY(spool.jobs().isEmpty());
}

void TestReceipt::bonusListGroupsByStatus()
{
    // The list starts a group whenever the status changes, so the rows have to arrive sorted by
    // status. The existing order is kept as the second key.
    QCOMPARE(BonusListSql(QStringLiteral("SELECT * FROM vw_bonusz\nWHERE (ugyfel = 1)\nORDER BY bonuszkod;")),
             QStringLiteral("SELECT * FROM vw_bonusz\nWHERE (ugyfel = 1)\nORDER BY statusz, bonuszkod;"));
    const qint64 a = InsertReceiptOrder(1000);
    const qint64 b = InsertReceiptOrder(1000);
    const qint64 c = InsertReceiptOrder(1000);
    // By code alone the statuses would come as 5, 2, 5 and the settled group would be split in
    // two. Sorted by status first, the 250 of status 2 stands alone, and 100 + 50 = 150 and the
    // total of 400 can be checked.
    ExecBound(QStringLiteral("UPDATE rendeles SET bonuszft = 100, bonuszkod = '00000017', statusz = 5 WHERE rendeles = ?"),
              {a});
    ExecBound(QStringLiteral("UPDATE rendeles SET bonuszft = 250, bonuszkod = '00000024', statusz = 2 WHERE rendeles = ?"),
              {b});
    ExecBound(QStringLiteral("UPDATE rendeles SET bonuszft = 50, bonuszkod = '00000031', statusz = 5 WHERE rendeles = ?"),
              {c});
    // Printer 1 is the installed graphic printer the common output prints on.
    PrintSpool spool({QStringLiteral("*Pult")});
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintGraphic, kCodePage1250, kBrandStar, 0)});
    PrintBonusList(QStringLiteral("SELECT * FROM vw_bonusz\nWHERE (1 = 1)\nORDER BY bonuszkod;"));
    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 1);
    const QStringList texts = ReportDumpTexts(jobs.at(0).items());
    // A count of one shows that each status has a single heading; a split group would repeat it.
    QCOMPARE(texts.count(QStringLiteral("Konyhán")), 1);
    QCOMPARE(texts.count(QStringLiteral("Elszámolva")), 1);
    QVERIFY(texts.indexOf(QStringLiteral("Konyhán")) < texts.indexOf(QStringLiteral("Elszámolva")));
    QVERIFY(texts.contains(QStringLiteral("Bónusz")));
    QVERIFY(texts.contains(QStringLiteral("150")));   // the settled group
    QVERIFY(texts.contains(QStringLiteral("400")));   // all of them
    QVERIFY(m_prompts->errors().isEmpty());
}

// A roll printer feeds paper for the whole page: receipts, vouchers, kitchen
// tickets and the roll lists end where their content ends (plus the 2 mm
// bottom margin) instead of on a metre-long page.
void TestReceipt::rollPrintsEndAtTheContent()
{
    PrintSpool spool({QStringLiteral("*Pult"), QStringLiteral("Blokk")});
    // Unlike RegisterReceiptPrinters(), both printers are graphic here, so that the kitchen
    // tickets on printer 1 and the receipt on printer 2 all produce pages to measure.
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Pult"), kPrintGraphic, kCodePage1250, kBrandOther, 40),
                      PrinterRecord(2, QStringLiteral("Blokk"), kPrintGraphic, kCodePage1250, kBrandOther, 40)});
    Workstation().grafNyomtato = 2;
    const qint64 order = SampleOrder();
    ExecBound(QStringLiteral("UPDATE rendeles SET bonuszft = 1500, bonuszkod = '1234567' WHERE rendeles = ?"), {order});
    // Gives the items a kitchen printer, so that PrintKitchenTickets has something to send to
    // printer 1.
    ExecSql(QStringLiteral("UPDATE cikkszam SET nyomtato = 1"));
    QVERIFY(PrintReceipt(order, true));
    PrintBonusVoucher(order);
    QVERIFY(PrintKitchenTickets(order, true, false));
    // Set between the two calls, so the same ticket is printed once in the normal width and once
    // 60 mm wide.
    Workstation().konyhaNyom60 = true;
    QVERIFY(PrintKitchenTickets(order, true, false));
    PrintBonusList(QStringLiteral("SELECT * FROM vw_bonusz\nWHERE (1 = 1)\nORDER BY bonuszkod;"));

    const QVector<SpoolJob> jobs = spool.jobs();
    QCOMPARE(jobs.size(), 5);
    // Page widths in mm, in the order of the print calls above: receipt, voucher, kitchen ticket,
    // narrow kitchen ticket, bonus list. A call added or moved needs the same change here, and the
    // size check before it keeps the index inside the list.
    const QVector<double> widths{75, 75, 69.1, 60, 69.1};
    for (int i = 0; i < jobs.size(); ++i) {
        const SpoolJob& job = jobs.at(i);
        const QSizeF page = PdfPageSizeMm(job.file);
        const double content = LowestDrawnEdge(job);
        const QString what = QStringLiteral("%1: page %2 x %3 mm, content to %4 mm")
                                 .arg(job.document).arg(page.width()).arg(page.height()).arg(content);
        QVERIFY2(std::abs(page.width() - widths.at(i)) < 0.5, qPrintable(what));
        // LowestDrawnEdge() gives 0 when it finds nothing drawn, and a short blank page could then
        // pass the height check.
        QVERIFY2(content > 20, qPrintable(what));
        // the last band may end a little below its last drawing
        QVERIFY2(page.height() > content + 2 - 0.1 && page.height() < content + 8, qPrintable(what));
    }
    QVERIFY(m_prompts->errors().isEmpty());
    // init() does not touch cikkszam, so the printer is taken off the items here and the kitchen
    // printer does not stay set for later tests.
    ExecSql(QStringLiteral("UPDATE cikkszam SET nyomtato = 0"));
}

void TestReceipt::receiptPdfAsPictures()
{
    const qint64 order = SampleOrder();
    ReceiptData d;
    LoadReceipt(d, order, TestOptions());
    // VAT lines and barcodes are switched on only for the layout, which puts more of the receipt's
    // parts into the picture.
    ReceiptOptions o = TestOptions();
    o.vanafakulcs = true;
    o.barcodeEnabled = true;
    o.barcodePrefix = QStringLiteral("20");
    const ReportDocument doc = LayoutReport(BuildReceiptReport(d, o));
    const QString dir = ArtifactsFolder(QStringLiteral("receipt"));
    const QString pdf = dir + QStringLiteral("/vevo_blokk.pdf");
    QString error;
    // The PDF is written and checked before the tool for the pictures is looked for, so this part
    // also runs where pdftoppm is missing.
    QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));

    if (!HavePdfToPng())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QStringList pngs = PdfToPng(pdf, dir + QStringLiteral("/vevo_blokk"), 100, &error);
    QVERIFY2(!pngs.isEmpty(), qPrintable(error));
    QCOMPARE(pngs.size(), 1);
    const QImage page(pngs.first());
    // 75 mm wide at 100 dpi; printed from the top, and the roll ends a few
    // millimetres under the last print (the bottom margin), not a metre on.
    QVERIFY2(std::abs(page.width() - 295) <= 1, qPrintable(QString::number(page.width())));
    int dark = 0, lastInk = 0;
    // Looks at each row but only every second column, which is enough to find print. lastInk ends
    // up as the lowest row with a dark pixel, because the rows are walked from top to bottom.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 128) {
                ++dark;
                lastInk = y;
            }
    // Guards against a blank page, for which the distance below would say nothing about the
    // content.
    QVERIFY(dark > 1000);
    // 40 pixels at 100 dpi are about 10 mm, enough for the bottom margin and the end of the last
    // band.
    QVERIFY2(page.height() - lastInk < 40, qPrintable(QStringLiteral("%1 / %2").arg(lastInk).arg(page.height())));
}

// As the class with Q_OBJECT stands in this .cpp, its moc output is included here, after the
// declaration.
RAVIO_TEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
