// Closing labels on the EPL2 label printer against the real server: the
// template filled from vw_bix, the print command, the copy kept in the
// workstation folder, cleaned values, the missing template, and the
// side-dish label of the item picker.

#include "core/codepage.h"
#include "core/db.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "tickets/labels.h"

#include <QDialog>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {

// init() uses this name twice: as an installed printer of the spool, beside the default "*Pult",
// and as bixNyomtato. A job whose target equals it has followed the workstation setting and not
// gone to the default printer.
const QString kLabelPrinter = QStringLiteral("Zebra");

// An empty date leaves both dat_kiadva and ido_kiadva NULL, and a given date is paired with
// 14:05:00, so the two are set or missing together. LAST_INSERT_ID() is kept per connection and
// has to be read before the next insert. The fixed ssz of 12 reappears in the expected label
// texts.
qint64 InsertLabelOrder(int customer, const QString& handedOverDate = QString())
{
    ExecBound(QStringLiteral("INSERT INTO rendeles (ssz, datum, ido, dat_kiadva, ido_kiadva, ugyfel, statusz, lezarva) "
                             "VALUES (12, '2024-05-06', '12:30:00', ?, ?, ?, 2, 'I')"),
              {handedOverDate.isEmpty() ? QVariant() : QVariant(handedOverDate),
               handedOverDate.isEmpty() ? QVariant() : QVariant(QStringLiteral("14:05:00")), customer});
    return QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), 0);
}

// Name and price are copied from cikkszam by INSERT ... SELECT, so a code that is not in the
// fixture inserts no row and raises no error. The code is bound last because its placeholder
// stands in the WHERE.
void InsertLabelLine(qint64 order, int sor, const QString& code, double quantity, const QString& storno = QStringLiteral("N"))
{
    ExecBound(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno) "
                             "SELECT ?, ?, cikkszam, cikkszam_nev, ?, ar, ? FROM cikkszam WHERE cikkszam = ?"),
              {order, sor, quantity, storno, code});
}

// A file that cannot be opened reads as empty, just like an empty file. The checks for a missing
// copy therefore ask QFile::exists instead.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The database is created once, while folder, prompts and spool are renewed by init() for each
// test and each data row. The printing tests write a template, insert an order, prepare the answer
// to the side-dish question if one is expected, call the print function and then read the jobs
// from the spool.
class TestLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cleanValue_data();
    void cleanValue();
    void fillingNeverExpandsInsertedValues();
    void templateWithoutPlaceholdersPrintsUnchanged();
    void labelsOfTheOrderFilledAndCleaned();
    void missingTemplateSendsNothing();
    void yesOpensTheSideDishList();
    void sideDishLabel();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
    std::unique_ptr<PrintSpool> m_spool;
};

void TestLabels::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // vanbix is the number of labels for one piece: 1 for GUL, 2 for PIZZA, 0 for PAL. RIZS is the
    // side dish (ezkoret 'I'), and its suly is printed after the name on the side-dish label.
    const QStringList fixture{
        QStringLiteral("INSERT INTO tulajdonos (tulajdonos) VALUES ('Ravio Étterem')"),
        QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Kiss Anna')"),
        QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, vanbix, suly, ezkoret, aktiv) VALUES "
                       "(1, 'GUL', 'Gulyásleves', 1000, 1, '0,5 l', 'N', 'I'),"
                       "(2, 'PAL', 'Palacsinta', 500, 0, NULL, 'N', 'I'),"
                       "(3, 'PIZZA', 'Pizza', 2000, 2, NULL, 'N', 'I'),"
                       "(4, 'RIZS', 'Párolt rizs', 300, 0, '200 g', 'I', 'I')"),
    };
    for (const QString& sql : fixture)
        ExecSql(sql);
    // Customer 2 carries what CleanLabelValue has to handle in one name: quotes, a CR LF pair, a
    // backslash and a tab. Binding the name passes it through without escaping it for SQL as well.
    ExecBound(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (2, ?)"),
              {QStringLiteral("Nagy \"Béci\"\r\nBéla\\\tKft")});
}

void TestLabels::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("*Pult"), kLabelPrinter});
    // Session and settings are globals that outlive a test. They are reset first, and the two
    // label settings are then written into the fresh WorkstationSettings; the other way round they
    // would be lost.
    CurrentSession() = Session();
    Beall() = TBeall();
    Workstation() = WorkstationSettings();
    Workstation().bixNyomtato = kLabelPrinter;
    Workstation().bixFile = QStringLiteral("cimke.prn");
    ExecSql(QStringLiteral("DELETE FROM rendeles_sor"));
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
}

void TestLabels::cleanup()
{
    m_spool.reset();
    m_prompts.reset();
    m_ws.reset();
}

void TestLabels::cleanValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("clean");
    QTest::newRow("plain") << "Kiss Anna" << "Kiss Anna";
    QTest::newRow("quotes") << "Nagy \"Béci\"" << "Nagy \\\"Béci\\\"";
    QTest::newRow("backslash") << "a\\b" << "a\\\\b";
    // CR LF becomes one space, not two, while a lone LF, CR or tab becomes one space each.
    QTest::newRow("line breaks and tabs") << "a\r\nb\nc\rd\te" << "a b c d e";
    // A line break inside a value would end the text command and let the rest of the value run as
    // a printer command. Folded to a space, P9,9 stays plain text.
    QTest::newRow("a command line cannot start") << "x\nP9,9" << "x P9,9";
}

void TestLabels::cleanValue()
{
    QFETCH(QString, value);
    QFETCH(QString, clean);
    QCOMPARE(CleanLabelValue(value), clean);
}

void TestLabels::fillingNeverExpandsInsertedValues()
{
    const LabelValues values{{QStringLiteral("ugyfel_nev"), QStringLiteral("{tulajdonos}")},
                             {QStringLiteral("tulajdonos"), QStringLiteral("Ravio")}};
    // The inserted "{tulajdonos}" must survive although that key has a value, which rules out
    // filling by repeated replacement over the whole text. An unknown placeholder and a brace that
    // is never closed are kept as they stand.
    QCOMPARE(FillLabelTemplate(QStringLiteral("A1,\"{ugyfel_nev}\" {tulajdonos} {ismeretlen} {"), values),
             QStringLiteral("A1,\"{tulajdonos}\" Ravio {ismeretlen} {"));
}

void TestLabels::templateWithoutPlaceholdersPrintsUnchanged()
{
    // The byte \xc9 is É in code page 1250; the escape ends there because t is no hex digit. The
    // final CR LF puts the added print command on a line of its own.
    const QByteArray fixed("\r\nN\r\nq400\r\nA10,10,0,3,1,1,N,\"Ravio \xc9tterem\"\r\n");
    m_ws->write(QStringLiteral("cimke.prn"), fixed);
    const qint64 order = InsertLabelOrder(1);
    InsertLabelLine(order, 1, QStringLiteral("GUL"), 1);
    InsertLabelLine(order, 2, QStringLiteral("PIZZA"), 2);
    InsertLabelLine(order, 3, QStringLiteral("PAL"), 1);                         // no labels
    InsertLabelLine(order, 4, QStringLiteral("GUL"), 3, QStringLiteral("I"));    // cancelled
    // The answer has to be ready before printing, since PrintClosingLabels asks about side dishes
    // during the call.
    m_prompts->answerYesNo(false);
    PrintClosingLabels(order);

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).kind, QStringLiteral("raw"));
    QCOMPARE(jobs.at(0).target, kLabelPrinter);
    QCOMPARE(jobs.at(0).bytes(), fixed + "P1,1\r\n");
    QCOMPARE(jobs.at(1).bytes(), fixed + "P1,4\r\n");   // two pizzas, two labels each
    // Both jobs are kept under the same file name, so the copy holds the last one, the pizza
    // label.
    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("Nesze1.txt"))), fixed + "P1,4\r\n");
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Köretekhez nyomtassak címkét?")});
    QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Kérdés"));
}

void TestLabels::labelsOfTheOrderFilledAndCleaned()
{
    // This template ends its lines with a bare LF, and the print command is expected without a
    // carriage return too. The CR LF template of the previous test gets "P1,1" with CR LF.
    const QString text = QStringLiteral("N\nA10,10,0,3,1,1,N,\"{ugyfel_nev}\"\nA10,40,0,2,1,1,N,\"{cikkszam_nev} "
                                        "{tulajdonos}\"\nA10,70,0,2,1,1,N,\"{rendeles} {ssz} {extrasorszam}\"\n"
                                        "A10,90,0,2,1,1,N,\"{dat_kiadva} {ido_kiadva} {lejarat}\"\n");
    m_ws->write(QStringLiteral("cimke.prn"), ToCp1250(text));
    const qint64 order = InsertLabelOrder(2, QStringLiteral("2024-05-07"));
    InsertLabelLine(order, 1, QStringLiteral("GUL"), 1);
    m_prompts->answerYesNo(false);
    PrintClosingLabels(order);

    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    const QString printed = FromCp1250(jobs.at(0).bytes());
    const QStringList lines = printed.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);   // five template lines, the print command, the final line break
    QCOMPARE(lines.at(1), QStringLiteral("A10,10,0,3,1,1,N,\"Nagy \\\"Béci\\\" Béla\\\\ Kft\""));
    QCOMPARE(lines.at(2), QStringLiteral("A10,40,0,2,1,1,N,\"Gulyásleves Ravio Étterem\""));
    // The serial has a random part, so it is cut out of the printed line: the third field
    // separated by spaces, less the closing quote. The pattern below then checks one digit, the
    // ssz 12 as 012, and one or two more digits.
    const QString serial = lines.at(3).section(u' ', 2).chopped(1);
    QCOMPARE(lines.at(3), QStringLiteral("A10,70,0,2,1,1,N,\"%1 12 %2\"")
                              .arg(QString::number(order).rightJustified(5, u'0'), serial));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]012[0-9]{1,2}$")).match(serial).hasMatch(), qPrintable(serial));
    // The handover date and time are printed, and lejarat is the day after that date.
    QCOMPARE(lines.at(4), QStringLiteral("A10,90,0,2,1,1,N,\"2024.05.07 14:05:00 2024.05.08\""));
    QCOMPARE(lines.at(5), QStringLiteral("P1,1"));
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestLabels::missingTemplateSendsNothing()
{
    const qint64 order = InsertLabelOrder(1);
    InsertLabelLine(order, 1, QStringLiteral("GUL"), 1);
    PrintClosingLabels(order);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nem létező file.")});
    // No answer was prepared here, so a side-dish question would be counted as unexpected. The
    // missing template has to stop the call before it asks.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    QVERIFY(m_spool->jobs().isEmpty());
    QVERIFY(!QFile::exists(m_ws->file(QStringLiteral("Nesze1.txt"))));

    m_prompts->clear();
    PrintSideDishLabel(order, QStringLiteral("RIZS"));
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nem létező file.")});
    QVERIFY(m_spool->jobs().isEmpty());
}

void TestLabels::yesOpensTheSideDishList()
{
    m_ws->write(QStringLiteral("cimke.prn"), QByteArray("N\r\n"));
    const qint64 order = InsertLabelOrder(1);
    m_prompts->answerYesNo(true);
    bool opened = false;
    // Both handlers are armed before the call because the dialog blocks it. Rejecting the dialog
    // lets PrintClosingLabels return.
    WhenModal<QDialog>([&opened](QDialog* dialog) {
        opened = true;
        dialog->reject();
    });
    RejectStrayModalsAfter(10000);
    PrintClosingLabels(order);
    QVERIFY(opened);
    QVERIFY(m_spool->jobs().isEmpty());   // the order has no labelled line
}

void TestLabels::sideDishLabel()
{
    m_ws->write(QStringLiteral("cimke.prn"),
                QByteArray("N\r\nA1,1,0,2,1,1,N,\"{cikkszam_nev}|{ugyfel_nev}|{rendeles}|{dat_kiadva} {ido_kiadva}|"
                           "{tulajdonos}\"\r\n"));
    // The order has no RIZS line and no handover date. The label takes the item by its code,
    // prints the order's own date and time instead, and shows the ssz as 00012 under {rendeles},
    // where the closing label shows the order's id.
    const qint64 order = InsertLabelOrder(1);
    PrintSideDishLabel(order, QStringLiteral("RIZS"));
    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 1);
    const QByteArray expected = ToCp1250(QStringLiteral(
        "N\r\nA1,1,0,2,1,1,N,\"Párolt rizs 200 g|Kiss Anna|00012|2024.05.06 12:30:00|Ravio Étterem\"\r\nP1,1\r\n"));
    QCOMPARE(jobs.at(0).bytes(), expected);
    QCOMPARE(ReadFile(m_ws->file(QStringLiteral("Nesze2.txt"))), expected);
    QVERIFY(!QFile::exists(m_ws->file(QStringLiteral("Nesze1.txt"))));
}

// The class is declared in this .cpp with Q_OBJECT, so the generated moc code has to be included
// after it.
RAVIO_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
