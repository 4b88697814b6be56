// The HTML export of a grid: every text escaped, the columns' widths and
// alignments, totals, the file in windows-1250, and the window's OK, E-Mail
// and Mégsem.

#include "core/codepage.h"
#include "core/desktop.h"
#include "core/mem_table.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "report/report_html_export.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// nev, ar (money, right), megj (hidden in the grid)
void FillModel(MemTable& t)
{
    // The order of the addField calls sets the column numbers 0, 1 and 2 that setTitle, field and
    // SetUpGrid rely on, so a new field belongs at the end.
    t.addField(QStringLiteral("nev"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    t.addField(QStringLiteral("megj"), QMetaType::QString);
    t.setTitle(0, QStringLiteral("Név & <cím>"));
    t.setTitle(1, QStringLiteral("Ár"));
    // With this format 1234.4 is shown as "1 234" and 1000 as "1 000", the texts the expected
    // cells hold.
    t.field(1).displayFormat = QStringLiteral("### ### ##0");
    // The first name carries all five characters that HTML needs escaped. The second has two signs
    // that windows-1250 lacks, U+2713 and U+1F600, which must come out as the decimal references
    // 10003 and 128512.
    const struct {
        const char* nev;
        double ar;
    } rows[] = {{"Kovács <b> & \"Társa\" 'Bt'", 1234.4}, {"Szabó ✓ 😀", 1000}};
    for (const auto& r : rows) {
        t.appendRow();
        t.setValue(QStringLiteral("nev"), QString::fromUtf8(r.nev));
        t.setValue(QStringLiteral("ar"), r.ar);
        t.setValue(QStringLiteral("megj"), QStringLiteral("rejtett"));
    }
}

// The view borrows the model, so a test declares the MemTable before the grid and the grid is
// destroyed first. setModel comes before the column calls because the view has no columns to size
// or hide until then.
void SetUpGrid(QTableView& grid, MemTable& model)
{
    grid.setModel(&model);
    // The expected percentages follow from this width: 200 of 400 is 50% and 100 of 400 is 25%.
    // They are not shares of the 300 pixels that the two shown columns fill.
    grid.resize(400, 200);
    grid.setColumnWidth(0, 200);
    grid.setColumnWidth(1, 100);
    grid.setColumnHidden(2, true);
}

// A fixed time makes the footer line comparable. Its one-digit month, minute and second show that
// each is padded with a zero, as in 2024.05.10 14:03:09.
const QDateTime kNow(QDate(2024, 5, 10), QTime(14, 3, 9));

} // namespace

class TestReportHtml : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesEscapeEveryText();
    void totals_data();
    void totals();
    void fileName_data();
    void fileName();
    void okWritesOpensAndRemembersTheFolder();
    void emailWritesWithoutOpening();
    void cancelWritesNothing();
    void unwritableFileIsReported();

private:
    std::unique_ptr<TempWorkstation> m_ws;
    // Files handed to the opener set in init(), in call order; an empty list means that nothing
    // was opened.
    QStringList m_opened;
    // One "subject|body|file" text for each call of the mail sender.
    QStringList m_mails;
};

// Qt Test runs this before every test function and every data row, so each starts with default
// settings and empty records. The temporary workstation comes first because htmlUt is built from
// its path.
void TestReportHtml::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    Workstation() = WorkstationSettings();
    // Given without a closing slash, so that the OK test can tell the remembered folder, which
    // ends in one, from this starting value.
    Workstation().htmlUt = m_ws->path() + QStringLiteral("/Html");
    m_opened.clear();
    m_mails.clear();
    SetFileOpener([this](const QString& f) {
        m_opened << f;
        return true;
    });
    SetMailSender([this](const QString& subject, const QString& body, const QString& file) {
        m_mails << subject + u'|' + body + u'|' + file;
        return 0;
    });
}

// The opener and the sender capture this object, so both are replaced with empty ones before the
// fixture goes. Qt Test calls this after a failed test too, which keeps one test's state out of
// the next.
void TestReportHtml::cleanup()
{
    SetFileOpener({});
    SetMailSender({});
    m_ws.reset();
}

void TestReportHtml::linesEscapeEveryText()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    const QVector<GridHtmlColumn> columns = GridHtmlColumns(&grid);
    QCOMPARE(columns.size(), 2);   // the hidden column is left out

    // The empty totals text asks for no totals row, so the table in the expected list ends with
    // the second data row.
    const QStringList lines = GridHtmlLines(&model, columns, QStringLiteral("Lista <1> & \"x\""),
                                            QStringLiteral("2024.05.01 - 'ma'"), QString(), kNow);
    // The whole document is compared line by line, so even the blank before the closing bracket of
    // the left-aligned heading counts. Accented letters that windows-1250 has stay as they are;
    // only the markup characters and the signs outside that code page are replaced.
    const QStringList expected{
        QStringLiteral("<!DOCTYPE html><html lang=\"hu-HU\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"),
        QStringLiteral("<title>Lista &lt;1&gt; &amp; &quot;x&quot;</title>"),
        QStringLiteral("<meta name=\"GENERATOR\" content=\"Ravio.Futár HTML export\">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<h1>Lista &lt;1&gt; &amp; &quot;x&quot;</h1>"),
        QStringLiteral("<h3>2024.05.01 - &apos;ma&apos;</h3>"),
        QStringLiteral("<div align=\"center\"><center>"),
        QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<th width=\"50%\" bgcolor=\"#C0C0C0\" >Név &amp; &lt;cím&gt;</th>"),
        QStringLiteral("<th width=\"25%\" bgcolor=\"#C0C0C0\" align=\"right\">Ár</th>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"50%\">Kovács &lt;b&gt; &amp; &quot;Társa&quot; &apos;Bt&apos;</td>"),
        QStringLiteral("<td width=\"25%\"><p align=\"right\">1 234</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"50%\">Szabó &#10003; &#128512;</td>"),
        QStringLiteral("<td width=\"25%\"><p align=\"right\">1 000</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</center></div>"),
        QStringLiteral("<p><font face=\"Verdana\" size=\"1\">Összesen 2 sor.</font></p>"),
        QStringLiteral("<p><font face=\"Verdana\" size=\"1\">2024.05.10 14:03:09</font></p>"),
        QStringLiteral("<p><font face=\"Courier New\" size=\"1\">") + QCoreApplication::applicationName()
            + QStringLiteral("</font></p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    QCOMPARE(lines, expected);
}

void TestReportHtml::totals_data()
{
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QStringList>("lastRow");
    // Only the first %1 is a place marker; the percent sign after it stays, so arg(50) gives
    // width="50%".
    const QString grey = QStringLiteral("<td width=\"%1%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" size=\"1\"><strong>");
    // 1234.4 + 1000 = 2234.4, shown as "2 234" by the column's own format. The text column gets an
    // empty cell.
    QTest::newRow("money column") << QStringLiteral("ar")
                                  << QStringList{grey.arg(50) + QStringLiteral("</strong></font></td>"),
                                                 grey.arg(25) + QStringLiteral("<p align=\"right\">2 234</strong></font></td>")};
    // Names are parted by semicolons. Neither is a field of the model, yet the totals row is still
    // written, with both of its cells empty.
    QTest::newRow("absent columns") << QStringLiteral("jegy;leadando")
                                    << QStringList{grey.arg(50) + QStringLiteral("</strong></font></td>"),
                                                   grey.arg(25) + QStringLiteral("<p align=\"right\"></strong></font></td>")};
    // An empty lastRow tells totals() that no totals row may follow the data.
    QTest::newRow("no totals") << QString() << QStringList();
}

void TestReportHtml::totals()
{
    QFETCH(QString, totals);
    QFETCH(QStringList, lastRow);
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    const QStringList lines = GridHtmlLines(&model, GridHtmlColumns(&grid), QStringLiteral("T"), QString(), totals, kNow);
    const int end = lines.indexOf(QStringLiteral("</table>"));
    if (lastRow.isEmpty()) {
        // The line before the closing table tag is the row's end tag, so end - 2 is the last cell.
        // Finding the second row's price there proves that nothing was added after the data.
        QCOMPARE(lines.at(end - 2), QStringLiteral("<td width=\"25%\"><p align=\"right\">1 000</td>"));
        return;
    }
    // A totals row takes four lines: the opening tag, one cell for each of the two shown columns,
    // and the closing tag.
    QCOMPARE(lines.mid(end - 4, 4), QStringList{QStringLiteral("<tr>")} + lastRow + QStringList{QStringLiteral("</tr>")});
}

void TestReportHtml::fileName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // Accented letters lose their accents and the blank turns into a hyphen.
    QTest::newRow("accents and blanks") << QStringLiteral("/tmp/x") << QStringLiteral("Futárok elszámolása")
                                        << QStringLiteral("/tmp/x/Futarok-elszamolasa.htm");
    // A slash already at the end of the folder is not doubled.
    QTest::newRow("trailing slash") << QStringLiteral("/tmp/x/") << QStringLiteral("Rendelések")
                                    << QStringLiteral("/tmp/x/Rendelesek.htm");
    // Slash, colon and question mark each become a hyphen, so a title cannot point into another
    // folder.
    QTest::newRow("path characters") << QStringLiteral("/tmp/x") << QStringLiteral("a/b:c?")
                                     << QStringLiteral("/tmp/x/a-b-c-.htm");
}

void TestReportHtml::fileName()
{
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(GridHtmlFileName(folder, title), expected);
    // With no folder given the file goes to the workstation's folder, while the name made from the
    // title stays the same.
    QCOMPARE(GridHtmlFileName(QString(), title), QDir(WorkstationFolder()).filePath(QFileInfo(expected).fileName()));
}

void TestReportHtml::okWritesOpensAndRemembersTheFolder()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    // The second row is made current so that the last check can notice an export that moves the
    // grid's cursor.
    grid.setCurrentIndex(model.index(1, 0));
    Tfrm_Grid2Html window(&grid, QStringLiteral("Futárok"), QString(), QStringLiteral("ar"));
    QCOMPARE(window.windowTitle(), QStringLiteral("HTML export"));
    const QString file = Workstation().htmlUt + QStringLiteral("/Futarok.htm");
    QCOMPARE(window.eFile->text(), file);
    QVERIFY(window.cbMegnyitas->isChecked());
    QTest::mouseClick(window.bOk, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as windows-1250 bytes: the first letter is one byte there and two in UTF-8, so a
    // file written in UTF-8 would fail here.
    QVERIFY(bytes.contains(ToCp1250(QStringLiteral("Összesen 2 sor."))));
    // Every line ends in CR LF, the last one too.
    QVERIFY(bytes.contains("</html>\r\n"));
    QVERIFY(bytes.contains("\r\n<body>\r\n"));
    // The "ar" given to the window as its totals reaches the file: 1234.4 + 1000 appears as 2 234.
    QVERIFY(FromCp1250(bytes).contains(QStringLiteral("<p align=\"right\">2 234</strong>")));
    QCOMPARE(m_opened, QStringList{file});
    // OK stores the folder of the written file, now with a closing slash.
    QCOMPARE(Workstation().htmlUt, m_ws->path() + QStringLiteral("/Html/"));
    QCOMPARE(grid.currentIndex().row(), 1);   // the grid stays where it was
}

void TestReportHtml::emailWritesWithoutOpening()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    Tfrm_Grid2Html window(&grid, QStringLiteral("Rendelések"), QString(), QString());
    // The window is shown here because the last check asks whether it is still visible.
    window.show();
    QTest::mouseClick(window.bEmail, Qt::LeftButton);
    const QString file = window.eFile->text();
    QVERIFY(QFile::exists(file));
    // The box starts ticked, as the OK test sees, and is clear after the E-Mail button, so the
    // file is sent but not opened.
    QVERIFY(!window.cbMegnyitas->isChecked());
    QVERIFY(m_opened.isEmpty());
    // Subject and body are the same fixed text, and the attachment is the file just written.
    QCOMPARE(m_mails, QStringList{QStringLiteral("Html küldés|Html küldés|") + file});
    QVERIFY(window.isVisible());   // the window stays open
}

void TestReportHtml::cancelWritesNothing()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    // Kept for the comparison at the end: a cancelled window must not change the remembered
    // folder.
    const QString before = Workstation().htmlUt;
    Tfrm_Grid2Html window(&grid, QStringLiteral("Futárok"), QString(), QString());
    QTest::mouseClick(window.bMegsem, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(window.eFile->text()));
    QCOMPARE(Workstation().htmlUt, before);
    QVERIFY(m_opened.isEmpty());
}

void TestReportHtml::unwritableFileIsReported()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    SetUpGrid(grid, model);
    // A folder in the way of the file name: the file cannot be created.
    const QString blocked = m_ws->path() + QStringLiteral("/foglalt.htm");
    QVERIFY(QDir().mkpath(blocked));
    const QString before = Workstation().htmlUt;
    // Created before the click so that the error message is recorded and can be counted.
    PromptRecorder prompts;
    Tfrm_Grid2Html window(&grid, QStringLiteral("Futárok"), QString(), QString());
    window.eFile->setText(blocked);
    window.show();
    QTest::mouseClick(window.bOk, Qt::LeftButton);
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(!prompts.errors().first().isEmpty());
    // After a failed write the window stays open with the name still in it, the folder is not
    // remembered and no file is opened.
    QVERIFY(window.isVisible());
    QCOMPARE(Workstation().htmlUt, before);
    QVERIFY(m_opened.isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, as the last line does.
RAVIO_TEST_MAIN(TestReportHtml)
#include "tst_report_html.moc"
