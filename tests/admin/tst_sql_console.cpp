// The SQL console on the test database: scripts with their own delimiter,
// queries into the grid, a table opened for editing, files, copy and the
// messages the administrator gets.

#include "admin/sql_console.h"
#include "core/db.h"
#include "core/desktop.h"
#include "support/pdf_pictures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

// Drives the SQL console window through its actions against a real test database, then checks the
// grid, the messages and the rows left in the table. One database serves the whole class, while
// the table konzol, the workstation and the prompt recorder are made anew before each test. A test
// builds its own window, puts text into the editor and triggers an action; the kind of text
// decides whether it opens a table, fills the grid or runs as a script. The clipboard writer is
// program-wide state, so it is cleared after each test.
class TestSqlConsole : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textKinds_data();
    void textKinds();
    void scriptWithDelimiterAndProcedure();
    void scriptErrorStops();
    void queryIntoGridAndCopy();
    void queryErrorShown();
    void resultRunsFirstStatementOnly();
    void tableOpensEditable();
    void unknownTableRefused();
    void nextFindsRow();
    void filesSaveAndOpen();

private:
    TestDatabase m_db;
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PromptRecorder> m_prompts;
};

void TestSqlConsole::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without a database.
    QVERIFY2(m_db.create(), qPrintable(m_db.error()));
}

void TestSqlConsole::init()
{
    // make_unique would build the new workstation before the assignment destroyed the old one; the
    // reset makes sure that two never exist at once.
    m_ws.reset();
    m_ws = std::make_unique<TempWorkstation>();
    m_prompts = std::make_unique<PromptRecorder>();
    ExecSql(QStringLiteral("DROP TABLE IF EXISTS konzol"));
    ExecSql(QStringLiteral("CREATE TABLE konzol (id INT PRIMARY KEY, nev VARCHAR(40) NOT NULL) CHARACTER SET latin2"));
    // The tests count on these ids: the highest is 4, so the next ones given by MAX(id) + 1 are 5
    // and 6.
    ExecSql(QStringLiteral("INSERT INTO konzol VALUES (1, 'alma'), (2, 'körte'), (3, 'Barack'), (4, 'szilva')"));
}

void TestSqlConsole::cleanup()
{
    // The writer set in queryIntoGridAndCopy holds a reference to a local string, so it must not
    // outlive that test.
    SetClipboardWriter({});
    // Checked after each test, so a question counted as unexpected fails the test that caused it.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    m_prompts.reset();
}

void TestSqlConsole::textKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("table") << "Table: konzol\nmás" << int(ConsoleTextKind::Table);
    // Leading spaces and lower case must not hide the first word.
    QTest::newRow("select") << "  select * from konzol" << int(ConsoleTextKind::Query);
    QTest::newRow("show") << "SHOW TABLES" << int(ConsoleTextKind::Query);
    // The text starts with the letters of SELECT, but the word goes on, so comparing a bare prefix
    // would give the wrong kind.
    QTest::newRow("selection word") << "SELECTED_ROWS = 1" << int(ConsoleTextKind::Script);
    QTest::newRow("update") << "UPDATE konzol SET nev = 'x'" << int(ConsoleTextKind::Script);
}

void TestSqlConsole::textKinds()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(ConsoleKindOf(text)), kind);
}

void TestSqlConsole::scriptWithDelimiterAndProcedure()
{
    Tfrm_SQL w;
    // The semicolons inside the procedure must not split it while $$ is the delimiter, nor may the
    // one inside the quoted 'dió; mogyoró'. The last CALL has no delimiter after it and must run
    // all the same.
    w.mSQL->setPlainText(QStringLiteral(
        "DROP PROCEDURE IF EXISTS konzol_uj;\n"
        "\n"
        "DELIMITER $$\n"
        "CREATE PROCEDURE konzol_uj(IN pnev VARCHAR(40))\n"
        "BEGIN\n"
        "  DECLARE n INT;\n"
        "  SELECT COALESCE(MAX(id), 0) + 1 INTO n FROM konzol;\n"
        "  INSERT INTO konzol VALUES (n, pnev);\n"
        "END$$\n"
        "DELIMITER ;\n"
        "CALL konzol_uj('dió; mogyoró');\n"
        "CALL konzol_uj('mandula')"));
    w.aFuttat->trigger();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("SQL futtatás kész.")});
    // The two calls add ids 5 and 6, so id > 4 picks just the new rows, in the order they were
    // added.
    QCOMPARE(QueryStr(QStringLiteral("SELECT GROUP_CONCAT(nev ORDER BY id) FROM konzol WHERE id > 4"), QString()),
             QStringLiteral("dió; mogyoró,mandula"));
    // init drops only the table, so the procedure has to be removed here.
    ExecSql(QStringLiteral("DROP PROCEDURE konzol_uj"));
}

void TestSqlConsole::scriptErrorStops()
{
    Tfrm_SQL w;
    // The first statement deletes one row, the second fails on a table that does not exist, and
    // the third must not be reached: 4 - 1 = 3 rows stay, where carrying on would leave 0.
    w.mSQL->setPlainText(QStringLiteral("DELETE FROM konzol WHERE id = 1;\nUPDATE nincs SET a = 1;\nDELETE FROM konzol;"));
    w.aFuttat->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().startsWith(QLatin1String("Hiba: ")), qPrintable(m_prompts->errors().first()));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM konzol"), -1), 3);
}

void TestSqlConsole::queryIntoGridAndCopy()
{
    Tfrm_SQL w;
    QVERIFY(!w.aMasol->isEnabled());
    w.mSQL->setPlainText(QStringLiteral("SELECT id, nev FROM konzol ORDER BY id"));
    w.aFuttat->trigger();
    QVERIFY(w.resultModel());
    QCOMPARE(w.resultModel()->rowCount(), 4);
    // Page 1 holds the result; page 0, grabbed at the end, holds the editor.
    QCOMPARE(w.pages->currentIndex(), 1);
    QCOMPARE(w.grid->columnWidth(1), 100);
    QVERIFY(w.aMasol->isEnabled());
    QVERIFY(w.aExport->isEnabled());
    QString copied;
    SetClipboardWriter([&](const QString& t) { copied = t; });
    w.aMasol->trigger();
    // A tab follows each cell, the last one too, and rows end in CR LF. Piece 0 is therefore the
    // header, piece 1 the row of id 1 and piece 2 the row of id 2.
    QCOMPARE(copied.split(QStringLiteral("\r\n")).first(), QStringLiteral("id\tnev\t"));
    QCOMPARE(copied.split(QStringLiteral("\r\n")).at(2), QStringLiteral("2\tkörte\t"));
    // A query that succeeds raises no box, unlike a script, which reports that it has finished.
    QCOMPARE(m_prompts->entries().size(), 0);
    w.resize(900, 500);
    w.show();
    QVERIFY(w.grab().save(ArtifactsFolder(QStringLiteral("admin")) + QStringLiteral("/sql_console.png")));
    w.pages->setCurrentIndex(0);
    QVERIFY(w.grab().save(ArtifactsFolder(QStringLiteral("admin")) + QStringLiteral("/sql_console_editor.png")));
}

void TestSqlConsole::queryErrorShown()
{
    Tfrm_SQL w;
    w.mSQL->setPlainText(QStringLiteral("SELECT nincs FROM konzol"));
    w.aFuttat->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    // The query path has its own prefix, different from the "Hiba: " of a script, and leaves no
    // model behind.
    QVERIFY2(m_prompts->errors().first().startsWith(QLatin1String("SQL hiba:\r\n")), qPrintable(m_prompts->errors().first()));
    QVERIFY(!w.resultModel());
}

void TestSqlConsole::resultRunsFirstStatementOnly()
{
    Tfrm_SQL w;
    w.mSQL->setPlainText(QStringLiteral("SELECT nev FROM konzol WHERE id = 3;\nDELETE FROM konzol;"));
    w.aEredmeny->trigger();
    QCOMPARE(w.resultModel()->rowCount(), 1);
    QCOMPARE(w.resultModel()->index(0, 0).data().toString(), QStringLiteral("Barack"));
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM konzol"), -1), 4);
    // a selection runs alone
    w.mSQL->setPlainText(QStringLiteral("SELECT 1;\nSELECT nev FROM konzol WHERE id = 4"));
    QTextCursor c = w.mSQL->textCursor();
    // "SELECT 1;" is 9 characters and the line break is the tenth, so position 10 is the start of
    // the second statement.
    c.setPosition(10);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // textCursor() returns a copy; the selection takes effect only when the cursor is set back.
    w.mSQL->setTextCursor(c);
    w.aFuttat->trigger();
    QCOMPARE(w.resultModel()->index(0, 0).data().toString(), QStringLiteral("szilva"));
}

void TestSqlConsole::tableOpensEditable()
{
    Tfrm_SQL w;
    bool listed = false;
    for (int i = 0; i < w.lbTablak->count(); ++i)
        listed = listed || w.lbTablak->item(i)->text() == QLatin1String("konzol");
    QVERIFY(listed);
    // Neither the case of the prefix nor that of the name matters: the edit below has to arrive in
    // konzol.
    w.mSQL->setPlainText(QStringLiteral("table:KONZOL"));
    w.aFuttat->trigger();
    QVERIFY(w.resultModel());
    QCOMPARE(w.resultModel()->rowCount(), 4);
    QAbstractItemModel* m = w.resultModel();
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("birsalma")));
    // setData can leave an edit cached in the model. The submit slot, called by its name, sends
    // the row, and the query after it reads the value from the server.
    QVERIFY(QMetaObject::invokeMethod(m, "submit"));
    QCOMPARE(QueryStr(QStringLiteral("SELECT nev FROM konzol WHERE id = 1"), QString()), QStringLiteral("birsalma"));
}

void TestSqlConsole::unknownTableRefused()
{
    Tfrm_SQL w;
    // Everything after the prefix is taken as one table name, so the whole text comes back in the
    // message and no part of it runs.
    w.mSQL->setPlainText(QStringLiteral("table:konzol`; DROP TABLE konzol; --"));
    w.aFuttat->trigger();
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs ilyen tábla: konzol`; DROP TABLE konzol; --")});
    QCOMPARE(QueryInt(QStringLiteral("SELECT COUNT(*) FROM konzol"), -1), 4);
}

void TestSqlConsole::nextFindsRow()
{
    Tfrm_SQL w;
    w.mSQL->setPlainText(QStringLiteral("SELECT id, nev FROM konzol ORDER BY id"));
    w.aFuttat->trigger();
    w.eKeres->setText(QStringLiteral("RA"));
    QVERIFY(w.findNext());
    QCOMPARE(w.grid->currentIndex().row(), 2);   // "Barack", any case
    QVERIFY(!w.findNext());                      // no further row
    // "l" occurs in "alma" (row 0) and "szilva" (row 3). The current row matches too, so a search
    // that began with it would stay at 0.
    w.eKeres->setText(QStringLiteral("l"));
    w.grid->setCurrentIndex(w.resultModel()->index(0, 0));
    QVERIFY(w.findNext());
    QCOMPARE(w.grid->currentIndex().row(), 3);   // from the row after the current one
}

void TestSqlConsole::filesSaveAndOpen()
{
    Tfrm_SQL w;
    w.mSQL->setPlainText(QStringLiteral("SELECT 'árvíz';"));
    // The name is given without an extension; saving has to add .sql.
    const QString file = m_ws->file(QStringLiteral("SQL/proba"));
    m_prompts->answerFile(file);
    w.aMentes->trigger();
    QVERIFY(QFile::exists(file + QStringLiteral(".sql")));
    QVERIFY(QFileInfo(m_ws->file(QStringLiteral("SQL"))).isDir());   // the files' own folder
    // Emptying the editor first proves that the text compared at the end came from the file,
    // accented letters included.
    w.aUj->trigger();
    QVERIFY(w.mSQL->toPlainText().isEmpty());
    m_prompts->answerFile(file + QStringLiteral(".sql"));
    w.aMegnyit->trigger();
    QCOMPARE(w.mSQL->toPlainText(), QStringLiteral("SELECT 'árvíz';"));
}

RAVIO_TEST_MAIN(TestSqlConsole)
#include "tst_sql_console.moc"
