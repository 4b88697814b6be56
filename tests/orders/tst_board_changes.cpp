// The boards' change signal in the database: which changes of an order move
// its kitchen's number (every change a board shows, in the same
// transaction) and which leave it (an update that changes nothing shown, a
// rolled-back change), and the watch that a board asks every second.

#include "core/db.h"
#include "core/session.h"
#include "orders/board.h"
#include "orders/board_watch.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>

class TestBoardChanges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void whatMovesTheNumber_data();
    void whatMovesTheNumber();
    void rolledBackChangeMovesNothing();
    void watchReadsOnlyWhenTheBoardCan();

private:
    TestDatabase m_db;
};

void TestBoardChanges::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, raktar, statusz, lezarva, ar) VALUES (1, 0, 2, 'I', 1000), "
                           "(2, 1, 2, 'I', 500)"));
}

void TestBoardChanges::whatMovesTheNumber_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kitchen0");
    QTest::addColumn<int>("kitchen1");
    QTest::newRow("new order") << "INSERT INTO rendeles (raktar, statusz) VALUES (0, 1)" << 1 << 0;
    QTest::newRow("closed") << "UPDATE rendeles SET lezarva = 'N' WHERE rendeles = 1" << 1 << 0;
    QTest::newRow("printed") << "UPDATE rendeles SET pld = pld + 1 WHERE rendeles = 1" << 1 << 0;
    QTest::newRow("marked") << "UPDATE rendeles SET jelolve = 'I' WHERE rendeles = 1" << 1 << 0;
    QTest::newRow("handed over") << "CALL sp_konyvel(1, 'KOVACS')" << 1 << 0;
    QTest::newRow("returned") << "UPDATE rendeles SET statusz = 4 WHERE rendeles = 1" << 1 << 0;
    QTest::newRow("settled") << "UPDATE rendeles SET futelszamol = 'I', statusz = 5 WHERE rendeles = 1" << 1 << 0;
    QTest::newRow("cancelled") << "UPDATE rendeles SET storno = 'I' WHERE rendeles = 2" << 0 << 1;
    QTest::newRow("moved to another kitchen") << "UPDATE rendeles SET raktar = 0 WHERE rendeles = 2" << 1 << 1;
    QTest::newRow("nothing shown changes") << "UPDATE rendeles SET autonyomtat = 'I', nyomtatas_ido = NOW() WHERE rendeles = 1"
                                           << 0 << 0;
    QTest::newRow("same values again") << "UPDATE rendeles SET statusz = statusz, ar = ar" << 0 << 0;
    QTest::newRow("deleted") << "DELETE FROM rendeles WHERE raktar = 0 AND statusz = 1" << 1 << 0;
}

void TestBoardChanges::whatMovesTheNumber()
{
    QFETCH(QString, sql);
    QFETCH(int, kitchen0);
    QFETCH(int, kitchen1);
    const qint64 before0 = BoardChangeNumber(0);
    const qint64 before1 = BoardChangeNumber(1);
    const qint64 beforeAll = BoardChangeNumber(-1);
    ExecSql(sql);
    QCOMPARE(BoardChangeNumber(0) - before0, qint64(kitchen0));
    QCOMPARE(BoardChangeNumber(1) - before1, qint64(kitchen1));
    QCOMPARE(BoardChangeNumber(-1) - beforeAll, qint64(kitchen0 + kitchen1));
}

void TestBoardChanges::rolledBackChangeMovesNothing()
{
    const qint64 before = BoardChangeNumber(0);
    {
        Transaction t;
        ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes = 'csengő rossz' WHERE rendeles = 1"));
    }
    QCOMPARE(BoardChangeNumber(0), before);
}

// The first look reads the board once more, a change is seen once; nothing
// is read while a modal window is open over the board, and a change made
// meanwhile is seen at the first look after it.
void TestBoardChanges::watchReadsOnlyWhenTheBoardCan()
{
    OrderBoard board;
    CurrentSession().kitchen = 0;
    board.setFilter(2);
    QVERIFY(board.isOpen());
    BoardChangeWatch watch;
    QStringList sent;
    SetStatementObserver([&](const QString& sql) { sent << sql; });
    QVERIFY(watch.due(board));
    QVERIFY(!watch.due(board));
    QCOMPARE(sent, QStringList(2, QStringLiteral("SELECT valtozas FROM tabla_valtozas WHERE raktar = 0;")));
    ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes = 'hátsó kapu' WHERE rendeles = 1"));
    QVERIFY(watch.due(board));
    QVERIFY(!watch.due(board));

    sent.clear();
    bool dueUnderModal = true;
    QDialog modal;
    QTimer::singleShot(0, &modal, [&] {
        ExecSql(QStringLiteral("UPDATE rendeles SET megjegyzes = 'első kapu' WHERE rendeles = 1"));
        sent.clear();
        dueUnderModal = watch.due(board);
        modal.reject();
    });
    modal.exec();
    QVERIFY(!dueUnderModal);
    QVERIFY(sent.isEmpty());
    QVERIFY(watch.due(board));
    SetStatementObserver({});
}

RAVIO_TEST_MAIN(TestBoardChanges)
#include "tst_board_changes.moc"
