// The printer registry file: written and read back whole, a damaged file
// counts as a missing one, printer n looked up anew on every call; and the
// standard header and footer lines of text reports.

#include "core/ini_file.h"
#include "core/session.h"
#include "core/workstation.h"
#include "print/printers.h"
#include "support/printer_fixtures.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Builds a full registry row in which only number, name, kind and cutter vary. The fixed values
// matter elsewhere: malformed_data finds the width by searching for ",42,", so with another width
// here the replacement would change nothing and the row would stay readable.
TNyomtato Printer(int number, const QString& name, int kind, bool cutter = false)
{
    TNyomtato p = PrinterRecord(number, name, kind, kCodePage852, kBrandSamsung, 42, 5, cutter);
    p.betutipus = QStringLiteral("Courier New");
    p.betumeret = 10;
    return p;
}

// The text of an empty registry is just the column definitions and a line end; trimmed() drops
// that end so the tests can join rows with line ends of their own.
QString Header()
{
    return PrinterRegistryText({}).trimmed();
}

} // namespace

class TestPrintRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTrip();
    void fileText();
    void rowsComeInNumberOrder();
    void emptyRegistry();
    void malformed_data();
    void malformed();
    void valuesAtTheirBounds();
    void loadPrinterReadsAnew();
    void displayTexts();
    void reportHeader();
    void reportFooter_data();
    void reportFooter();

private:
    // Made anew for every test function and every data row, because Qt Test calls init and cleanup
    // around each of them. Tests that begin with no registry file depend on this.
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestPrintRegistry::init()
{
    m_ws = std::make_unique<TempWorkstation>();
}

void TestPrintRegistry::cleanup()
{
    // The clock set by reportFooter is dropped here and not at the end of that test, since a
    // failed QCOMPARE returns from the test function at once and would skip it.
    SetClock({});
    m_ws.reset();
}

void TestPrintRegistry::roundTrip()
{
    // A quote, a comma and a semicolon inside one name: the quotes must be doubled and the
    // separators kept inside the field, or the row would come back with other columns.
    TNyomtato odd = Printer(2, QStringLiteral("Konyha \"A\", hátsó; 2"), kPrintRaw, true);
    // Printer() has filled in a font, so this checks that an empty string also survives writing
    // and reading.
    odd.betutipus.clear();
    odd.kodlapkonv = odd.marka = -1;   // a printer whose codes were never set
    const QVector<TNyomtato> printers = {Printer(1, QStringLiteral("Pult"), kPrintGraphic), odd,
                                         Printer(3, QStringLiteral("COM2"), kPrintPort)};
    QString error;

    QVERIFY2(WritePrinterRegistry(PrinterRegistryPath(), printers, &error), qPrintable(error));

    QCOMPARE(PrinterRegistryPath(), m_ws->file(QStringLiteral("Nyomtato.csv")));
    const std::optional<QVector<TNyomtato>> back = ReadPrinterRegistry(PrinterRegistryPath());
    // Has to come before *back: the macro leaves the test when the file could not be read, so an
    // empty optional is not dereferenced.
    QVERIFY(back);
    QCOMPARE(*back, printers);
    QCOMPARE(RegisteredPrinterCount(), 3);
    // written over, not appended to
    QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), printers.mid(0, 1), &error));
    QCOMPARE(RegisteredPrinterCount(), 1);
}

// Pins the exact text and not just a round trip, which would still pass if writer and reader
// changed together.
void TestPrintRegistry::fileText()
{
    const QString text = PrinterRegistryText({Printer(1, QStringLiteral("Pult \"B\""), kPrintRaw, true)});
    // The row ends in a line break as well, so splitting gives a third, empty piece.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);   // definitions, one row, the last line's end
    QCOMPARE(lines.at(0),
             QStringLiteral("\"nyomtato:Integer\",\"nyomtato_nev:String:50\",\"nyomtipus:Integer\","
                            "\"kodlapkonv:Integer\",\"betutipus:String:20\",\"betumeret:Integer\",\"szeles:Integer\","
                            "\"extrasor:Integer\",\"marka:Integer\",\"cutter:Boolean\",\"nyomtipus_nev:String:50\","
                            "\"kodlapkonv_nev:String:50\",\"marka_nev:String:50\""));
    // After the name come kind 1, code page 2, the font and its size 10, width 42, 5 extra lines,
    // brand 1 and the cutter. The last three fields repeat kind, code page and brand as display
    // texts.
    QCOMPARE(lines.at(1), QStringLiteral("1,\"Pult \"\"B\"\"\",1,2,\"Courier New\",10,42,5,1,True,"
                                         "\"Windows nyomtatás (szöveges)\",\"PC852\",\"Samsung\""));
}

void TestPrintRegistry::rowsComeInNumberOrder()
{
    // Builds a file by hand with printer 3 ahead of printer 1; section(…, 1, 1) takes the row
    // without its definitions. The rows are parted by a bare line feed and the last has no line
    // end, and both must still read.
    const QString text = Header() + QStringLiteral("\r\n")
        + PrinterRegistryText({Printer(3, QStringLiteral("C"), kPrintRaw)}).section(QStringLiteral("\r\n"), 1, 1)
        + QStringLiteral("\n")
        + PrinterRegistryText({Printer(1, QStringLiteral("A"), kPrintRaw)}).section(QStringLiteral("\r\n"), 1, 1);
    const std::optional<QVector<TNyomtato>> printers = ParsePrinterRegistry(text);
    QVERIFY(printers);
    QCOMPARE(printers->size(), 2);
    QCOMPARE(printers->at(0).nyomtato_nev, QStringLiteral("A"));
    QCOMPARE(printers->at(1).nyomtato_nev, QStringLiteral("C"));
}

void TestPrintRegistry::emptyRegistry()
{
    // A missing file counts as one printer, a readable file without rows as none. The count
    // therefore does not promise that LoadPrinter succeeds: it fails for printer 1 in both cases.
    QCOMPARE(RegisteredPrinterCount(), 1);   // no file at all
    QString error;
    QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), {}, &error));
    QCOMPARE(RegisteredPrinterCount(), 0);   // a file without printers
    TNyomtato p;
    QVERIFY(!LoadPrinter(1, p));
}

// Apart from the empty text and the foreign file, the cases start from a valid header and row and
// spoil one thing, so a rejection can be traced to that change.
void TestPrintRegistry::malformed_data()
{
    const QString header = Header();
    const QString row = PrinterRegistryText({Printer(1, QStringLiteral("Pult"), kPrintRaw)}).section(QStringLiteral("\r\n"), 1, 1);
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QString();
    // The number of columns stays right and only one name differs, so the reader must compare the
    // definitions themselves.
    QTest::newRow("other column") << QString(header).replace(QStringLiteral("szeles"), QStringLiteral("szelesseg")) + "\r\n" + row;
    // The header has 13 columns; fields 0 to 11 leave 12, while the row below keeps its 13.
    QTest::newRow("column missing") << header.section(u',', 0, 11) + "\r\n" + row;
    QTest::newRow("row too short") << header + "\r\n" + row.section(u',', 0, 11);
    QTest::newRow("row too long") << header + "\r\n" + row + ",1";
    QTest::newRow("letters in a number") << header + "\r\n" + QString(row).replace(QStringLiteral(",42,"), QStringLiteral(",4x,"));
    QTest::newRow("not a boolean") << header + "\r\n" + QString(row).replace(QStringLiteral("False"), QStringLiteral("Igen"));
    // With the closing quote gone, the name runs on to the quote before the font, and every later
    // pair shifts by one; nine quotes in the row leave the last one unpaired.
    QTest::newRow("quote left open") << header + "\r\n" + QString(row).replace(QStringLiteral("\"Pult\""), QStringLiteral("\"Pult"));
    QTest::newRow("text after a quote") << header + "\r\n" + QString(row).replace(QStringLiteral("\"Pult\""), QStringLiteral("\"Pu\"lt"));
    QTest::newRow("another program's file") << QStringLiteral("Név;Cím\r\nValaki;Budapest\r\n");
    // values out of their bounds: the file is damaged, nothing loops or allocates by them
    auto with = [&](int field, const QString& value) {
        QStringList fields = row.split(u',');
        fields[field] = value;
        return header + "\r\n" + fields.join(u',');
    };
    QTest::newRow("printer number 0") << with(0, QStringLiteral("0"));
    QTest::newRow("printer number 100") << with(0, QStringLiteral("100"));
    // One below -1, which stays valid as the code of a row not yet set; valuesAtTheirBounds reads
    // such a row.
    QTest::newRow("kind below the new row's -1") << with(2, QStringLiteral("-2"));
    QTest::newRow("kind 100") << with(2, QStringLiteral("100"));
    QTest::newRow("negative code page") << with(3, QStringLiteral("-5"));
    QTest::newRow("negative font size") << with(5, QStringLiteral("-10"));
    QTest::newRow("font size 201") << with(5, QStringLiteral("201"));
    QTest::newRow("negative width") << with(6, QStringLiteral("-40"));
    QTest::newRow("width 201 columns") << with(6, QStringLiteral("201"));
    // Two billion still fits a signed 32-bit int, so turning the text into a number succeeds and
    // the range check has to reject it.
    QTest::newRow("width two billion") << with(6, QStringLiteral("2000000000"));
    QTest::newRow("negative extra lines") << with(7, QStringLiteral("-1"));
    QTest::newRow("51 extra lines") << with(7, QStringLiteral("51"));
    // The largest signed 32-bit value: adding even one to it would overflow, so it must be refused
    // before anything is computed from it.
    QTest::newRow("extra lines two billion") << with(7, QStringLiteral("2147483647"));
    QTest::newRow("negative brand") << with(8, QStringLiteral("-3"));
    // The 1,048,576 blanks alone make up a megabyte, and the header and row put the text above it.
    QTest::newRow("over a megabyte") << header + "\r\n" + row + "\r\n" + QString(1 << 20, u' ');
}

void TestPrintRegistry::malformed()
{
    QFETCH(QString, text);
    // A missing file gives the same results as a damaged one, so the checks on the file below
    // would prove nothing if this write had failed.
    QVERIFY(!m_ws->write(QStringLiteral("Nyomtato.csv"), text.toUtf8()).isEmpty());

    QVERIFY(!ParsePrinterRegistry(text));
    QVERIFY(!ReadPrinterRegistry(PrinterRegistryPath()));
    // Filled with another printer first, so the comparison below shows that a failed lookup resets
    // the record and does not leave old values in it.
    TNyomtato p = Printer(9, QStringLiteral("régi"), kPrintRaw, true);
    QVERIFY(!LoadPrinter(1, p));
    QCOMPARE(p, TNyomtato());
    // Falls back to 1 as with no file at all, not to the 0 of an empty registry.
    QCOMPARE(RegisteredPrinterCount(), 1);
}

void TestPrintRegistry::valuesAtTheirBounds()
{
    // the widest paper, the most feed lines and a new row's unset codes still read
    TNyomtato wide = Printer(1, QStringLiteral("Széles"), kPrintRaw);
    wide.szeles = kMaxPaperWidth;
    wide.extrasor = kMaxExtraLines;
    TNyomtato fresh = Printer(2, QStringLiteral("Új"), -1);
    fresh.kodlapkonv = fresh.marka = -1;
    TNyomtato odd = Printer(3, QStringLiteral("Más"), 7);   // a kind no list holds prints nothing, but reads
    odd.kodlapkonv = odd.marka = kMaxPrinterCode;
    // Zero is accepted for width, extra lines and font size, while malformed_data has negative
    // values of all three refused.
    fresh.szeles = fresh.extrasor = fresh.betumeret = 0;
    const std::optional<QVector<TNyomtato>> printers = ParsePrinterRegistry(PrinterRegistryText({wide, fresh, odd}));
    QVERIFY(printers);
    QCOMPARE(*printers, (QVector<TNyomtato>{wide, fresh, odd}));
    // The result holds one entry more than the number of feed lines asked for, even when the text
    // is empty.
    QCOMPARE(WithFeedLines({}, printers->first().extrasor).size(), kMaxExtraLines + 1);
}

void TestPrintRegistry::loadPrinterReadsAnew()
{
    TNyomtato p;
    QVERIFY(!LoadPrinter(1, p));   // no file
    QString error;
    QVERIFY(WritePrinterRegistry(PrinterRegistryPath(),
                                 {Printer(1, QStringLiteral("Pult"), kPrintRaw), Printer(2, QStringLiteral("Konyha"), kPrintGraphic)},
                                 &error));
    QVERIFY(LoadPrinter(2, p));
    QCOMPARE(p, Printer(2, QStringLiteral("Konyha"), kPrintGraphic));
    // Here the file is readable but has no printer 3. p still holds Konyha from the call before
    // and must come back as a default record.
    QVERIFY(!LoadPrinter(3, p));
    QCOMPARE(p, TNyomtato());

    // Only printer 2 changes, and nothing is told to reload before the next lookup; a list kept in
    // memory would still answer Konyha.
    QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), {Printer(1, QStringLiteral("Pult"), kPrintRaw),
                                                         Printer(2, QStringLiteral("Bár"), kPrintPort)},
                                 &error));
    QVERIFY(LoadPrinter(2, p));
    QCOMPARE(p.nyomtato_nev, QStringLiteral("Bár"));
}

void TestPrintRegistry::displayTexts()
{
    TNyomtato p;
    p.nyomtipus = kPrintPort;
    p.kodlapkonv = kCodePage437;
    p.marka = kBrandOther;
    SetPrinterDisplayTexts(p);
    QCOMPARE(p.nyomtipus_nev, QStringLiteral("Direkt nyomtatás (Port)"));
    QCOMPARE(p.kodlapkonv_nev, QStringLiteral("PC437"));
    QCOMPARE(p.marka_nev, QStringLiteral("Egyéb nyomtató"));

    p.nyomtipus = -1;
    p.kodlapkonv = 4;
    // Brand 0 is a real entry of its list, not an unset code, so this text changes while the other
    // two stay. The record is reused on purpose: a fresh one would have no earlier texts to keep.
    p.marka = 0;
    SetPrinterDisplayTexts(p);
    QCOMPARE(p.nyomtipus_nev, QStringLiteral("Direkt nyomtatás (Port)"));   // codes outside the lists keep the text
    QCOMPARE(p.kodlapkonv_nev, QStringLiteral("PC437"));
    QCOMPARE(p.marka_nev, QStringLiteral("Star"));
}

void TestPrintRegistry::reportHeader()
{
    Session& s = CurrentSession();
    // A copy by value, taken before the owner's data are overwritten through the reference,
    // because the session is shared by the whole process.
    const Session saved = s;
    s.ownerName = QStringLiteral("Piroska Étterem");
    s.ownerAddress = QStringLiteral("1111 Budapest, Fő utca 1.");
    s.ownerPhone = QStringLiteral("+36 1 234 5678");
    TNyomtato p = Printer(1, QStringLiteral("Pult"), kPrintRaw);
    // Lines are centred on this width with a half blank rounded up: the name has 15 characters,
    // (30 - 15) / 2 = 7.5, so 8 blanks; the 25 of the address give 2.5, so 3.
    p.szeles = 30;
    QString error;
    QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), {p}, &error));
    // A line already in the list must stay in front, as the header is appended.
    QStringList lines = {QStringLiteral("már itt")};

    AddReportHeader(lines, QStringLiteral("Napi forgalom"));

    QCOMPARE(lines, (QStringList{QStringLiteral("már itt"), QString(),
                                 QStringLiteral("        Piroska Étterem"),
                                 QStringLiteral("   1111 Budapest, Fő utca 1."),
                                 QStringLiteral("        +36 1 234 5678"), QString(),
                                 QStringLiteral("         Napi forgalom"), QString()}));

    // without a registry the standard 40 characters
    QFile::remove(PrinterRegistryPath());
    lines.clear();
    AddReportHeader(lines, QStringLiteral("abc"));
    // Index 5 is the title, after an empty line, the three owner lines and another empty line. (40
    // - 3) / 2 = 18.5 gives 19 blanks.
    QCOMPARE(lines.at(5), QString(19, u' ') + QStringLiteral("abc"));
    s = saved;
}

void TestPrintRegistry::reportFooter_data()
{
    // Width 0 means that no registry is written, and "-" as web address that the ini file is left
    // alone. An empty address is really written, so it differs from the default.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("productLine");
    const QString blanks9(9, u' ');
    // the product line is cut to the width less the 21 characters of the address
    QTest::newRow("40 characters, default address")
        << 40 << QStringLiteral("-") << QStringLiteral("Ravio.Futár V26.0.0") + blanks9 + QStringLiteral("www.ravio.hu");
    // The scheme and the closing slash are dropped. 42 - 21 leaves 21 characters for the product
    // line, and 13 blanks with the 8 of the address fill the other 21.
    QTest::newRow("42 characters, own address")
        << 42 << QStringLiteral("http://pelda.hu/")
        << QStringLiteral("Ravio.Futár V26.0.0.7") + QString(13, u' ') + QStringLiteral("pelda.hu");
    QTest::newRow("32 characters") << 32 << QStringLiteral("-")
                                   << QStringLiteral("Ravio.Futár") + blanks9 + QStringLiteral("www.ravio.hu");
    // 60 - 21 = 39 characters for a product line of 23, so it is padded with 16 blanks before the
    // address part begins.
    QTest::newRow("60 characters") << 60 << QStringLiteral("-")
                                   << QStringLiteral("Ravio.Futár V26.0.0.708") + QString(16 + 9, u' ')
            + QStringLiteral("www.ravio.hu");
    // Without an address nothing is reserved for it, so at 40 characters the product line stays
    // whole.
    QTest::newRow("no address") << 40 << QString() << QStringLiteral("Ravio.Futár V26.0.0.708");
    QTest::newRow("no registry") << 0 << QStringLiteral("-")
                                 << QStringLiteral("Ravio.Futár V26.0.0") + blanks9 + QStringLiteral("www.ravio.hu");
}

void TestPrintRegistry::reportFooter()
{
    QFETCH(int, width);
    QFETCH(QString, web);
    QFETCH(QString, productLine);
    QString error;
    if (width > 0) {
        TNyomtato p = Printer(1, QStringLiteral("Pult"), kPrintRaw);
        p.szeles = width;
        QVERIFY(WritePrinterRegistry(PrinterRegistryPath(), {p}, &error));
    }
    if (web != QLatin1String("-")) {
        IniFile ini(IniPath());
        ini.writeString(QStringLiteral("Szolgaltato"), QStringLiteral("Honlap"), web);
        QVERIFY(ini.save());
    }
    // Month, day, hour, minute and second all have one digit, so the expected text also proves the
    // leading zeros.
    SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); });
    QStringList lines;

    AddReportFooter(lines);

    // Four empty lines close the footer at every width tested; the 5 extra lines of the record do
    // not add to them.
    QCOMPARE(lines, (QStringList{QString(), QStringLiteral("2024.03.05 07:08:09"), productLine, QString(), QString(),
                                 QString(), QString()}));
}

RAVIO_TEST_MAIN(TestPrintRegistry)
#include "tst_print_registry.moc"
