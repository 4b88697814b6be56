// The platforms' lists and the export editor against the real server: the
// FoodPanda summary of a period (picture in build/artifacts/platforms), the
// price list the platforms get, and the editor of an export definition
// (defaults, loading, the field list of a statement and its refusal, the
// dropped field names).

#include "core/db.h"
#include "core/mem_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "platforms/export_editor.h"
#include "platforms/exports.h"
#include "platforms/foodpanda.h"
#include "report/report_engine.h"
#include "report/report_output.h"
#include "report/report_render.h"
#include "support/db_rows.h"
#include "support/main_window_setup.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The check is on whole entries: a text passes only if it equals one string of the list, not if it
// is just a part of one. A failing QVERIFY2 returns from this helper alone, so the calling test
// still runs its later checks but is reported as failed.
void ListsCheckTexts(const QStringList& texts, const QStringList& expected)
{
    for (const QString& text : expected)
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" missing from ") + texts.join(u'|')));
}

} // namespace

// The tests share the one database made by initTestCase(), so rows left behind by one are seen by
// the next. Tests therefore empty the tables they count on before filling them.
class TestPlatformLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void foodPandaSummary();
    void priceListForPlatforms();
    void editorNewDefinitionDefaults();
    void editorLoadsAndListsFields();
    void droppedFieldNames();

private:
    TestDatabase m_db;
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
    // Filled by the preview hook that init() installs; a test reads here what would have been
    // previewed.
    QList<ReportDocument> m_shown;
};

void TestPlatformLists::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
}

void TestPlatformLists::init()
{
    ReopenMainConnection(m_db);
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
    // Rights and settings are shared by the whole process, so both start from their defaults in
    // every test.
    CurrentSession().rights = UserRights();
    Beall() = TBeall();
    // Emptied here because editorNewDefinitionDefaults() reads the table without a WHERE and
    // editorLoadsAndListsFields() expects exactly its own two rows.
    ExecSql(QStringLiteral("DELETE FROM csvexp"));
    m_shown.clear();
    ReportOutputHooks h;
    // An empty name stands for no registered printer, which sends a print call on to the preview
    // hook below.
    h.registeredPrinter = [](int) { return QString(); };
    h.preview = [this](const ReportDocument& document, const QString&) { m_shown << document; };
    SetReportOutputHooks(h);
}

void TestPlatformLists::cleanup()
{
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    // The preview hook holds this object's pointer and writes to m_shown, so it is taken out once
    // the test is over.
    ResetReportOutputHooks();
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestPlatformLists::foodPandaSummary()
{
    ExecSql(QStringLiteral("DELETE FROM rendeles"));
    ExecSql(QStringLiteral("DELETE FROM ugyfel"));
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Kovács Éva'), (2, 'Nagy Péter')"));
    // Orders 10 and 11 are the ones that count: values 4500 + 12800 = 17 300, fees 450 + 1280 = 1
    // 730. Each of the others breaks one condition: 12 has fee 0, 13 has storno 'I', and 14 is
    // dated a day after the period.
    ExecSql(QStringLiteral("INSERT INTO rendeles (rendeles, datum, rogzitve, ugyfel, ar, foodpanda, storno) VALUES "
                           "(10, '2024-03-01', '2024-03-01 12:00:00', 1, 4500, 450, 'N'), "
                           "(11, '2024-03-02', '2024-03-02 13:00:00', 2, 12800, 1280, 'N'), "
                           "(12, '2024-03-02', '2024-03-02 14:00:00', 2, 3000, 0, 'N'), "
                           "(13, '2024-03-02', '2024-03-02 15:00:00', 1, 9900, 990, 'I'), "
                           "(14, '2024-03-03', '2024-03-03 12:00:00', 1, 7700, 770, 'N')"));
    MemTable rows;
    ReportDefinition report = BuildFoodPandaSummary(QDate(2024, 3, 1), QDate(2024, 3, 2), rows);
    QCOMPARE(rows.rowCount(), 2);   // no fee, cancelled and out of the period stay out
    const ReportDocument doc = LayoutReport(report);
    const QStringList texts = ReportDumpTexts(ReportLayoutDump(doc).split(u'\n'));
    ListsCheckTexts(texts, {QStringLiteral("FoodPanda összesítő"), QStringLiteral("2024.03.01 - 2024.03.02"),
                            QStringLiteral("Ügyfél"), QStringLiteral("FoodPanda"), QStringLiteral("Érték"),
                            QStringLiteral("Kovács Éva"), QStringLiteral("Nagy Péter"), QStringLiteral("4 500"),
                            QStringLiteral("1 280"), QStringLiteral("Rendelések értéke"), QStringLiteral("17 300"),
                            QStringLiteral("FoodPanda díj"), QStringLiteral("1 730"), QStringLiteral("qrFoodPanda")});
    // 9 900 is the value of order 13, which has storno 'I'.
    QVERIFY(!texts.contains(QStringLiteral("9 900")));
    const QString dir = ArtifactsFolder(QStringLiteral("platforms"));
    QString error;
    QVERIFY2(WriteReportPdf(doc, dir + QStringLiteral("/foodpanda.pdf"), &error), qPrintable(error));
    // The PDF must be written on every machine; the pictures are made only where a converter is
    // found, so its absence does not fail the test.
    if (HavePdfToPng())
        QVERIFY2(!PdfToPng(dir + QStringLiteral("/foodpanda.pdf"), dir + QStringLiteral("/foodpanda"), 150, &error).isEmpty(),
                 qPrintable(error));
    // without a registered printer the preview opens
    QCOMPARE(PrintFoodPandaSummary(QDate(2024, 3, 1), QDate(2024, 3, 3)), ReportOutcome::Previewed);
    QCOMPARE(m_shown.size(), 1);
    // The period now runs to 3 March, so the fee of order 14 joins in: 450 + 1280 + 770 = 2 500.
    QVERIFY(ReportDumpTexts(ReportLayoutDump(m_shown.first()).split(u'\n')).contains(QStringLiteral("2 500")));
}

void TestPlatformLists::priceListForPlatforms()
{
    ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    ExecSql(QStringLiteral("DELETE FROM cikkat"));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) VALUES (1, 'Levesek'), (2, 'Pizzák')"));
    // Item 3 has torolve 'I' and item 4 has aktiv 'N'; either flag alone must keep an item off the
    // list.
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, aktiv, torolve) VALUES "
                           "(1, 'L1', 'Gulyás', 1, 1590, 'I', 'N'), (2, 'P1', 'Margherita', 2, 2890, 'I', 'N'), "
                           "(3, 'P2', 'Régi pizza', 2, 100, 'I', 'I'), (4, 'P3', 'Szünetel', 2, 200, 'N', 'N')"));
    QStringList rows = QueryRows(PlatformPriceListSql());
    // Sorted here so that the comparison does not depend on the order in which the server returns
    // the rows.
    rows.sort();
    QCOMPARE(rows, (QStringList{QStringLiteral("L1|Gulyás|Levesek|1590"), QStringLiteral("P1|Margherita|Pizzák|2890")}));
}

void TestPlatformLists::editorNewDefinitionDefaults()
{
    // Key -1 opens the editor on a new definition; savedId() gives the key the row got once it is
    // saved.
    Tfrm_TorzsCsvExp_Szerkeszt e(-1);
    QCOMPARE(e.rgHatarolo->checkedId(), 0);
    QCOMPARE(e.rgSzovegjelolo->checkedId(), 0);
    QVERIFY(!e.cbFtpKell->isChecked());
    // Real key events are sent instead of setText(), because the first letter is turned into a
    // capital as it is typed.
    QTest::keyClicks(e.eNev, QStringLiteral("heti forgalom"));
    QCOMPARE(e.eNev->text(), QStringLiteral("Heti forgalom"));
    e.mSql->setPlainText(QStringLiteral("SELECT 1 AS a"));
    e.eFtpJelszo->setText(QStringLiteral("titok"));
    e.bElfogad->click();
    QVERIFY(e.savedId() > 0);
    // The separators, the code page and the flags were not touched, so this row shows the editor's
    // defaults as they are stored.
    QCOMPARE(QueryRow(QStringLiteral("SELECT csvexp_nev, szoveg_sql, hatarolo, szovegjelolo, kodlap, ftp_kell, ezgrafikon, "
                                     "kelvora, ftp_jelszo FROM csvexp")),
             QStringLiteral("Heti forgalom|SELECT 1 AS a|0|0|windows-1250|N|N|N|titok"));
}

void TestPlatformLists::editorLoadsAndListsFields()
{
    // Row 5 differs from the defaults in the fields checked below (3 and 2 instead of 0 and 0,
    // UTF-8, both flags set), so an editor that loaded nothing could not pass. Row 6 only supplies
    // a second category.
    ExecSql(QStringLiteral("INSERT INTO csvexp (csvexp, csvexp_nev, kategoria, szoveg_sql, file_local, hatarolo, "
                           "szovegjelolo, kodlap, ftp_kell, host_ftp, mezonevek, kelvora) VALUES "
                           "(5, 'Ügyfelek', 'Könyvelő', 'SELECT ugyfel, ugyfel_nev AS nev FROM ugyfel', 'u.csv', 3, 2, "
                           "'UTF-8', 'I', 'ftp.konyvelo.hu', 'ugyfel', 'I'), "
                           "(6, 'Más', 'Partner', 'SELECT 1', 'm.csv', 0, 0, 'windows-1250', 'N', NULL, NULL, 'N')"));
    Tfrm_TorzsCsvExp_Szerkeszt e(5);
    QCOMPARE(e.eNev->text(), QStringLiteral("Ügyfelek"));
    QCOMPARE(e.cbKategoria->currentText(), QStringLiteral("Könyvelő"));
    QCOMPARE(e.cbKategoria->count(), 2);   // the words already used
    QCOMPARE(e.rgHatarolo->checkedId(), 3);
    QCOMPARE(e.rgSzovegjelolo->checkedId(), 2);
    QCOMPARE(e.cbKodlap->currentText(), QStringLiteral("UTF-8"));
    QVERIFY(e.cbFtpKell->isChecked());
    QVERIFY(e.cbKelvora->isChecked());
    QCOMPARE(e.lMezok->count(), 2);
    // Loading alone has already filled the field list, and the second field appears under its
    // alias, not its column name.
    QCOMPARE(e.lMezok->item(1)->text(), QStringLiteral("nev"));
    // a statement that is no export is refused without running
    e.mSql->setPlainText(QStringLiteral("DELETE FROM csvexp"));
    QVERIFY(!e.refreshFields());
    QCOMPARE(m_prompts->errors(),
             QStringList{QStringLiteral("Hibás SQL: Az export lekérdezése csak SELECT (vagy WITH) utasítás lehet.")});
    // Had the DELETE reached the server, no row would be left.
    QCOMPARE(CountRows(QStringLiteral("csvexp")), 2);
    // Cleared so that the count below covers the next refusal only.
    m_prompts->clear();
    e.mSql->setPlainText(QStringLiteral("SELECT nincs FROM ugyfel"));
    QVERIFY(!e.refreshFields());
    QCOMPARE(m_prompts->errors().size(), 1);
    // This statement is a SELECT and fails only on the unknown column, so just the fixed beginning
    // of the message is compared.
    QVERIFY(m_prompts->errors().first().startsWith(QStringLiteral("Hibás SQL: ")));
    e.bMegsem->click();
    QCOMPARE(QueryStr(QStringLiteral("SELECT szoveg_sql FROM csvexp WHERE csvexp = 5"), {}),
             QStringLiteral("SELECT ugyfel, ugyfel_nev AS nev FROM ugyfel"));
}

void TestPlatformLists::droppedFieldNames()
{
    // The first name goes in without a comma; later ones are appended after one.
    QCOMPARE(WithDroppedField(QString(), QStringLiteral("ar")), QStringLiteral("ar"));
    QCOMPARE(WithDroppedField(QStringLiteral("nev"), QStringLiteral("ar")), QStringLiteral("nev,ar"));
}

// The .moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing.
RAVIO_TEST_MAIN(TestPlatformLists)
#include "tst_platform_lists.moc"
