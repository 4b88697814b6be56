// Pictures of the dispatch station's board on the demo data, kept in
// build/artifacts for people to look at: the kitchen's orders and the
// orders on the road, at a small and a large screen size, with the
// figures' columns wide enough for their values.

#include "apps/futar/main_window.h"
#include "core/db.h"
#include "orders/board.h"
#include "support/main_window_setup.h"
#include "support/pdf_pictures.h"
#include "support/scripted_dialogs.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

class TestDispatchPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void board();

private:
    TestDatabase m_db;
    TempWorkstation m_ws;
};

void TestDispatchPictures::initTestCase()
{
    qputenv("RAVIO_NO_LOGO", "1");
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
    QVERIFY(StoreTestConnection(m_db, QStringLiteral("Demó étterem")));
}

void TestDispatchPictures::board()
{
    const QString dir = ArtifactsFolder();
    ScriptedDialogs dialogs;
    dispatch::Tfrm_Main station(&dialogs);
    QVERIFY(!station.startupFailed());
    station.show();
    QVERIFY(QTest::qWaitForWindowExposed(&station));
    QVERIFY(station.board()->rowCount() > 0);   // the demo's kitchen has orders
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        const QString tag = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        station.resize(size);
        for (const char* filter : {"aSzur2", "aSzur3"}) {
            station.trigger(QLatin1String(filter));
            QCoreApplication::processEvents();
            const QString name = QLatin1String(filter) == QLatin1String("aSzur2") ? QStringLiteral("/dispatch_board")
                                                                                 : QStringLiteral("/dispatch_board_on_the_road");
            QVERIFY(station.grab().save(dir + name + tag));
            OrderBoard* board = station.board();
            for (const char* column : {"ssz", "ido_kiadni", "ar", "ugyfel_nev"}) {
                const int c = board->model->record().indexOf(QLatin1String(column));
                QVERIFY(c >= 0);
                const int needed = static_cast<QAbstractItemView*>(board->DBGrid2)->sizeHintForColumn(c);
                QVERIFY2(board->DBGrid2->columnWidth(c) >= needed,
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(QLatin1String(column)).arg(board->DBGrid2->columnWidth(c)).arg(needed)));
            }
        }
    }
    station.close();
}

RAVIO_TEST_MAIN(TestDispatchPictures)
#include "tst_dispatch_pictures.moc"
