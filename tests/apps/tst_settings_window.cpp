// The settings window's pickers and number fields against the real server:
// what a choice writes into `beallit`, and that a field left without a value
// keeps the row's value or the default instead of turning into 0.

#include "apps/ravio_futar/settings_window.h"
#include "catalogue/item_picker_windows.h"
#include "core/db.h"
#include "core/settings.h"
#include "core/workstation_settings.h"
#include "support/main_window_setup.h"
#include "support/modal_driver.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"
#include "ui/code_table.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// The "..." button beside a picker field of the window.
QPushButton* PickButtonOf(Tfrm_Beallit& dlg, const QString& column)
{
    // Searches everything below the field's parent widget and takes the first "..." button, so the
    // result is right only while that parent holds a single picker field. Null means an unknown
    // column or a field without such a button.
    QWidget* value = dlg.control(column);
    if (!value)
        return nullptr;
    for (QPushButton* b : value->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("..."))
            return b;
    return nullptr;
}

// CONCAT_WS leaves NULLs out together with their separator: 5, NULL, 1 would read "5|1". Callers
// therefore wrap nullable columns in COALESCE to keep each value in its place.
QString SettingsRow(const QString& columns)
{
    return QueryStr(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM beallit").arg(columns), QString());
}
} // namespace

// Each test builds the window, works its controls by column name, calls save() and then reads
// `beallit` or the workstation settings back. init() gives every test a new workstation folder and
// the same starting row, so the tests do not depend on each other's saves.
class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cashEntryTypePickers_data();
    void cashEntryTypePickers();
    void discountItemPicked();
    void emptyNumbersKeepValues();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
};

void TestSettingsWindow::initTestCase()
{
    QVERIFY2(m_db.create(false), qPrintable(m_db.error()));
    ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev, sorrend) VALUES (1, 'Levesek', 1)"));
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkat, ar, vankedv, aktiv, torolve) VALUES "
                           "(1, 'GULYAS', 'Gulyásleves', 1, 1890, 'I', 'I', 'N'), "
                           "(2, 'KEDV', 'Kedvezmény', 1, 0, 'N', 'I', 'N')"));
}

void TestSettingsWindow::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    ResetProgramState(m_db);
    // The starting values 3 and 0 differ from the 1 that the cash entry pickers choose, so a save
    // that wrote nothing would fail the test.
    ExecSql(QStringLiteral("UPDATE beallit SET berkoltseg = 3, bevforg = 0, kedvcikk = NULL, idokoz = 5, "
                           "defafakod = 8, defafakod2 = 1, gdpr_torol = NULL"));
}

void TestSettingsWindow::cleanup()
{
    m_ws.reset();
}

void TestSettingsWindow::cashEntryTypePickers_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("wage costs") << "berkoltseg";
    QTest::newRow("income from turnover") << "bevforg";
}

void TestSettingsWindow::cashEntryTypePickers()
{
    QFETCH(QString, column);
    PromptRecorder prompts;
    Tfrm_Beallit dlg;
    QPushButton* pick = PickButtonOf(dlg, column);
    QVERIFY(pick);
    QVERIFY(pick->isEnabled());
    QStringList listed;
    // Registered before the click, because click() does not return until the modal picker has
    // closed. The lambda runs inside that call, while `listed` is still alive.
    WhenModal<Tfrm_Torzsadat>([&listed](Tfrm_Torzsadat* t) {
        for (int r = 0; r < t->rowCount(); ++r)
            listed << t->textAt(r, QStringLiteral("kasszatip_nev"));
        // Of the three names only "Kp berakás" contains "berak", so the accepted row is known.
        t->search(QStringLiteral("berak"));
        t->aElfogad->trigger();
    });
    pick->click();
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('|'))));
    QCOMPARE(listed, (QStringList{QStringLiteral("Futár bérköltség"), QStringLiteral("Kp berakás"), QStringLiteral("Kp kivét")}));
    // The field holds the entry type's number, not the name that was searched for.
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.control(column))->text(), QStringLiteral("1"));
    dlg.save();
    QCOMPARE(QueryInt(QStringLiteral("SELECT %1 FROM beallit").arg(column), -1), 1);
}

void TestSettingsWindow::discountItemPicked()
{
    PromptRecorder prompts;
    Tfrm_Beallit dlg;
    QPushButton* pick = PickButtonOf(dlg, QStringLiteral("kedvcikk"));
    QVERIFY(pick);
    QVERIFY(pick->isEnabled());
    // a closed picker changes nothing
    WhenModal<Tfrm_CikkszamValaszt>([](Tfrm_CikkszamValaszt* w) { w->aBezar->trigger(); });
    // init() set kedvcikk to NULL, so after the cancelled picker the field must still be empty.
    pick->click();
    QVERIFY(qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("kedvcikk")))->text().isEmpty());
    WhenModal<Tfrm_CikkszamValaszt>([](Tfrm_CikkszamValaszt* w) {
        w->search(QStringLiteral("kedv"));
        w->aElfogad->trigger();
    });
    pick->click();
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("kedvcikk")))->text(), QStringLiteral("KEDV"));
    dlg.save();
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('|'))));
    // The column keeps the item code, not cikkazon: item 2 is stored as KEDV.
    QCOMPARE(QueryStr(QStringLiteral("SELECT kedvcikk FROM beallit"), QString()), QStringLiteral("KEDV"));
}

void TestSettingsWindow::emptyNumbersKeepValues()
{
    ExecSql(QStringLiteral("UPDATE beallit SET idokoz = NULL, defafakod = NULL, defafakod2 = NULL, bevforg = NULL"));
    // A value set in memory only, so that the check after save() can tell "kept" (28) from "turned
    // into 0".
    Workstation().barcodeFontSize = 28;
    PromptRecorder prompts;
    {
        Tfrm_Beallit dlg;
        QCOMPARE(qobject_cast<QSpinBox*>(dlg.control(QStringLiteral("idokoz")))->value(), 5);   // the default, not 0
        qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Barcode/BarcodeFontSize")))->clear();
        dlg.save();
    }
    // nothing typed, nothing invented: the missing values stay missing
    QCOMPARE(SettingsRow(QStringLiteral("COALESCE(idokoz, 'null'), COALESCE(defafakod, 'null'), "
                                        "COALESCE(defafakod2, 'null'), COALESCE(bevforg, 'null'), "
                                        "COALESCE(gdpr_torol, 'null')")),
             QStringLiteral("null|null|null|null|null"));
    QCOMPARE(Workstation().barcodeFontSize, 28);
    // The columns are still NULL here; LoadSettings() is what fills Beall() with the defaults 5, 8
    // and 1, without writing them to the row.
    LoadSettings();
    QCOMPARE(Beall().idokoz, 5);
    QCOMPARE(Beall().defafakod, 8);
    QCOMPARE(Beall().defafakod2, 1);

    // a typed value is stored; an interval of 0 is impossible, and a 0 from
    // elsewhere refreshes at the default interval
    {
        Tfrm_Beallit dlg;
        auto* interval = qobject_cast<QSpinBox*>(dlg.control(QStringLiteral("idokoz")));
        interval->setValue(0);
        // QSpinBox pulls a value outside its range to the nearest limit, so 0 comes back as the
        // minimum, 1.
        QCOMPARE(interval->value(), 1);
        interval->setValue(7);
        qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Barcode/BarcodeFontSize")))->setText(QStringLiteral("20"));
        dlg.save();
    }
    QCOMPARE(QueryInt(QStringLiteral("SELECT idokoz FROM beallit"), -1), 7);
    QCOMPARE(Workstation().barcodeFontSize, 20);
    // Plain SQL goes round the spin box and its minimum, so the loading code has to handle the 0
    // by itself: it reads as 5.
    ExecSql(QStringLiteral("UPDATE beallit SET idokoz = 0"));
    LoadSettings();
    QCOMPARE(Beall().idokoz, 5);
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('|'))));
}

RAVIO_TEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
