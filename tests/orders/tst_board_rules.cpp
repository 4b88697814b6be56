// The board's decisions without a database: filter conditions, order,
// row colours, the caller-ID file.

#include "orders/board_rules.h"
#include "support/test_main.h"

#include <QtTest>

// Puts RowColors into Qt's metatype system, which the addColumn<RowColors>() and QFETCH calls
// below need; it has to stand at global scope and before their first use.
Q_DECLARE_METATYPE(RowColors)

class TestBoardRules : public QObject {
    Q_OBJECT
private slots:
    void condition_data();
    void condition();
    void orderColumns();
    void colours_data();
    void colours();
    void callerId_data();
    void callerId();
};

void TestBoardRules::condition_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("oneKitchen");
    QTest::addColumn<QString>("expected");
    // condition() always passes kitchen 3, so raktar=3 comes from there. Filter 0 adds no status
    // test, 99 turns the storno test to 'I' instead of naming a status, and 2 or 5 becomes a
    // statusz test. With oneKitchen set the raktar part is dropped.
    QTest::newRow("all live") << 0 << false << "(storno='N') AND (raktar=3)";
    QTest::newRow("cancelled") << 99 << false << "(storno='I') AND (raktar=3)";
    QTest::newRow("in the kitchen") << 2 << false << "(statusz=2) AND (storno='N') AND (raktar=3)";
    QTest::newRow("one kitchen serves all") << 5 << true << "(statusz=5) AND (storno='N')";
}

void TestBoardRules::condition()
{
    QFETCH(int, filter);
    QFETCH(bool, oneKitchen);
    QFETCH(QString, expected);
    QCOMPARE(BoardCondition(filter, 3, oneKitchen), expected);
}

void TestBoardRules::orderColumns()
{
    QCOMPARE(BoardOrderColumns(QStringLiteral("rendeles"), QString()), QStringLiteral("rendeles"));
    QCOMPARE(BoardOrderColumns(QStringLiteral("rendeles"), QStringLiteral("DESC")), QStringLiteral("rendeles DESC"));
    // A direction is kept for rendeles but dropped for ugyfel_nev. Sorting by ssz is turned into
    // sorting by rendeles, with its direction kept.
    QCOMPARE(BoardOrderColumns(QStringLiteral("ugyfel_nev"), QStringLiteral("DESC")), QStringLiteral("ugyfel_nev"));
    QCOMPARE(BoardOrderColumns(QStringLiteral("ssz"), QString()), QStringLiteral("rendeles"));
    QCOMPARE(BoardOrderColumns(QStringLiteral("ssz"), QStringLiteral("DESC")), QStringLiteral("rendeles DESC"));
}

void TestBoardRules::colours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("ordered");
    QTest::addColumn<QString>("flags");   // letters: s szamlazando, x storno, m menuzik, j jelolve
    QTest::addColumn<RowColors>("expected");
    const QColor white(255, 255, 255), black(0, 0, 0), grey(128, 128, 128), maroon(128, 0, 0), lightYellow(255, 255, 185);
    // the clock in these rows is 12:00
    QTest::newRow("pre-order") << 1 << "11:00" << "10:50" << "" << RowColors{grey, white};
    QTest::newRow("kitchen, on time") << 2 << "11:45" << "11:30" << "" << RowColors{black, white};
    // Late means more than 30 minutes past the requested time: 11:20 is 40 minutes before 12:00
    // and turns maroon, while 11:30 in the next row is exactly 30 and stays black.
    QTest::newRow("kitchen, late") << 2 << "11:20" << "11:00" << "" << RowColors{maroon, lightYellow};
    QTest::newRow("kitchen, exactly 30 minutes") << 2 << "11:30" << "11:10" << "" << RowColors{black, white};
    // The gap between ordering and requested time decides here, and it beats lateness: 10:30 to
    // 11:15 is 45 minutes. In the next row the gap is 35 minutes backwards and counts as well,
    // while the 20 minutes of the rows above do not.
    QTest::newRow("scheduled even when late") << 2 << "11:15" << "10:30" << "" << RowColors{QColor(255, 0, 255), QColor(255, 210, 255)};
    QTest::newRow("scheduled earlier than the order") << 2 << "12:30" << "13:05" << "" << RowColors{QColor(255, 0, 255), QColor(255, 210, 255)};
    QTest::newRow("no requested time") << 2 << "" << "09:00" << "" << RowColors{black, white};
    QTest::newRow("handed over") << 3 << "11:00" << "10:50" << "" << RowColors{maroon, lightYellow};
    QTest::newRow("delivered") << 4 << "11:00" << "10:50" << "" << RowColors{QColor(0, 0, 255), QColor(196, 224, 255)};
    QTest::newRow("settled") << 5 << "11:00" << "10:50" << "" << RowColors{grey, QColor(233, 233, 233)};
    QTest::newRow("unknown status") << 7 << "11:00" << "10:50" << "" << RowColors{black, white};
    // These four rows fix the precedence of the flags by taking the winner away each time: s beats
    // x, m and j, then x beats m and j, then m beats j. Each flag also overrides the colours of
    // the status, as "marked" shows against "delivered".
    QTest::newRow("invoice first") << 3 << "11:00" << "10:50" << "sxmj" << RowColors{QColor(0, 128, 0), QColor(193, 255, 224)};
    QTest::newRow("cancelled") << 2 << "11:00" << "10:50" << "xmj" << RowColors{QColor(255, 0, 0), QColor(255, 221, 221)};
    QTest::newRow("weekly menu") << 4 << "11:00" << "10:50" << "mj" << RowColors{maroon, lightYellow};
    QTest::newRow("marked") << 4 << "11:00" << "10:50" << "j" << RowColors{black, QColor(193, 255, 224)};
}

void TestBoardRules::colours()
{
    QFETCH(int, status);
    QFETCH(QString, requested);
    QFETCH(QString, ordered);
    QFETCH(QString, flags);
    QFETCH(RowColors, expected);
    BoardRowState s;
    s.statusz = status;
    // An empty string parses to an invalid QTime, which is how a row without a requested time is
    // expressed.
    s.idoKiadni = QTime::fromString(requested, QStringLiteral("hh:mm"));
    s.ido = QTime::fromString(ordered, QStringLiteral("hh:mm"));
    s.szamlazando = flags.contains(QLatin1Char('s'));
    s.storno = flags.contains(QLatin1Char('x'));
    s.menuzik = flags.contains(QLatin1Char('m'));
    s.jelolve = flags.contains(QLatin1Char('j'));
    const RowColors c = BoardRowColors(s, QTime(12, 0));
    QCOMPARE(c.text, expected.text);
    QCOMPARE(c.background, expected.background);
}

void TestBoardRules::callerId_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("number");
    QTest::newRow("modem lines") << "DATE=1214\r\nTIME=1030\r\nNMBR=06301234567\r\nNAME=O\r\n" << "06301234567";
    QTest::newRow("first NMBR wins") << "NMBR=1\nNMBR=2\n" << "1";
    QTest::newRow("no NMBR") << "DATE=1214\nTIME=1030\n" << "";
    QTest::newRow("empty") << "" << "";
    // Blanks are trimmed around both the key and the value, but those inside the number stay.
    QTest::newRow("blanks around") << "  NMBR = +36 1 555 0100 \n" << "+36 1 555 0100";
}

void TestBoardRules::callerId()
{
    QFETCH(QString, file);
    QFETCH(QString, number);
    QCOMPARE(CallerIdNumber(file), number);
}

RAVIO_TEST_GUILESS_MAIN(TestBoardRules)
#include "tst_board_rules.moc"
