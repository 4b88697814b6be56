// Pictures of the inventory windows on the demo database at a small and a
// large screen, kept for people to look at (build/artifacts/stock), not
// compared; the columns of figures are checked to show their values whole.

#include "core/session.h"
#include "stock/stock_count.h"
#include "stock/stock_document_editor.h"
#include "stock/stock_documents.h"
#include "stock/stock_items.h"
#include "support/main_window_setup.h"
#include "support/pdf_pictures.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The shown columns of figures (numbers, dates) whose values do not fit
// whole; names may end in an ellipsis, figures may not.
QString ColumnsCut(QTableView* grid)
{
    QStringList cut;
    // QTableView makes sizeHintForColumn protected, while the base class has it public. The call
    // is virtual, so the table's own version still runs.
    const auto* view = static_cast<const QAbstractItemView*>(grid);
    QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Without a row there is no value to take a type from, so an empty grid counts as fitting.
        if (grid->isColumnHidden(c) || model->rowCount() == 0)
            continue;
        // The first row decides for the whole column. The edit role is asked because the displayed
        // value may already be formatted text.
        const int type = model->index(0, c).data(Qt::EditRole).metaType().id();
        const bool figure = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                            || type == QMetaType::QDate || type == QMetaType::QDateTime;
        // The hint is the width the cells need, without the header, so a cut title does not count.
        if (figure && grid->columnWidth(c) < view->sizeHintForColumn(c))
            cut << model->headerData(c, Qt::Horizontal).toString();
    }
    // An empty result means that the figures fit; otherwise the titles appear in the message of
    // the failed comparison.
    return cut.join(QStringLiteral(", "));
}

} // namespace

// Database and workstation are made once and serve both screen sizes.
class TestStockPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windows();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestStockPictures::initTestCase()
{
    QVERIFY2(m_db.create(true), qPrintable(m_db.error()));
    // Held by a member, so it outlives this function and stays in place while windows() runs.
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
}

void TestStockPictures::windows()
{
    const QString dir = ArtifactsFolder() + QStringLiteral("/stock");
    // Saving a picture does not create folders, so the path has to exist first.
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        // Names the screen size, not the window's: "_1024x768.png" goes with a window of 768 x
        // 576.
        const QString tag = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        // Three quarters of the screen each way, so 1600 x 1000 gives 1200 x 750.
        const QSize window(size.width() * 3 / 4, size.height() * 3 / 4);
        {
            // Each window has a block of its own and is gone before the next one opens.
            Tfrm_TorzsGyujto items(1, false);
            items.resize(window);
            items.show();
            // Grabbing and measuring wait until the window is really on screen, when its layout
            // has been applied.
            QVERIFY(QTest::qWaitForWindowExposed(&items));
            QVERIFY(items.grab().save(dir + QStringLiteral("/stock_items") + tag));
            // Checked after saving, so the picture is there to look at even when a column is cut.
            QCOMPARE(ColumnsCut(items.grid), QString());
            items.reject();
        }
        {
            Tfrm_KeszletModosit count(0);
            count.resize(window);
            count.show();
            QVERIFY(QTest::qWaitForWindowExposed(&count));
            QVERIFY(count.grab().save(dir + QStringLiteral("/stock_count") + tag));
            QCOMPARE(ColumnsCut(count.grid), QString());
            count.reject();
        }
        {
            Tfrm_Bevet documents;
            documents.resize(window);
            documents.show();
            QVERIFY(QTest::qWaitForWindowExposed(&documents));
            QVERIFY(documents.grab().save(dir + QStringLiteral("/stock_documents") + tag));
            QCOMPARE(ColumnsCut(documents.grid), QString());
            // This window has two grids, the documents and their lines, and each is checked.
            QCOMPARE(ColumnsCut(documents.gridSorok), QString());
            documents.reject();
        }
        {
            // the demo's booked receipt
            Tfrm_Mozgas document(1, 0, -1);
            document.resize(window);
            document.show();
            QVERIFY(QTest::qWaitForWindowExposed(&document));
            QVERIFY(document.grab().save(dir + QStringLiteral("/stock_document") + tag));
            QCOMPARE(ColumnsCut(document.gridSorok), QString());
            document.reject();
        }
    }
}

RAVIO_TEST_MAIN(TestStockPictures)
#include "tst_stock_pictures.moc"
