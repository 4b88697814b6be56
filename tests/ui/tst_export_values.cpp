// Delimited and clipboard exports of a list window's model read from the real
// server: they carry the stored values (flags as I/N, amounts with every
// decimal), not what the grid draws (ticks, rounded and grouped amounts).

#include "core/db.h"
#include "core/desktop.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/export_dialog.h"
#include "ui/grid_utils.h"

#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QtTest>

// One database serves the whole run, while a fresh workstation is made before every data row and
// dropped after it. The single test runs once per export route and holds both routes to the same
// expected lines.
class TestExportValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedValuesNotDisplay_data();
    void storedValuesNotDisplay();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestExportValues::initTestCase()
{
    // A failed check in initTestCase makes QtTest skip the test functions, so the database's own
    // error text is what gets reported.
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestExportValues::init()
{
    m_ws = std::make_unique<TempWorkstation>();
}

void TestExportValues::cleanup()
{
    // The writer set by the test holds a reference to its local string. QtTest runs cleanup after
    // a failed check too, so the dead reference never outlives the row.
    SetClipboardWriter({});
    m_ws.reset();
}

void TestExportValues::storedValuesNotDisplay_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::newRow("delimited file") << false;
    QTest::newRow("clipboard") << true;
}

void TestExportValues::storedValuesNotDisplay()
{
    QFETCH(bool, clipboard);
    ListQueryModel model;
    model.setQuery(QStringLiteral("SELECT 'Gulyás' AS nev, 'I' AS vankedv, 'N' AS aktiv, CAST(1234.56 AS DECIMAL(12,2)) AS ar "
                                  "UNION ALL SELECT 'Bab', 'N', 'I', CAST(-0.5 AS DECIMAL(12,2))"),
                   MainDb());
    QVERIFY(!model.lastError().isValid());
    model.setFlagFields({QStringLiteral("vankedv"), QStringLiteral("aktiv")});
    model.setFieldColumns({{QStringLiteral("nev"), {QStringLiteral("Név"), QStringLiteral("20"), QString()}},
                           {QStringLiteral("vankedv"), {QStringLiteral("Kedv."), QStringLiteral("5"), QString()}},
                           {QStringLiteral("aktiv"), {QStringLiteral("Aktív"), QStringLiteral("5"), QString()}},
                           {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("10"), QStringLiteral("### ### ##0")}}});
    // what the grid shows
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("1 235"));
    // The 'I' flag has no display text at all, so an export built from display text would lose it
    // and the final comparison would fail.
    QVERIFY(model.index(0, 1).data().toString().isEmpty());

    PromptRecorder prompts;
    QString copied;
    SetClipboardWriter([&copied](const QString& text) { copied = text; });
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    QStringList lines;
    if (clipboard) {
        w.bVagolap->click();
        lines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Tabs become semicolons so that clipboard text can be compared with the same list as the
        // file.
        for (QString& line : lines)
            line.replace(QLatin1Char('\t'), QLatin1Char(';'));
    } else {
        const QString file = m_ws->file(QStringLiteral("export.csv"));
        w.eFile->setText(file);
        w.bExport->click();
        QCOMPARE(prompts.errors(), QStringList());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Three bytes, the length of a UTF-8 byte order mark, are dropped before decoding so that
        // the first line starts at "Név". The empty piece after a closing line break is skipped.
        lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The header ends with a separator and the data rows do not. 1234.56 stays ungrouped and
    // unrounded, where the grid shows "1 235".
    QCOMPARE(lines, (QStringList{QStringLiteral("Név;Kedv.;Aktív;Ár;"), QStringLiteral("Gulyás;I;N;1234.56"),
                                 QStringLiteral("Bab;N;I;-0.5")}));
}

RAVIO_TEST_MAIN(TestExportValues)
#include "tst_export_values.moc"
