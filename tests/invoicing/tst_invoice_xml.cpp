// The invoice XML of an order for the invoicing program: the document
// against the golden file, escaping, the buyer rules, the file name and the
// start of the program with the file.
//
// The golden file invoice_order.xml is UTF-8 with CR LF. To regenerate it
// after an intended change, run this test with RAVIO_WRITE_GOLDEN=1: the
// file is written beside this source; check `git diff` before committing.

#include "core/db.h"
#include "core/desktop.h"
#include "core/workstation_settings.h"
#include "invoicing/invoice_xml.h"
#include "support/db_rows.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QXmlStreamReader>
#include <QtTest>

// Builds invoice XML from order rows and from hand-made buyers, and checks the lines, the bytes
// and the hand-over to the invoicing program. MakeInvoiceXml() reads the buyer, lets the buyer
// editor change or cancel it, writes the file into the workstation folder and then starts the
// program. init() replaces the editor and the starter, so no dialog opens and no program runs;
// starts are noted in m_started. The order rows are inserted once and shared by the tests.
class TestInvoiceXml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writerRules();
    void fileNameAndArguments();
    void goldenDocument();
    void specialCharactersStayWellFormed();
    void emptyBuyer();
    void dialogEditsTheBuyer();
    void programNotInstalled_data();
    void programNotInstalled();
    void cancelledDialogWritesNothing();

private:
    QByteArray readFile(const QString& path);

    TestDatabase m_db;
    // One text per start, "path|arguments|folder". init() empties it, so a test can compare the
    // whole list and catch an extra start.
    QStringList m_started;
};

void TestInvoiceXml::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    // The two customers are opposites: 123 has a company name with characters XML must escape, a
    // tax number and a street ending in a comma; 124 has neither company name nor tax number and
    // counts as a private person.
    ExecSql(QStringLiteral(
        "INSERT INTO ugyfel (ugyfel, ugyfel_nev, cegnev, adoszam, cim_irsz, cim_varos, cim_cim, cim_hazszam, cim_ajto) "
        "VALUES (123, 'Kiss Péter', 'Minta & Társa <Bt>.', '12345678-2-42', '1117', 'Budapest', 'Október "
        "huszonharmadika utca,', '8', '2/5'), (124, 'Lakatos Lili', NULL, NULL, '2000', 'Szentendre', 'Fő tér', "
        "'1', NULL)"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert) VALUES "
                           "(1, 'GUL01', 'Gulyásleves', 2), (2, 'TUR02', 'Túrós csusza', 1)"));
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum, ugyfel, ar, kiszdij) VALUES "
                           "(4567, '2026-03-02', 123, 5000, 300), (4568, '2026-03-02', 124, 1290, 0)"));
    // Order 4567 brings a fractional quantity, a note and a row with storno 'I'; order 4568 is a
    // single plain row with another tax rate.
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, megjegyzes, storno) VALUES "
        "(4567, 1, 'GUL01', 'Gulyásleves', 1.5, 1290, 27, 'csípősen', 'N'), "
        "(4567, 2, 'TUR02', 'Túrós csusza', 2, 1800, 27, NULL, 'N'), "
        "(4567, 3, 'TUR02', 'Túrós csusza', 1, 1800, 27, NULL, 'I'), "
        "(4568, 1, 'GUL01', 'Gulyásleves', 1, 1290, 5, NULL, 'N')"));
}

void TestInvoiceXml::init()
{
    m_started.clear();
    // Returning true reports a successful start. The folder comes last in the text, so an empty
    // folder leaves a trailing '|'.
    SetProgramArgsStarter([this](const QString& path, const QStringList& args, const QString& folder) {
        m_started << path + QLatin1Char('|') + args.join(u'|') + QLatin1Char('|') + folder;
        return true;
    });
    // Answering true accepts the buyer just as it was read.
    SetInvoiceBuyerEditor([](InvoiceBuyer&, QWidget*) { return true; });
}

void TestInvoiceXml::cleanup()
{
    // An empty function takes the replacement away again. The starter set in init() points at this
    // object, so it must not remain after the test.
    SetProgramArgsStarter({});
    SetInvoiceBuyerEditor({});
}

// Gives empty bytes when the file cannot be opened, so a missing file shows up as a difference in
// the comparison and not as an error of its own.
QByteArray TestInvoiceXml::readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestInvoiceXml::writerRules()
{
    TXml x;
    x.AddHeader(QStringLiteral("<?xml version=\"1.0\"?>"));
    x.AddNode(QStringLiteral("a"), QStringLiteral("b=\"1\""));
    // The empty text leaves no line at all: the expected list has a single <s>, the one from the
    // next call.
    x.AddStr(QStringLiteral("s"), QString());
    // Outer spaces go, and then one closing dot or comma: "Minta Kft." becomes "Minta Kft", while
    // "Fő utca 1.," loses its comma and keeps the dot.
    x.AddStr(QStringLiteral("s"), QStringLiteral("  Minta Kft.  "));
    x.AddStr(QStringLiteral("t"), QStringLiteral("Fő utca 1.,"));
    // CR and LF each turn into a space, hence the two spaces in the expected "két  sor".
    x.AddStr(QStringLiteral("u"), QStringLiteral("két\r\nsor"));
    // A false value is left out, not written as "false"; emptyBuyer() relies on the same rule for
    // the private person flag.
    x.AddBool(QStringLiteral("f"), false);
    x.AddBool(QStringLiteral("g"), true);
    x.AddInt(QStringLiteral("i"), -7);
    // Without a format the number is written as short as it goes, 1.5; with "0.00" the 2 becomes
    // 2.00.
    x.AddFloat(QStringLiteral("x"), QString(), 1.5);
    x.AddFloat(QStringLiteral("y"), QStringLiteral("0.00"), 2);
    // An invalid date is skipped like an empty text, so the expected list holds one <d>.
    x.AddDate(QStringLiteral("d"), QDate());
    x.AddDate(QStringLiteral("d"), QDate(2026, 3, 2));
    // Milliseconds are padded to three digits: 30 is written as .030.
    x.AddDateTime(QStringLiteral("m"), QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7, 30)));
    x.FinishNode();
    QCOMPARE(x.lines(), (QStringList{
                            QStringLiteral("<?xml version=\"1.0\"?>"),
                            QStringLiteral("<a b=\"1\">"),
                            QStringLiteral("\t<s>Minta Kft</s>"),
                            QStringLiteral("\t<t>Fő utca 1.</t>"),
                            QStringLiteral("\t<u>két  sor</u>"),
                            QStringLiteral("\t<g>true</g>"),
                            QStringLiteral("\t<i>-7</i>"),
                            QStringLiteral("\t<x>1.5</x>"),
                            QStringLiteral("\t<y>2.00</y>"),
                            QStringLiteral("\t<d>2026-03-02</d>"),
                            QStringLiteral("\t<m>2026-03-02T09:05:07.030Z</m>"),
                            QStringLiteral("</a>"),
                        }));
    // With an empty second argument the search goes through the document's own lines, otherwise
    // through the text given. The tag is found under a namespace prefix as well, such as ns2:k or
    // BASE:k.
    QVERIFY(x.ExistsNode(QStringLiteral("g"), QString()));
    QVERIFY(x.ExistsNode(QStringLiteral("k"), QStringLiteral("<ns2:k>1</ns2:k>")));
    QVERIFY(!x.ExistsNode(QStringLiteral("k"), QString()));
    QCOMPARE(x.GetNode(QStringLiteral("i"), QString()), QStringLiteral("-7"));
    QCOMPARE(x.GetNode(QStringLiteral("k"), QStringLiteral("<BASE:k>v</BASE:k>")), QStringLiteral("v"));
    // The lines are joined without a break: 21 characters of header and 9 of <a b="1"> make the 30
    // compared.
    QCOMPARE(x.GetXml(true).left(30), QStringLiteral("<?xml version=\"1.0\"?><a b=\"1\">"));

    TempWorkstation ws;
    QVERIFY(x.Save(ws.file(QStringLiteral("x.xml"))));
    TXml back;
    QVERIFY(back.Load(ws.file(QStringLiteral("x.xml"))));
    // Saving and loading must give back the leading tabs and the double space too.
    QCOMPARE(back.lines(), x.lines());
}

void TestInvoiceXml::fileNameAndArguments()
{
    TempWorkstation ws;
    // Customer, order and the last number take five digits each, padded with zeros: 00123, 04567,
    // 00002.
    QCOMPARE(InvoiceXmlFileName(123, 4567, 2), ws.file(QStringLiteral("001230456700002.xml")));
    // A path with a space stays one argument and gets no quotes.
    QCOMPARE(InvoiceProgramArguments(QStringLiteral("/a b/c.xml")), QStringList{QStringLiteral("file=/a b/c.xml")});
}

void TestInvoiceXml::goldenDocument()
{
    TempWorkstation ws;
    // This path need not exist, because init() put the recording starter in place of the real one.
    Workstation().tallor = QStringLiteral("/opt/tallor/Tallor");
    QVERIFY(MakeInvoiceXml(123, 4567, 2));
    const QString file = ws.file(QStringLiteral("001230456700002.xml"));
    const QByteArray actual = readFile(file);
    const QString golden = QStringLiteral(RAVIO_TEST_DATA_DIR "/invoice_order.xml");
    // out is closed at the end of this block, before the golden file is read again below. A
    // regenerating run therefore compares the file with itself and passes.
    if (qEnvironmentVariableIsSet("RAVIO_WRITE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    COMPARE_BYTES(actual, readFile(golden));
    QCOMPARE(m_started, QStringList{QStringLiteral("/opt/tallor/Tallor|file=") + file + QStringLiteral("|")});
    // a second invoice of the same order replaces the file
    QVERIFY(MakeInvoiceXml(123, 4567, 2));
    COMPARE_BYTES(readFile(file), actual);
}

void TestInvoiceXml::specialCharactersStayWellFormed()
{
    InvoiceBuyer b;
    // Built by hand, without the database. The line feed must come back as one space.
    b.nev = QStringLiteral("Kis & Nagy <Kft>\n\"Bt\"");
    // "]]>" may not stand unescaped in XML text, and the character 1 is not allowed in XML 1.0 in
    // any form. The writer has to drop it, and the space left at the end goes with the trimming.
    b.kozterulet_neve = QStringLiteral("Fő utca ']]>' \x01");
    InvoiceLine line;
    line.insert(QStringLiteral("termeknev"), QStringLiteral("Rántott sajt & <tartár>"));
    line.insert(QStringLiteral("menny"), 1);
    const QByteArray bytes = BuildInvoiceXml(b, {line}).bytes();
    QXmlStreamReader reader(bytes);
    QStringList texts;
    while (!reader.atEnd()) {
        // The tabs and line breaks between elements are reported as text as well; leaving them out
        // keeps only the values.
        if (reader.readNext() == QXmlStreamReader::Characters && !reader.isWhitespace())
            texts << reader.text().toString();
    }
    // The loop also ends at the first error, so only this check tells a complete document from a
    // broken one.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(texts.contains(QStringLiteral("Kis & Nagy <Kft> \"Bt\"")));
    QVERIFY(texts.contains(QStringLiteral("Rántott sajt & <tartár>")));
    QVERIFY(texts.contains(QStringLiteral("Fő utca ']]>'")));
}

void TestInvoiceXml::emptyBuyer()
{
    // An unknown customer is no error: the buyer comes back with empty fields and "N" for the
    // private person flag.
    const InvoiceBuyer none = ReadInvoiceBuyer(999);
    QCOMPARE(none.maganszemely, QStringLiteral("N"));
    QVERIFY(none.nev.isEmpty());
    const QStringList lines = BuildInvoiceXml(none, {}).lines();
    const int vevo = lines.indexOf(QStringLiteral("\t\t<vevo>"));
    QVERIFY(vevo > 0);
    // Empty fields write no elements, but <vevo> and the <cim> inside it are written even with
    // nothing in them, so the four lines follow each other directly.
    QCOMPARE(lines.mid(vevo, 4), (QStringList{QStringLiteral("\t\t<vevo>"), QStringLiteral("\t\t\t<cim>"),
                                              QStringLiteral("\t\t\t</cim>"), QStringLiteral("\t\t</vevo>")}));
    // a private person: the flag between the tax number and the name
    const QStringList person = BuildInvoiceXml(ReadInvoiceBuyer(124), {}).lines();
    const int flag = person.indexOf(QStringLiteral("\t\t\t<maganszemely>true</maganszemely>"));
    QVERIFY(flag > 0);
    QCOMPARE(person.at(flag + 1), QStringLiteral("\t\t\t<nev>Lakatos Lili</nev>"));
    // For a company the element is absent altogether, not written with the value false.
    QVERIFY(!BuildInvoiceXml(ReadInvoiceBuyer(123), {}).lines().join(QString()).contains(QStringLiteral("maganszemely")));
}

void TestInvoiceXml::dialogEditsTheBuyer()
{
    // The dialog is never shown: the test fills its fields directly and buyer() collects them. The
    // check box comes back as "I" or "N", and penznem, untouched here, still reads HUF.
    InvoiceBuyer b = ReadInvoiceBuyer(123);
    Tfrm_SzlaKeszitXML dialog(b);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Számla készítés"));
    QCOMPARE(dialog.eAdoszam->text(), QStringLiteral("12345678-2-42"));
    QVERIFY(!dialog.cbMaganszemely->isChecked());
    dialog.eNev->setText(QStringLiteral("Új Név"));
    dialog.cbMaganszemely->setChecked(true);
    dialog.eAdoszam->clear();
    const InvoiceBuyer edited = dialog.buyer();
    QCOMPARE(edited.nev, QStringLiteral("Új Név"));
    QCOMPARE(edited.maganszemely, QStringLiteral("I"));
    QVERIFY(edited.adoszam.isEmpty());
    QCOMPARE(edited.penznem, QStringLiteral("HUF"));
}

void TestInvoiceXml::programNotInstalled_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");
    // An empty setting and a path that leads nowhere have separate messages; the second names the
    // path.
    QTest::newRow("not set") << QString() << QStringLiteral("Nincs megadva a számlázó program (Tallor / Tallor).");
    QTest::newRow("missing") << QStringLiteral("/nincs/ilyen/Tallor")
                             << QStringLiteral("A számlázó program nem indítható: /nincs/ilyen/Tallor");
}

void TestInvoiceXml::programNotInstalled()
{
    QFETCH(QString, program);
    QFETCH(QString, message);
    SetProgramArgsStarter({});   // the real starter
    TempWorkstation ws;
    PromptRecorder prompts;
    Workstation().tallor = program;
    // The result is false although the file was written: writing comes before the start, and a
    // failed start does not remove the file.
    QVERIFY(!MakeInvoiceXml(124, 4568, 2));
    QCOMPARE(prompts.errors(), QStringList{message});
    // the file is there for a later try
    QVERIFY(QFile::exists(ws.file(QStringLiteral("001240456800002.xml"))));
}

void TestInvoiceXml::cancelledDialogWritesNothing()
{
    TempWorkstation ws;
    Workstation().tallor = QStringLiteral("/opt/tallor/Tallor");
    // Answering false is a cancelled dialog. Neither the file nor a start may follow.
    SetInvoiceBuyerEditor([](InvoiceBuyer&, QWidget*) { return false; });
    QVERIFY(!MakeInvoiceXml(123, 4567, 2));
    QVERIFY(!QFile::exists(ws.file(QStringLiteral("001230456700002.xml"))));
    QVERIFY(m_started.isEmpty());
    // an unwritable workstation folder: a message, nothing started
    SetInvoiceBuyerEditor([](InvoiceBuyer&, QWidget*) { return true; });
    PromptRecorder prompts;
    // A folder that was not created inside the temporary one makes the write fail. The program
    // must not be started then, as it would be given a file that is not there.
    SetWorkstationFolder(ws.file(QStringLiteral("nincs")));
    QVERIFY(!MakeInvoiceXml(123, 4567, 2));
    QCOMPARE(prompts.errors().size(), 1);
    // Only the beginning is compared, since the rest of the message varies.
    QVERIFY(prompts.errors().first().startsWith(QStringLiteral("A számla fájl nem írható: ")));
    QVERIFY(m_started.isEmpty());
}

RAVIO_TEST_MAIN(TestInvoiceXml)
#include "tst_invoice_xml.moc"
