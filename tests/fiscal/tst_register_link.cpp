// The cash register link against the real database and a register on a
// pseudo-terminal: the settings files, what each device kind sends and
// answers, the serial line (exact bytes, raw mode, the pause between rows,
// the port free again right after), the logs, and the refusal of a fiscal
// printer that stops a hand-over.

#include "core/db.h"
#include "couriers/fiscal_register.h"
#include "fiscal/register_link.h"
#include "fiscal/register_settings.h"
#include "fiscal/register_window.h"
#include "fiscal/serial_register.h"
#include "sim/pty_register.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

namespace {

QByteArray LinkFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Order 42 as both registers see it: two live items (27 % and 5 %), a
// cancelled one, and the delivery charge.
const QByteArray kFiscatText("TL\xe1ngos sajttal\t2\t650\t3\r\nTK\xf3la\t1\t450\t1\r\nTKisz\xe1ll\xedt\xe1s\t1\t300\t3\r\nZ\r\n");

}   // namespace

class TestRegisterLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingsFiles();
    void fiscatSendsTheDatabaseText_data();
    void fiscatSendsTheDatabaseText();
    void jotaRowsArePausedApart();
    void failuresOfTheCashRegisters_data();
    void failuresOfTheCashRegisters();
    void kindsWithoutSerialPort();
    void printerRefusalIsShownOnce();
    void settingsWindow();
    void printerReceiptData();

private:
    RegisterLink& startLink(int kind, const QString& port = QString());
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_folder;
};

// The database lives for the whole class, so the tests share orders 42 and 43. Order 43 has
// neither items nor a delivery charge and serves as the empty case.
void TestRegisterLink::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    // The 'K' in fiscatpgep is the letter that the payment line and the fiscal printers' rows
    // carry for this payment type.
    ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev, fiscatpgep) VALUES (7, 'Kártya', 'K')"));
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, fiztip, kiszdij, statusz) VALUES (42, 7, 300, 2), (43, 7, 0, 2)"));
    // The last column marks a cancelled item with 'I'; its 990 must not appear in any total.
    ExecSql(QStringLiteral("INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs, storno) VALUES "
                           "(42, 1, 'L1', 'Lángos sajttal', 2, 650, 27, 'N'), "
                           "(42, 2, 'K1', 'Kóla', 1, 450, 5, 'N'), "
                           "(42, 3, 'P1', 'Palacsinta', 1, 990, 27, 'I')"));
}

void TestRegisterLink::init()
{
    // A new folder per test, so settings and logs of an earlier test cannot be found by the next
    // one.
    m_folder = std::make_unique<TempWorkstation>();
}

void TestRegisterLink::cleanup()
{
    // Runs after a failed test as well. The link ends first, while the folder with its settings
    // and logs still exists.
    EndRegisterLink();
    // Protocols are global and may hold lambdas that refer to locals of the test just finished, so
    // they must not outlive it.
    SetFiscalPrinterProtocols({}, {});
    m_folder.reset();
}

RegisterLink& TestRegisterLink::startLink(int kind, const QString& port)
{
    RegisterSettings s;
    s.penztargepTipus = kind;
    // Several tests read the logs, so logging is switched on for every link started here.
    s.penztarGepLog = true;
    // With no port given the default stays in place, which suits the tests that never reach the
    // serial line.
    if (!port.isEmpty())
        s.serial.port = port;
    // StartRegisterLink takes no argument: the settings reach it through the saved files, so
    // saving has to come first.
    SaveRegisterSettings(s);
    return StartRegisterLink();
}

void TestRegisterLink::settingsFiles()
{
    // defaults when nothing is stored
    RegisterSettings none = LoadRegisterSettings();
    QCOMPARE(none.penztargepTipus, 0);
    QCOMPARE(none.fiscatLnk, QStringLiteral("http://127.0.0.1:15000/Request"));
    QCOMPARE(none.serial.port, QStringLiteral("COM1"));
    QCOMPARE(none.serial.baud, 1200);
    // DTR on and RTS off belong to the defaults as much as the speed does.
    QVERIFY(none.serial.dtr && !none.serial.rts);

    RegisterSettings s;
    s.penztargepTipus = 2;
    s.jotaOsszegzo = true;
    s.molsoftMsacsrv = QStringLiteral("C:\\MSACSRV\\");
    s.fiscatVer = 1;
    s.serial.port = QStringLiteral("COM3");
    s.serial.baud = 9600;
    SaveRegisterSettings(s);
    const RegisterSettings back = LoadRegisterSettings();
    QCOMPARE(back.penztargepTipus, 2);
    QVERIFY(back.jotaOsszegzo && !back.fiscPgepFiztipkuld);
    QCOMPARE(back.molsoftMsacsrv, QStringLiteral("C:\\MSACSRV"));   // trailing backslash dropped
    QCOMPARE(back.fiscatVer, 1);
    QCOMPARE(back.serial.port, QStringLiteral("COM3"));
    QCOMPARE(back.serial.baud, 9600);
    // The port settings have a file of their own, separate from the device kind.
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Penztargep-Port.ini"))));

    // a fiscal printer keeps the stored port file but does not read it
    s.penztargepTipus = 4;
    SaveRegisterSettings(s);
    // The file still holds COM3 from the save above, yet the default comes back for kind 4.
    QCOMPARE(LoadRegisterSettings().serial.port, QStringLiteral("COM1"));
    // COM numbers start at 1 and ttyS numbers at 0. A full path is passed through unchanged, and
    // that is how the tests below reach the pseudo-terminal.
    QCOMPARE(SerialDeviceName(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(SerialDeviceName(QStringLiteral("/dev/pts/7")), QStringLiteral("/dev/pts/7"));
}

void TestRegisterLink::fiscatSendsTheDatabaseText_data()
{
    QTest::addColumn<bool>("withPayment");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("items only") << false << kFiscatText;
    QByteArray paid = kFiscatText;
    // The closing "Z\r\n" is three bytes long, so the payment line goes in just before it. The
    // total is 2 x 650 + 450 + 300 = 2050.
    paid.insert(paid.size() - 3, QByteArray("FK\t2050\r\n"));
    QTest::newRow("with the payment type") << true << paid;
}

// The register gets the function's text byte for byte in the register's code
// page, no line end translated, and the port is free for the next order at once.
void TestRegisterLink::fiscatSendsTheDatabaseText()
{
    QFETCH(bool, withPayment);
    QFETCH(QByteArray, expected);
    PtyRegister reg;
    QVERIFY(reg.isOpen());
    RegisterLink& link = startLink(1, reg.slavePath());
    // Changed on the running link, without saving: the next order already uses it.
    link.settings.fiscPgepFiztipkuld = withPayment;
    // The second round follows at once and would fail if the first had left the port open or
    // locked.
    for (int round = 0; round < 2; ++round) {
        QString code, message;
        link.RegisterOrder(42, -1, code, message, 0, false);
        QCOMPARE(code, QStringLiteral("0"));
        QVERIFY(message.isEmpty());
        // The register collects bytes over both rounds, so the awaited size grows with the round.
        QVERIFY(reg.waitForBytes(expected.size() * (round + 1)));
    }
    QCOMPARE(reg.received(), expected + expected);
    const QString log = QString::fromUtf8(LinkFileBytes(m_folder->file(QStringLiteral("FiscatPGep.log"))));
    // The log is UTF-8, unlike the line itself, and begins with the order number padded to seven
    // digits. Line ends are left out, so the second item follows the 3 directly.
    QVERIFY2(log.startsWith(QStringLiteral("0000042: TLángos sajttal\t2\t650\t3TKóla")), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 2);   // line ends of the text are not log lines
    QVERIFY(LinkFileBytes(m_folder->file(QStringLiteral("Penztargep.log"))).contains("Init"));
}

// Three summarised rows: three writes, each followed by the pause, so the
// register sees them well apart.
void TestRegisterLink::jotaRowsArePausedApart()
{
    PtyRegister reg;
    QVERIFY(reg.isOpen());
    RegisterLink& link = startLink(2, reg.slavePath());
    link.settings.jotaOsszegzo = true;
    QString code, message;
    link.RegisterOrder(42, -1, code, message, 0, false);
    QCOMPARE(code, QStringLiteral("0"));
    // Summarised rows are 2, VAT code and sum: code 1 has 450, code 3 has 2 x 650 + 300 = 1600.
    // The row with 9 carries the total, 2050.
    const QByteArray expected("2;1;450\r\n2;3;1600\r\n9;2050\r\n");
    QVERIFY(reg.waitForBytes(expected.size()));
    QCOMPARE(reg.received(), expected);
    const QList<PtyRegister::Chunk> lines = reg.lines();
    QCOMPARE(lines.size(), 3);
    // Compares each row with the one before it, so three rows give two gaps of at least 250 ms.
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).ms - lines.at(i - 1).ms >= 250, qPrintable(QString::number(lines.at(i).ms - lines.at(i - 1).ms)));
    const QString log = QString::fromUtf8(LinkFileBytes(m_folder->file(QStringLiteral("JotaPgep.log"))));
    // One log line per row sent, where the Fiscat register logs one line per order.
    QCOMPARE(log.count(QLatin1Char('\n')), 3);
    QVERIFY(log.contains(QStringLiteral(": 9;2050")));

    // item by item, and the port opens again right away
    reg.clear();
    link.settings.jotaOsszegzo = false;
    link.RegisterOrder(42, -1, code, message, 0, false);
    QCOMPARE(code, QStringLiteral("0"));
    // Item rows are 1, name, quantity, unit price and VAT code. The delivery charge counts as an
    // item, and the total row is the same as before.
    const QByteArray items("1;L\xe1ngos sajttal;2;650;3\r\n1;K\xf3la;1;450;1\r\n1;Kisz\xe1ll\xedt\xe1s;1;300;3\r\n9;2050\r\n");
    QVERIFY(reg.waitForBytes(items.size()));
    QCOMPARE(reg.received(), items);
}

void TestRegisterLink::failuresOfTheCashRegisters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("order");
    QTest::addColumn<bool>("portExists");
    QTest::addColumn<QString>("message");
    QTest::newRow("fiscat, no such port") << 1 << qint64(42) << false << "Soros port hiba.";
    QTest::newRow("jota, no such port") << 2 << qint64(42) << false << "Soros port hiba.";
    // The port is there but the order has no text. The error names the empty data, and nothing may
    // be written to the line.
    QTest::newRow("fiscat, empty order") << 1 << qint64(43) << true << "Érvénytelen adat, fn_fiscat üres.";
}

void TestRegisterLink::failuresOfTheCashRegisters()
{
    QFETCH(int, kind);
    QFETCH(qint64, order);
    QFETCH(bool, portExists);
    QFETCH(QString, message);
    // Created even when the link is given the absent port, so the check for unsent bytes holds for
    // every row.
    PtyRegister reg;
    RegisterLink& link = startLink(kind, portExists ? reg.slavePath() : QStringLiteral("/dev/ravio-no-such-port"));
    QString code, text;
    link.RegisterOrder(order, -1, code, text, 0, false);
    QCOMPARE(code, QStringLiteral("999"));
    QCOMPARE(text, message);
    QVERIFY(reg.received().isEmpty());
    // The Jota log also records the failure, with code and message, where a sent row would stand.
    if (kind == 2)
        QVERIFY(QString::fromUtf8(LinkFileBytes(m_folder->file(QStringLiteral("JotaPgep.log"))))
                    .contains(QStringLiteral("999: Soros port hiba.")));
}

// Kind 0 registers nothing; the cash registers do nothing for a cancel; the
// fiscal printers go to their protocols (kind 4 also for a cancel), and
// without one there is no answer.
void TestRegisterLink::kindsWithoutSerialPort()
{
    QList<QString> calls;
    // The first protocol serves kind 3 and the second kind 4. Both note their arguments in calls,
    // so a wrong route shows in the text.
    SetFiscalPrinterProtocols(
        [&](RegisterLink&, qint64 order, qint64 storno, double, bool cancel, RegisterResult& r) {
            // The flag is formatted as a number: "fiscat 42 -1 0" is order 42 without cancel.
            calls << QStringLiteral("fiscat %1 %2 %3").arg(order).arg(storno).arg(cancel);
            r.code = QStringLiteral("0");
        },
        [&](RegisterLink&, qint64 order, qint64 storno, double, bool cancel, RegisterResult& r) {
            calls << QStringLiteral("molsoft %1 %2 %3").arg(order).arg(storno).arg(cancel);
            r.code = QStringLiteral("0");
        });
    struct Case {
        int kind;
        bool cancel;
        const char* code;
        // Null where no protocol may be called; the expected list is then empty.
        const char* call;
    };
    const Case cases[] = {{0, false, "0", nullptr},         {1, true, "999", nullptr},
                          {2, true, "999", nullptr},        {3, false, "0", "fiscat 42 -1 0"},
                          {3, true, "999", nullptr},        {4, true, "0", "molsoft 42 -1 1"}};
    for (const Case& c : cases) {
        // Emptied for each case, otherwise the call of an earlier kind would be compared again.
        calls.clear();
        RegisterLink& link = startLink(c.kind);
        QString code, message;
        link.RegisterOrder(42, -1, code, message, 0, c.cancel);
        QCOMPARE(code, QString::fromLatin1(c.code));
        QCOMPARE(calls, c.call ? QList<QString>{QString::fromLatin1(c.call)} : QList<QString>{});
    }
    // Empty functions take the protocols away, so kind 4 has nobody to ask and answers 999.
    SetFiscalPrinterProtocols({}, {});
    QString code, message;
    startLink(4).RegisterOrder(42, -1, code, message, 0, false);
    QCOMPARE(code, QStringLiteral("999"));
    QCOMPARE(message, QStringLiteral("Nincs válasz."));
}

// The hand-over's entry: a fiscal printer's refusal comes back as its code
// and is shown exactly once; a cash register's failure is not shown.
void TestRegisterLink::printerRefusalIsShownOnce()
{
    // Kind 4 uses the second protocol, so the first can stay empty.
    SetFiscalPrinterProtocols({}, [](RegisterLink&, qint64, qint64, double, bool, RegisterResult& r) {
        r.code = QStringLiteral("12");
        r.message = QStringLiteral("Papír kifogyott.");
    });
    startLink(4);
    PromptRecorder prompts;
    // The send function is set while a link exists; callers test it before they hand over an
    // order.
    QVERIFY(FiscalRegister().send);
    QCOMPARE(FiscalRegister().send(42), QStringLiteral("12"));
    QCOMPARE(prompts.errors(), QStringList{QStringLiteral("Papír kifogyott.")});

    prompts.clear();
    startLink(1, QStringLiteral("/dev/ravio-no-such-port"));
    QCOMPARE(FiscalRegister().send(42), QStringLiteral("999"));
    // The code still comes back as 999, so the caller can react although the user sees nothing.
    QVERIFY(prompts.errors().isEmpty());

    EndRegisterLink();
    // Ending the link clears the function, which callers read as no register being in use.
    QVERIFY(!FiscalRegister().send);
}

// The window stores its controls; choosing no device ends the link, so the
// next hand-over sends nothing.
void TestRegisterLink::settingsWindow()
{
    // Starts with a fiscal printer, so the click on another kind has to swap the visible fields.
    startLink(3);
    // Installed before the window opens, because EditRegisterSettings does not return until the
    // window is closed.
    WhenModal<Tfrm_Penztargep>([](Tfrm_Penztargep* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Pénztárgépes beállítások"));
        w->findChild<QRadioButton*>(QStringLiteral("rbTipus1"))->click();
        // Visibility is asked relative to the window, so the answer does not depend on whether the
        // window itself is on the screen yet.
        QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("ePort"))->isVisibleTo(w));
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("eFiscatLnk"))->isVisibleTo(w));
        w->findChild<QCheckBox*>(QStringLiteral("cbFiztipkuld"))->setChecked(true);
        w->findChild<QLineEdit*>(QStringLiteral("ePort"))->setText(QStringLiteral("COM4"));
        w->findChild<QComboBox*>(QStringLiteral("cbBaud"))->setCurrentText(QStringLiteral("9600"));
        // Belongs to another device kind than the one chosen, but is stored all the same and loses
        // its trailing backslash.
        w->findChild<QLineEdit*>(QStringLiteral("eMsacsrv"))->setText(QStringLiteral("D:\\MS\\"));
        w->accept();
    });
    QVERIFY(EditRegisterSettings());
    RegisterSettings s = LoadRegisterSettings();
    QCOMPARE(s.penztargepTipus, 1);
    // The window was not asked to change the log switch, so it must keep the value saved by
    // startLink.
    QVERIFY(s.fiscPgepFiztipkuld && s.penztarGepLog);
    QCOMPARE(s.serial.port, QStringLiteral("COM4"));
    QCOMPARE(s.serial.baud, 9600);
    QCOMPARE(s.molsoftMsacsrv, QStringLiteral("D:\\MS"));
    QVERIFY(CurrentRegisterLink());
    // The running link has the new port too, so no restart of the program is needed after saving.
    QCOMPARE(CurrentRegisterLink()->settings.serial.port, QStringLiteral("COM4"));

    // "Mégsem" keeps everything
    WhenModal<Tfrm_Penztargep>([](Tfrm_Penztargep* w) {
        w->findChild<QRadioButton*>(QStringLiteral("rbTipus0"))->click();
        w->reject();
    });
    QVERIFY(!EditRegisterSettings());
    QCOMPARE(LoadRegisterSettings().penztargepTipus, 1);

    WhenModal<Tfrm_Penztargep>([](Tfrm_Penztargep* w) {
        w->findChild<QRadioButton*>(QStringLiteral("rbTipus0"))->click();
        w->accept();
    });
    QVERIFY(EditRegisterSettings());
    QCOMPARE(LoadRegisterSettings().penztargepTipus, 0);
    // Kind 0 is stored and the old link is gone, not just left idle with its former settings.
    QVERIFY(!CurrentRegisterLink());
    QVERIFY(!FiscalRegister().send);
}

// What the fiscal printers are given per order, and the receipt numbers kept.
void TestRegisterLink::printerReceiptData()
{
    // Runs a statement and joins the named columns of each row with '|', so whole results can be
    // compared as text lists.
    auto rows = [](const QString& call, const QStringList& columns) {
        QStringList out;
        QSqlQuery q = RunSql(call);
        while (q.next()) {
            QStringList values;
            for (const QString& c : columns)
                values << q.value(c).toString();
            out << values.join(QLatin1Char('|'));
        }
        // A CALL can leave further results behind its rows. They are fetched here so that the
        // connection is free for the next statement.
        DrainResults(q);
        return out;
    };
    // 27 % is letter C and 5 % is letter A. Amounts are unit prices with their quantities, the
    // delivery charge being one piece of 300.
    QCOMPARE(rows(QStringLiteral("CALL sp_fiscatsuper(42, -1)"),
                  {QStringLiteral("szamlazni"), QStringLiteral("cikkszam_nev"), QStringLiteral("afabetu"),
                   QStringLiteral("brutto"), QStringLiteral("db"), QStringLiteral("fiztip1")}),
             (QStringList{QStringLiteral("N|Lángos sajttal|C|650|2|K"), QStringLiteral("N|Kóla|A|450|1|K"),
                          QStringLiteral("N|Kiszállítás|C|300|1|K")}));
    // Here the amount is the line total, 2 x 650 = 1300, and the VAT is the plain rate. Without a
    // buyer the command is NY.
    QCOMPARE(rows(QStringLiteral("CALL sp_molsoft(42, -1, 'N')"),
                  {QStringLiteral("Command"), QStringLiteral("SellItem_ItemName"), QStringLiteral("SellItem_VAT"),
                   QStringLiteral("SellItem_TotalValue")}),
             (QStringList{QStringLiteral("NY|Lángos sajttal|27|1300"), QStringLiteral("NY|Kóla|5|450"),
                          QStringLiteral("NY|Kiszállítás|27|300")}));
    QVERIFY(rows(QStringLiteral("CALL sp_fiscatsuper(43, -1)"), {QStringLiteral("db")}).isEmpty());
    ExecSql(QStringLiteral("CALL sp_fiscat_kesz(42, '0012', '0345')"));
    // The same order reported again replaces the second number, 0345 by 0346, instead of adding a
    // row.
    ExecSql(QStringLiteral("CALL sp_fiscat_kesz(42, '0012', '0346')"));
    ExecSql(QStringLiteral("CALL sp_molsoft_kesz(42, 'NY-77')"));
    // One row per printer type is left, and Molsoft has no second number, so its last column is
    // empty.
    QCOMPARE(rows(QStringLiteral("SELECT tipus, nyugta, nyugta2 FROM penztargep_nyugta WHERE rendeles = 42 ORDER BY tipus"),
                  {QStringLiteral("tipus"), QStringLiteral("nyugta"), QStringLiteral("nyugta2")}),
             (QStringList{QStringLiteral("FISCAT|0012|0346"), QStringLiteral("MOLSOFT|NY-77|")}));
}

RAVIO_TEST_MAIN(TestRegisterLink)
#include "tst_register_link.moc"
