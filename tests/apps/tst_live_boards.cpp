// Live boards: the main program and the dispatch station, each with its own
// change watch, while another workstation works on a connection of its own.
// A change there reaches both boards within two seconds; a quiet board asks
// one point read a second and reads nothing else.

#include "apps/futar/main_window.h"
#include "apps/ravio_futar/main_window.h"
#include "core/db.h"
#include "core/settings.h"
#include "orders/board.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

bool BoardLists(const OrderBoard* board, qint64 order)
{
    const int c = board->model->record().indexOf(QStringLiteral("rendeles"));
    for (int r = 0; r < board->rowCount(); ++r)
        if (board->model->data(board->model->index(r, c), Qt::EditRole).toLongLong() == order)
            return true;
    return false;
}

}   // namespace

class TestLiveBoards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void anotherStationsChangeShowsWithinTwoSeconds();
    void quietBoardReadsOnePointASecond();

private:
    // Runs a statement as another workstation would, on its own connection.
    void otherStation(const QString& sql);
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    ScriptedDialogs m_dialogs;
};

void TestLiveBoards::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestLiveBoards::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    Beall() = TBeall();
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', idokoz = 60"));
    QVERIFY(StoreTestConnection(m_db));
}

void TestLiveBoards::cleanup()
{
    SetStatementObserver({});
    m_ws.reset();
    ReopenMainConnection(m_db);
}

void TestLiveBoards::otherStation(const QString& sql)
{
    const QString name = QStringLiteral("masik_pult");
    {
        QSqlDatabase db = OpenNamedConnection(name, m_db.params());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestLiveBoards::anotherStationsChangeShowsWithinTwoSeconds()
{
    RejectStrayModalsAfter(60000);
    PromptRecorder prompts;
    Tfrm_Main main(&m_dialogs);
    QVERIFY(!main.startupFailed());
    dispatch::Tfrm_Main station(&m_dialogs);
    QVERIFY(!station.startupFailed());
    main.trigger(QStringLiteral("aSzur2"));

    // closed at the counter of another workstation
    otherStation(QStringLiteral("INSERT INTO rendeles (rendeles, datum, ido, dat_kiadni, ido_kiadni, raktar, statusz, lezarva, "
                                "ar, brutto) VALUES (7001, CURDATE(), CURTIME(), CURDATE(), CURTIME(), 0, 2, 'I', 1490, 1490)"));
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(BoardLists(main.board(), 7001), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(BoardLists(station.board(), 7001), 2000);
    QVERIFY(clock.elapsed() < 2000);

    // handed over there: gone from both boards' "Konyhán"
    otherStation(QStringLiteral("CALL sp_konyvel(7001, 'KOVACS')"));
    QTRY_VERIFY_WITH_TIMEOUT(!BoardLists(main.board(), 7001) && !BoardLists(station.board(), 7001), 2000);
    QVERIFY(prompts.errors().isEmpty());
    main.close();
    station.close();
}

void TestLiveBoards::quietBoardReadsOnePointASecond()
{
    RejectStrayModalsAfter(60000);
    Tfrm_Main main(&m_dialogs);
    QVERIFY(!main.startupFailed());
    main.trigger(QStringLiteral("aSzur2"));
    QTest::qWait(1200);   // the first look has been taken
    QStringList sent;
    SetStatementObserver([&](const QString& sql) { sent << sql; });
    QTest::qWait(3300);
    SetStatementObserver({});
    QVERIFY2(sent.size() >= 2 && sent.size() <= 4, qPrintable(sent.join(QLatin1Char('\n'))));
    QCOMPARE(sent, QStringList(sent.size(), QStringLiteral("SELECT valtozas FROM tabla_valtozas WHERE raktar = 0;")));
    main.close();
}

RAVIO_TEST_MAIN(TestLiveBoards)
#include "tst_live_boards.moc"
