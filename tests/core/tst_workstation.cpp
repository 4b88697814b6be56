// The workstation's files: INI format, stored connections, window placement,
// log lines, paths.

#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QtTest>

// Slots that go through the workstation's files declare a TempWorkstation before the first write.
// portableFolder() is the exception: it works out the paths itself and sets RAVIO_HOME to a folder
// of its own.
class TestWorkstation : public QObject {
    Q_OBJECT
private slots:
    void iniCaseInsensitiveAndRaw();
    void iniKeepsOtherLinesAndWritesCrLf();
    void iniReadsWindows1250();
    void iniPrivateFileMode();
    void storedConnections();
    void connectionStringFields_data();
    void connectionStringFields();
    void clampPlacement_data();
    void clampPlacement();
    void placementRoundTrip();
    void appendLogLine();
    void portableFolder();
};

void TestWorkstation::iniCaseInsensitiveAndRaw()
{
    IniFile ini;
    // The text mixes CRLF and LF line ends, has blanks around one value, and puts "=" and ";"
    // inside another. Only the first "=" separates key from value, and ";" within a value does not
    // start a comment.
    ini.fromText(QStringLiteral("[Alapertek]\r\nAlapVaros= Budapest \r\nKulcs=a=b;c\r\n[screen]\nFontSize=11\n"));
    QCOMPARE(ini.readString(QStringLiteral("ALAPERTEK"), QStringLiteral("alapvaros")), QStringLiteral(" Budapest "));
    QCOMPARE(ini.readString(QStringLiteral("Alapertek"), QStringLiteral("Kulcs")), QStringLiteral("a=b;c"));
    QCOMPARE(ini.readInt(QStringLiteral("Screen"), QStringLiteral("FONTSIZE"), 9), 11);
    QCOMPARE(ini.readInt(QStringLiteral("Screen"), QStringLiteral("Missing"), 9), 9);
    // " Budapest " does not convert, so the caller's default 7 comes back and not 0.
    QCOMPARE(ini.readInt(QStringLiteral("Alapertek"), QStringLiteral("AlapVaros"), 7), 7);   // not a number
    // Writing under other casing must replace the value in place. The key list below shows that
    // the first spelling and the order stay, with no second key added.
    ini.writeString(QStringLiteral("alapertek"), QStringLiteral("ALAPVAROS"), QStringLiteral("Szeged"));
    QCOMPARE(ini.keys(QStringLiteral("Alapertek")), (QStringList{QStringLiteral("AlapVaros"), QStringLiteral("Kulcs")}));
    QCOMPARE(ini.readString(QStringLiteral("Alapertek"), QStringLiteral("AlapVaros")), QStringLiteral("Szeged"));
    // A line break inside a value would split the entry in two in the file. CR and LF each become
    // one blank, hence the two blanks expected below.
    ini.writeString(QStringLiteral("X"), QStringLiteral("Sor"), QStringLiteral("egy\r\nkettő"));
    QCOMPARE(ini.readString(QStringLiteral("x"), QStringLiteral("sor")), QStringLiteral("egy  kettő"));
}

void TestWorkstation::iniKeepsOtherLinesAndWritesCrLf()
{
    TempWorkstation ws;
    const QString path = ws.write(QStringLiteral("t.ini"), "; megjegyzés\n[A]\nk=1\n\n[B]\nm=2\n");
    QFile f(path);
    IniFile ini(path);
    // The new key belongs at the end of [A] but before the blank line that sets off [B], so the
    // file keeps its layout.
    ini.writeString(QStringLiteral("A"), QStringLiteral("uj"), QStringLiteral("ő"));
    // Section C does not exist yet: it is appended at the end, and true is written as 1.
    ini.writeBool(QStringLiteral("C"), QStringLiteral("flag"), true);
    QVERIFY(ini.save());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The whole file is compared, so the comment line, the blank line, the switch from LF to CRLF
    // and the UTF-8 form of ő are all covered at once.
    QCOMPARE(QString::fromUtf8(bytes),
             QStringLiteral("; megjegyzés\r\n[A]\r\nk=1\r\nuj=ő\r\n\r\n[B]\r\nm=2\r\n[C]\r\nflag=1\r\n"));
}

void TestWorkstation::iniReadsWindows1250()
{
    TempWorkstation ws;
    // In Windows-1250 ő is the single byte F5, which never occurs in valid UTF-8. A reader that
    // took every file for UTF-8 would lose these letters.
    const QString path =
        ws.write(QStringLiteral("old.ini"), ToCp1250(QStringLiteral("[Alapertek]\r\nUdvozlet=Köszönjük, hogy nálunk vásárolt – ő\r\n")));
    QCOMPARE(IniFile(path).readString(QStringLiteral("Alapertek"), QStringLiteral("Udvozlet")),
             QStringLiteral("Köszönjük, hogy nálunk vásárolt – ő"));
}

void TestWorkstation::iniPrivateFileMode()
{
    TempWorkstation ws;
    // The ConStr entries hold database passwords, so the file must not be readable by the group or
    // by others.
    IniWriteString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("x"));
    const QFile::Permissions p = QFile(IniPath()).permissions();
    QVERIFY(p & QFile::ReadOwner);
    QVERIFY(!(p & QFile::ReadGroup));
    QVERIFY(!(p & QFile::ReadOther));
}

void TestWorkstation::storedConnections()
{
    TempWorkstation ws;
    IniFile ini(IniPath());
    // The password here is "jel;szó\ő". The first four fields are taken from the left and the name
    // from the right, so a separator in between stays in the password.
    const QString a = QStringLiteral("ravio;db.local;3306;pult;jel;szó\\ő;Fő étterem");
    QCOMPARE(StoreConnection(ini, a), 1);
    // This entry has an empty name. It is left out of the list but still occupies number 2, so the
    // next connection gets 3.
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"), ScrambleText(QStringLiteral("x;h;1;u;p;")));
    QCOMPARE(StoreConnection(ini, QStringLiteral("masik;h;3307;u;p;Második")), 3);
    QVERIFY(ini.save());

    const IniFile again(IniPath());
    // The stored value is scrambled, so the display name must not appear in it as plain text.
    QVERIFY(!again.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")).contains(QStringLiteral("Fő étterem")));
    const QVector<StoredConnection> list = ReadStoredConnections(again);
    QCOMPARE(list.size(), 2);   // the entry without a display name is never offered
    QCOMPARE(list.at(0).number, 1);
    QCOMPARE(list.at(0).connectionString, a);
    QCOMPARE(list.at(1).displayName, QStringLiteral("Második"));

    // A new entry takes the lowest free number; the set-up tool replaces one of the same name.
    IniFile edit(IniPath());
    // The name equals that of entry 1, but without the third argument that does not matter: 1 to 3
    // are taken, so a new entry 4 is made.
    QCOMPARE(StoreConnection(edit, QStringLiteral("ravio;uj.local;3306;pult;x;Fő étterem")), 4);
    // With true the display name alone decides: "Második" is entry 3, and it is replaced although
    // database, host and user differ.
    QCOMPARE(StoreConnection(edit, QStringLiteral("ravio;uj.local;3306;pult;y;Második"), true), 3);
}

void TestWorkstation::connectionStringFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");   // database, host, port, user, password, name
    QTest::newRow("plain") << "db;srv;3307;u;p;Név" << QStringList{"db", "srv", "3307", "u", "p", "Név"};
    // The last ";" only ends the text. Taken as a separator it would give an empty name and the
    // password "p;Név".
    QTest::newRow("trailing separator") << "db;srv;3307;u;p;Név;" << QStringList{"db", "srv", "3307", "u", "p", "Név"};
    // An empty port means 3306, the MySQL default.
    QTest::newRow("no port") << "db;srv;;u;p;N" << QStringList{"db", "srv", "3306", "u", "p", "N"};
    QTest::newRow("password with separator") << "db;srv;1;u;a;b;N" << QStringList{"db", "srv", "1", "u", "a;b", "N"};
    QTest::newRow("short") << "db" << QStringList{"db", "", "3306", "", "", ""};
}

void TestWorkstation::connectionStringFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    const ConnectionParams p = ParseConnectionString(text);
    QCOMPARE((QStringList{p.database, p.host, QString::number(p.port), p.user, p.password, p.displayName}), fields);
}

void TestWorkstation::clampPlacement_data()
{
    QTest::addColumn<QRect>("in");       // left, top, width, height
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
    QTest::newRow("wider than the work area") << QRect(50, 10, 2000, 200) << QRect(0, 10, 1280, 200);
    // A window whose left edge is past the work area goes to 0, not to the nearest fitting
    // position, which would be 980.
    QTest::newRow("off to the right") << QRect(1500, 10, 300, 200) << QRect(0, 10, 300, 200);
    // 1100 + 300 passes the right edge at 1280, so left becomes 1280 - 300 = 980 and the size
    // stays.
    QTest::newRow("sticks out right") << QRect(1100, 10, 300, 200) << QRect(980, 10, 300, 200);
    QTest::newRow("taller than the work area") << QRect(10, 30, 300, 900) << QRect(10, 0, 300, 800);
    QTest::newRow("below the bottom") << QRect(10, 900, 300, 200) << QRect(10, 0, 300, 200);
    QTest::newRow("sticks out below") << QRect(10, 700, 300, 200) << QRect(10, 600, 300, 200);
}

void TestWorkstation::clampPlacement()
{
    QFETCH(QRect, in);
    QFETCH(QRect, expected);
    // Placement takes height before width while QRect takes width first, so the two are swapped
    // here and swapped back in the comparison.
    const Placement p = ClampPlacement({in.x(), in.y(), in.height(), in.width()}, QRect(0, 0, 1280, 800));
    QCOMPARE(QRect(p.left, p.top, p.width, p.height), expected);
}

void TestWorkstation::placementRoundTrip()
{
    TempWorkstation ws;
    int left = 0, top = 0, height = 480, width = 640;
    // Nothing is stored yet: the position becomes 10, 10, and the size passed in is left as it
    // was.
    LoadFormPlacement(QStringLiteral("frm_Proba"), left, top, height, width);
    QCOMPARE(QRect(left, top, width, height), QRect(10, 10, 640, 480));   // defaults: 10, 10, design size
    // The order is left, top, height, width, so 300 is the height and the rectangle below is 400
    // wide.
    SaveFormPlacement(QStringLiteral("frm_Proba"), 20, 30, 300, 400);
    LoadFormPlacement(QStringLiteral("frm_Proba"), left, top, height, width);
    QCOMPARE(QRect(left, top, width, height), QRect(20, 30, 400, 300));
    SaveFormPos(QStringLiteral("frm_Kicsi"), 5, 6);
    LoadFormPos(QStringLiteral("FRM_KICSI"), left, top);
    QCOMPARE(QPoint(left, top), QPoint(5, 6));
}

void TestWorkstation::appendLogLine()
{
    TempWorkstation ws;
    SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 5, 0)); });
    // QStringLiteral takes its length from the literal, so the NUL is part of the text. CR, LF and
    // NUL are dropped without a blank in their place, which keeps one call to one line. The last
    // argument asks for the time stamp.
    AppendLogLine(QStringLiteral("első\r\nsor\0vége"), QStringLiteral("proba.log"), true);
    AppendLogLine(QStringLiteral("második"), QStringLiteral("proba.log"), false);
    // The replaced clock outlives this slot, so it is cleared before the first check that could
    // leave the function early.
    SetClock({});
    QFile f(ws.file(QStringLiteral("proba.log")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("2026.12.14 08:05:00: elsősorvége\r\nmásodik\r\n"));
}

void TestWorkstation::portableFolder()
{
    QTemporaryDir programDir;
    const QString program = programDir.filePath(QStringLiteral("RavioFutar"));
    qputenv("RAVIO_HOME", programDir.filePath(QStringLiteral("home")).toUtf8());
    InitWorkstationPaths(program);
    QCOMPARE(WorkstationFolder(), programDir.filePath(QStringLiteral("home")));
    QFile ini(programDir.filePath(kIniFileName));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    // The paths are worked out again now that an ini file lies beside the program. Even empty, it
    // takes precedence over RAVIO_HOME, which is still set.
    InitWorkstationPaths(program);
    QCOMPARE(WorkstationFolder(), programDir.path());
    QCOMPARE(IniPath(), programDir.filePath(QStringLiteral("Ravio.Futár.ini")));
    QCOMPARE(ProgramName(), QStringLiteral("RavioFutar"));
    // The environment belongs to the whole process, so the variable must not stay for later slots.
    qunsetenv("RAVIO_HOME");
}

RAVIO_TEST_GUILESS_MAIN(TestWorkstation)
#include "tst_workstation.moc"
