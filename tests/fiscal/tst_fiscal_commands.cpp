/*
 * Checks the byte strings and XML documents built for the two fiscal protocols, without sending
 * them anywhere. Golden rows compare complete output with stored files, while the other tests take
 * single outputs apart: field positions, comment wrapping, cash rounding and the place of XML
 * elements. Names with tabs, line breaks and control characters go through the same builders to
 * show that data cannot add a field, a line or an element. With the write variable set, the golden
 * files are first written from the code, so those comparisons then check the output against
 * itself.
 */
#include "fiscal/fiscal_commands.h"
#include "fiscal_test_rows.h"
#include "support/test_main.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kCommandData = QStringLiteral(RAVIO_TEST_DATA_DIR "/data/");

// Expected bytes of a command or document; RAVIO_WRITE_FISCAL_DATA=1 writes
// the file from the code instead (for a reviewed change of the format).
QByteArray CommandGolden(const QString& name, const QByteArray& actual)
{
    QFile file(kCommandData + name);
    // If the file cannot be opened for writing, nothing is written and the old content is compared
    // as usual.
    if (qEnvironmentVariableIsSet("RAVIO_WRITE_FISCAL_DATA") && file.open(QIODevice::WriteOnly))
        file.write(actual);
    // The handle has to be closed before it is opened again for reading; that also flushes what
    // was just written. Without a write it is not open and the call has no effect.
    file.close();
    // The text is returned in place of the bytes, so the failed comparison prints the name of the
    // absent file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing file ") + name.toUtf8();
    return file.readAll();
}

bool CommandWellFormed(const QString& document)
{
    // The reader stops at the first error, which also makes atEnd() true, so the loop ends for
    // broken documents too. A raw U+0001 is such an error, since XML 1.0 does not allow it.
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

}   // namespace

class TestFiscalCommands : public QObject {
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void saleLineFields();
    void commentWrapsAtForty();
    void dataCannotInjectTokens_data();
    void dataCannotInjectTokens();
    void molsoftPayments();
    void molsoftDataStaysInItsElement();
};

void TestFiscalCommands::golden_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    // The '&', the double space and the trailing spaces of the street are there on purpose: the
    // golden file fixes what the opening makes of them.
    FiscatRow buyer = FiscatTestRow(QStringLiteral("Gulyásleves"), 1290, 1);
    buyer.szamlazni = QStringLiteral("I");
    buyer.adoszam = QStringLiteral("12345678-2-42");
    buyer.ugyfel_nev = QStringLiteral("Kiss & Fia  Kft.");
    buyer.szla_irsz = QStringLiteral("6720");
    buyer.szla_varos = QStringLiteral("Szeged");
    buyer.szla_cim = QStringLiteral("Kárász   ");
    buyer.szla_kozterulet = QStringLiteral("utca");
    buyer.szla_hazszam = QStringLiteral("5/B");

    FiscatRow discounted = FiscatTestRow(QStringLiteral("Pizza Sonka & Gomba 32 cm, extra sajttal és bazsalikommal"), 2890, 2);
    discounted.sormegj = QStringLiteral("csípős & forró");
    discounted.kedvezmeny = 289.5;

    QTest::newRow("plain receipt opening") << "fiscat_open_plain.bin" << FiscatOpenPlain().bytes;
    QTest::newRow("opening with buyer, '&' in the name") << "fiscat_open_buyer.bin" << FiscatOpenWithBuyer(buyer).bytes;
    QTest::newRow("sale line") << "fiscat_sale_line.bin" << FiscatSaleLine(FiscatTestRow(QStringLiteral("Rántott sajt"), 1290, 1.5)).bytes;
    QTest::newRow("sale line with discount") << "fiscat_sale_discount.bin" << FiscatSaleLine(discounted).bytes;
    QTest::newRow("comment") << "fiscat_comment.bin"
                             << FiscatComment(QStringLiteral("Kérem a hátsó bejáratnál csengessen, a kapukód 1234, köszönöm!")).bytes;
    // 1235 is already a multiple of 5 and stays as it is. The service test pays 1233 and expects
    // this same file.
    QTest::newRow("cash payment, rounded") << "fiscat_payment_cash.bin" << FiscatPayment(QStringLiteral("P"), 1235).bytes;
    QTest::newRow("closing") << "fiscat_close.bin" << FiscatClose().bytes;

    QVector<MolsoftRow> rows = MolsoftTestRows();
    QTest::newRow("Molsoft receipt with buyer, discounts, two payments")
        << "molsoft_receipt.xml" << MolsoftDocument(rows, 0, false).toUtf8();
    // A list of its own with a copy of the first row, so the changes below do not reach rows.
    QVector<MolsoftRow> cancel = {rows.first()};
    cancel[0].Command = QStringLiteral("VV");
    cancel[0].customer_TaxNumber = QStringLiteral("12345678-2-42");
    cancel[0].customer_StreetState.clear();
    cancel[0].discounts = 0;
    // The payment equals the line total of 1935 without discount. It is a multiple of 5, so cash
    // rounding leaves no difference.
    cancel[0].Payment_amount = 1935;
    cancel[0].Payment_amountHome = 1935;
    // An amount of 0 drops the second payment, although its type and name are still set.
    cancel[0].Payment_amount2 = 0;
    cancel[0].NAVCode = QStringLiteral("NAV-77");
    cancel[0].Original_Date = QStringLiteral("2026.12.14");
    cancel[0].Original_DocNumber = QStringLiteral("MS-00017");
    QTest::newRow("Molsoft cancel document") << "molsoft_cancel.xml" << MolsoftDocument(cancel, 0, true).toUtf8();
}

void TestFiscalCommands::golden()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QCOMPARE(bytes, CommandGolden(file, bytes));
}

void TestFiscalCommands::saleLineFields()
{
    const QByteArray line = FiscatSaleLine(FiscatTestRow(QStringLiteral("Rántott sajt"), 1290, 1.5)).bytes;
    const QList<QByteArray> fields = line.split('\t');
    // Twelve tabs give 13 fields; the last one is empty because the line ends with a tab. The
    // quantity 1.5 is written with a decimal comma, whatever the price format.
    const QList<QByteArray> expected = {"sbt", "", "Rántott sajt", "", "adag", "", "", "C", "00", "1290", "1,5", "0", ""};
    QCOMPARE(fields, expected);
    // The log text is the same command with each tab spelled out as [TAB], so the empty fields can
    // be counted in the log.
    QCOMPARE(FiscatSaleLine(FiscatTestRow(QStringLiteral("Rántott sajt"), 1290, 1.5)).logText,
             QStringLiteral("sbt[TAB][TAB]Rántott sajt[TAB][TAB]adag[TAB][TAB][TAB]C[TAB]00[TAB]1290[TAB]1,5[TAB]0[TAB]"));
}

void TestFiscalCommands::commentWrapsAtForty()
{
    const QString sixty = QStringLiteral("Kérem a hátsó bejáratnál csengessen, a kapukód 1234, köszönöm!");
    // The text has 62 characters, so one line of 40 cannot hold it. Joining the two lines with one
    // space gives the original back, which means the break replaced a space and lost nothing else.
    const QStringList lines = FiscatWrapComment(sixty);
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY(line.size() <= 40);
    QCOMPARE(lines.join(u' '), sixty);
    // One "pcd" command holding both lines.
    const FiscatCommand command = FiscatComment(sixty);
    QCOMPARE(command.bytes.count("pcd"), 1);
    // The bytes c2 81 are U+0081 in UTF-8. Between two lines stands LF, U+0081, CR, so two lines
    // have exactly one such separator.
    QCOMPARE(command.bytes.count("\n\xc2\x81\r"), 1);
    // A word longer than a line is cut; line breaks of the comment are kept.
    QCOMPARE(FiscatWrapComment(QString(45, u'x') + QStringLiteral("\r\nvége")),
             QStringList({QString(40, u'x'), QString(5, u'x'), QStringLiteral("vége")}));
    // A comment of blanks and line breaks gives no command at all, so a caller can test for empty
    // bytes and skip the request.
    QVERIFY(FiscatComment(QStringLiteral("  \r\n ")).bytes.isEmpty());
}

void TestFiscalCommands::dataCannotInjectTokens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");

    QTest::newRow("tab") << "Leves\tnagy" << "Leves nagy";
    // Replacement goes character by character: CR and LF become one space each, hence two spaces.
    QTest::newRow("line breaks") << "Leves\r\nnagy" << "Leves  nagy";
    // Bracketed names are ordinary text in the data and must arrive unchanged; they may not turn
    // into the characters they name.
    QTest::newRow("token texts") << "Leves[TAB][CR][LF]" << "Leves[TAB][CR][LF]";
    QTest::newRow("control byte tokens") << "[C2][81]Leves" << "[C2][81]Leves";
    // Needs the UTF-16 literal, where \x81 is the character U+0081. In a plain literal it would be
    // a single byte that is not valid UTF-8.
    QTest::newRow("control characters") << QStringLiteral("Le\x01ves\x81") << "Le ves ";
}

void TestFiscalCommands::dataCannotInjectTokens()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    FiscatRow row = FiscatTestRow(name, 990, 1);
    row.sormegj = name;
    const QByteArray line = FiscatSaleLine(row).bytes;
    const QList<QByteArray> fields = line.split('\t');
    // The count must match that of a harmless name. A tab passed through would shift the later
    // fields, so that the price would be read from another place.
    QCOMPARE(fields.size(), 13);
    QCOMPARE(QString::fromUtf8(fields.at(2)), sent);
    QCOMPARE(QString::fromUtf8(fields.at(5)), sent);
    QVERIFY(!line.contains('\r'));
    QVERIFY(!line.contains('\n'));
    QVERIFY(!line.contains("\xc2\x81"));

    row.szamlazni = QStringLiteral("I");
    row.ugyfel_nev = name;
    row.szla_varos = name;
    // Name and city both carry the text, yet the opening keeps its 12 tabs.
    QCOMPARE(FiscatOpenWithBuyer(row).bytes.count('\t'), 12);
    const QByteArray comment = FiscatComment(name).bytes;
    // Line breaks in a comment are allowed, but each CR and each LF found must belong to a
    // separator written by the builder.
    QCOMPARE(comment.count('\r'), comment.count("\xc2\x81\r"));
    QCOMPARE(comment.count('\n'), comment.count("\n\xc2\x81\r"));

    QVector<MolsoftRow> rows = MolsoftTestRows();
    rows[0].SellItem_ItemName = name;
    rows[0].customer_Name = name;
    const QString document = MolsoftDocument(rows, 0, false);
    QVERIFY(CommandWellFormed(document));
    // The same rows with plain names set the expected number of line ends, so a break inside a
    // name would show up as one too many.
    QCOMPARE(document.count(QStringLiteral("\r\n")), MolsoftDocument(MolsoftTestRows(), 0, false).count(QStringLiteral("\r\n")));
}

void TestFiscalCommands::molsoftPayments()
{
    const QVector<MolsoftRow> rows = MolsoftTestRows();
    const QString document = MolsoftDocument(rows, 0, false);
    // Cash 1233 HUF: 1235 and a set of type "6" fields with the difference 2;
    // the card payment has no difference and no "6" fields.
    QVERIFY(document.contains(QStringLiteral("<type>1</type>\r\n\t\t\t<name>Készpénz</name>\r\n\t\t\t<amount>1235</amount>\r\n"
                                             "\t\t\t<rate>1</rate>\r\n\t\t\t<amountHome>1235</amountHome>\r\n"
                                             "\t\t\t<type>6</type>\r\n\t\t\t<name>Készpénz</name>\r\n\t\t\t<amount>2</amount>\r\n"
                                             "\t\t\t<rate>1</rate>\r\n\t\t\t<amountHome>2</amountHome>")));
    QCOMPARE(document.count(QStringLiteral("<type>6</type>")), 1);
    QVERIFY(document.contains(QStringLiteral("<type>2</type>\r\n\t\t\t<name>Bankkártya</name>\r\n\t\t\t<amount>500</amount>")));

    // A received amount is sent as it is; no second payment when its amount is 0.
    QVector<MolsoftRow> single = rows;
    // Only the first row is changed. The other two still hold the card payment, so its absence
    // below shows that the payments are read from the first row.
    single[0].Payment_amount2 = 0;
    const QString paid = MolsoftDocument(single, 2000, false);
    QVERIFY(paid.contains(QStringLiteral("<amount>2000</amount>")));
    QVERIFY(!paid.contains(QStringLiteral("Bankkártya")));

    // Another currency or a card is not cash-rounded.
    single[0].vat = QStringLiteral("EUR");
    QVERIFY(!MolsoftDocument(single, 0, false).contains(QStringLiteral("<type>6</type>")));
}

void TestFiscalCommands::molsoftDataStaysInItsElement()
{
    QVector<MolsoftRow> rows = MolsoftTestRows();
    // The buyer fields of the rows stay filled; it is the command "NY" instead of "SZ" that leaves
    // the customer element out.
    rows[0].Command = QStringLiteral("NY");
    rows[0].comments.clear();
    const QString document = MolsoftDocument(rows, 0, false);
    // A plain receipt carries no buyer and no comments; discounts per unit
    // become a line discount of quantity x discount rounded.
    QVERIFY(!document.contains(QStringLiteral("<customer>")));
    QVERIFY(!document.contains(QStringLiteral("<comments>")));
    QVERIFY(document.contains(QStringLiteral("<Value>50</Value>")));
    // The third row gives this discount. It has to stand between the closing of the items and the
    // payments, with the VAT of its own row.
    QVERIFY(document.contains(QStringLiteral("\t</Items>\r\n\t<DocDiscount><Mode>1</Mode><VAT>27</VAT><VatCat>00</VatCat>"
                                             "<Value>150</Value></DocDiscount>\r\n\t<payments>")));
    QVERIFY(document.contains(QStringLiteral("<ItemName>Rántott sajt &lt;nagy&gt;</ItemName>")));
    QVERIFY(CommandWellFormed(document));
    // No rows give an empty document rather than an empty frame.
    QVERIFY(MolsoftDocument({}, 0, false).isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in a .cpp, where no
// header brings it in.
RAVIO_TEST_GUILESS_MAIN(TestFiscalCommands)
#include "tst_fiscal_commands.moc"
