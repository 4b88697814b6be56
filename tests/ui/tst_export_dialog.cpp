// The export window: delimited text, XML, Excel workbook and clipboard read
// back to the values they were made of, the options of the window, stopping,
// and failed writes.

#include "core/desktop.h"
#include "core/mem_table.h"
#include "core/workstation.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/export_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Values that break naive exports: qualifiers, every separator, backslashes
// (also one followed by "n"), line breaks of three kinds, accents.
const QStringList kNames = {
    QStringLiteral("Kovács \"Kis\" Péter"),
    QStringLiteral("O'Hara; Bt, | kft\tx"),
    QStringLiteral("C:\\temp\\new \\n nem sortörés"),
    QStringLiteral("első sor\r\nmásodik sor\nharmadik\rvége"),
    QString(),
};
// Belongs to kNames by index, so both lists need the same length. The last entry is null in both,
// which makes the fifth record empty apart from its binary field.
const QList<QVariant> kPrices = {1234.5, -0.25, 0.0, 7.0, QVariant()};

// nev, ar, kep: a text, a number and a binary field.
void FillModel(MemTable& t)
{
    t.addField(QStringLiteral("nev"), QMetaType::QString);
    t.addField(QStringLiteral("ar"), QMetaType::Double);
    t.addField(QStringLiteral("kep"), QMetaType::QByteArray);
    for (int r = 0; r < kNames.size(); ++r) {
        t.appendRow();
        // A null text is stored as a null value and not as an empty string, because the XML test
        // tells the two apart.
        t.setValue(QStringLiteral("nev"), kNames.at(r).isNull() ? QVariant() : QVariant(kNames.at(r)));
        t.setValue(QStringLiteral("ar"), kPrices.at(r));
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end.
        t.setValue(QStringLiteral("kep"), QByteArray("\x00\x01\xff", 3));
    }
}

// Every kind of line break reads back as one "\n".
QString OneLineBreak(const QString& text)
{
    QString s = text;
    // The pair has to be replaced first. If single carriage returns went first, "a\r\nb" would
    // become "a\n\nb", two breaks instead of one.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// A spreadsheet's reading of one line: a field that starts with the qualifier
// runs to the closing one, a doubled qualifier inside standing for one.
QStringList SplitLine(const QString& line, QChar separator, QChar qualifier)
{
    // For example "a""b";c with a double quote and a semicolon gives a"b and c. An empty line
    // gives one empty field, so the result is never empty.
    QStringList fields;
    int i = 0;
    const int n = line.size();
    while (true) {
        QString field;
        if (i < n && line.at(i) == qualifier) {
            ++i;
            while (i < n) {
                if (line.at(i) == qualifier) {
                    // Two qualifiers in a row stand for one character of the text; a single one
                    // ends the quoted part.
                    if (i + 1 < n && line.at(i + 1) == qualifier) {
                        field += qualifier;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
        }
        // Takes a field without a qualifier, and also whatever follows a closing one, up to the
        // separator.
        while (i < n && line.at(i) != separator)
            field += line.at(i++);
        fields << field;
        // The check comes before the separator is skipped. For "a;" the loop therefore runs once
        // more and adds an empty last field, which the header check relies on.
        if (i >= n)
            break;
        ++i;   // the separator
    }
    return fields;
}

// "\\" back to "\" and "\n" back to a line break.
QString Unescape(const QString& text)
{
    // Works in one pass from left to right. An escaped backslash followed by the letter n must
    // come back as those two characters, whereas two separate replacements could take its second
    // half for a line break.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is copied as it is.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QByteArray ReadFile(const QString& name)
{
    QFile f(name);
    // A file that cannot be opened reads as empty, so callers compare the content or check its
    // beginning.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One member of a zip archive, through unzip or Python's zipfile.
QByteArray ZipMember(const QString& archive, const QString& member, QString* tool)
{
    // Three outcomes can be told apart: with no program found the result and *tool are both empty,
    // with a failed run only the result is empty, and otherwise the member's bytes are returned.
    QProcess p;
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        p.start(unzip, {QStringLiteral("-p"), archive, member});
    } else {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return QByteArray();
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import sys,zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                         archive, member});
    }
    // Set before the outcome is known, so that a filled name means "a tool exists" even when the
    // extraction fails. Callers skip the test only when it is empty.
    if (tool)
        *tool = p.program();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// The texts of the shared strings table, Excel's "_xHHHH_" escapes decoded.
QStringList SharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inItem) {
            // Appends because one entry may hold its text in several pieces. The call also
            // consumes the closing tag of the piece, so the loop goes on behind it.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inItem = false;
            static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
            QString decoded;
            int last = 0;
            // Copies the text between the matches and turns each escape into its character:
            // "a_x000D_b" becomes "a", character 13 and "b". Without a match last stays 0 and the
            // whole text is taken below.
            for (auto it = escape.globalMatch(current); it.hasNext();) {
                const auto m = it.next();
                decoded += current.mid(last, m.capturedStart() - last) + QChar(m.captured(1).toUShort(nullptr, 16));
                last = m.capturedEnd();
            }
            out << decoded + current.mid(last);
        }
    }
    return out;
}

// A model that presses a button of the window while the given row is read:
// the user's click arriving in the middle of an export.
class ClickingModel : public MemTable {
public:
    // Not owned. Null means nothing will be pressed, either because no test has armed the model or
    // because the click has already happened.
    QAbstractButton* button = nullptr;
    int row = -1;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (button && index.row() == row) {
            QAbstractButton* b = button;
            // Disarmed before the click, as the click may lead to further reads of the same row
            // and would otherwise repeat itself. data() is const, hence the cast.
            const_cast<ClickingModel*>(this)->button = nullptr;
            b->click();
        }
        return MemTable::data(index, role);
    }
};

} // namespace

// Needs no database: the models live in memory. Most tests fill one with FillModel, export it and
// parse the output with the helpers above, so they compare values and not just bytes.
class TestExportDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valueText_data();
    void valueText();
    void qualify_data();
    void qualify();
    void delimitedReadsBack_data();
    void delimitedReadsBack();
    void headerNamesAndNoHeader();
    void noCheckedFieldsWriteEmptyLines();
    void xmlReadsBack();
    void workbookHoldsValues_data();
    void workbookHoldsValues();
    void clipboard();
    void stopAfterCurrentRecord();
    void stopButtonDuringExport_data();
    void stopButtonDuringExport();
    void writeErrorIsReported_data();
    void writeErrorIsReported();
    void fileChooserAndOpening();
    void gridOffersVisibleColumns();

private:
    // Gives each test its own folder for the exported files, as it is created in init and deleted
    // in cleanup.
    TempWorkstation* m_ws = nullptr;
    PromptRecorder* m_prompts = nullptr;
};

void TestExportDialog::init()
{
    m_ws = new TempWorkstation;
    m_prompts = new PromptRecorder;
}

void TestExportDialog::cleanup()
{
    // These three hooks are global, and the tests install lambdas that refer to their own local
    // variables. Left in place, a later export would call into variables that no longer exist.
    SetExportFileChooser({});
    SetExportFileOpener({});
    SetClipboardWriter({});
    delete m_prompts;
    m_prompts = nullptr;
    delete m_ws;
    m_ws = nullptr;
}

void TestExportDialog::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("expected");
    // The kinds travel through the table as int and are cast back in valueText, so the enum itself
    // need not be a column type.
    const int text = int(ExportFieldKind::Text), memo = int(ExportFieldKind::Memo), blob = int(ExportFieldKind::Blob);
    // The text C:\a\n holds a backslash and the letter n, not a line break. Doubling keeps it
    // distinct from the \n that is written for a real break.
    QTest::newRow("backslashes doubled") << QVariant(QStringLiteral("C:\\a\\n")) << text << true << QStringLiteral("C:\\\\a\\\\n");
    QTest::newRow("CR LF is one break") << QVariant(QStringLiteral("a\r\nb")) << text << true << QStringLiteral("a\\nb");
    QTest::newRow("LF alone is a break") << QVariant(QStringLiteral("a\nb\n")) << text << true << QStringLiteral("a\\nb\\n");
    QTest::newRow("CR alone is a break") << QVariant(QStringLiteral("a\rb")) << text << true << QStringLiteral("a\\nb");
    QTest::newRow("text keeps separator") << QVariant(QStringLiteral("a;b")) << text << true << QStringLiteral("a;b");
    // In a memo the separator itself is replaced by a comma, so this row depends on the semicolon
    // being the default separator.
    QTest::newRow("memo separator to comma") << QVariant(QStringLiteral("a;b\r\nc")) << memo << true << QStringLiteral("a,b\\nc");
    QTest::newRow("memo without multi-line") << QVariant(QStringLiteral("a")) << memo << false << QStringLiteral("BLOB");
    QTest::newRow("blob") << QVariant(QByteArray("xy")) << blob << true << QStringLiteral("BLOB");
    // The type of the value decides before the kind of the column does.
    QTest::newRow("binary value in a text column") << QVariant(QByteArray("xy")) << text << true << QStringLiteral("BLOB");
    QTest::newRow("null") << QVariant() << text << true << QString();
    QTest::newRow("number") << QVariant(1234.5) << text << true << QStringLiteral("1234.5");
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(7, 5, 9))) << text << true
                               << QStringLiteral("2026-03-01 07:05:09");
}

void TestExportDialog::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(bool, multiLine);
    QFETCH(QString, expected);
    ExportOptions o;
    // The other options keep their defaults, and the expected texts of the table count on that.
    o.multiLine = multiLine;
    QCOMPARE(ExportValueText(value, ExportFieldKind(kind), o), expected);
}

void TestExportDialog::qualify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("qualifier");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double quote doubled") << QStringLiteral("a\"b") << QChar(u'"') << QChar(u';') << QStringLiteral("\"a\"\"b\"");
    QTest::newRow("apostrophe doubled") << QStringLiteral("O'Hara") << QChar(u'\'') << QChar(u';') << QStringLiteral("'O''Hara'");
    QTest::newRow("apostrophe leaves quotes") << QStringLiteral("a\"b") << QChar(u'\'') << QChar(u';') << QStringLiteral("'a\"b'");
    // A null QChar stands for "no qualifier".
    QTest::newRow("none plain") << QStringLiteral("abc") << QChar() << QChar(u';') << QStringLiteral("abc");
    QTest::newRow("none empty") << QString() << QChar() << QChar(u';') << QString();
    // Without a qualifier, a text that contains the separator is still put in double quotes, as it
    // would otherwise fall apart into two fields.
    QTest::newRow("none with separator") << QStringLiteral("a;b") << QChar() << QChar(u';') << QStringLiteral("\"a;b\"");
    // A double quote in the text has the same effect, even though the separator does not occur: 5"
    // pizza is wrapped and its quote doubled.
    QTest::newRow("none with quote") << QStringLiteral("5\" pizza") << QChar() << QChar(u',') << QStringLiteral("\"5\"\" pizza\"");
    // Only the separator in use counts, so a semicolon needs no quoting when fields are separated
    // by a pipe.
    QTest::newRow("none other separator") << QStringLiteral("a;b") << QChar() << QChar(u'|') << QStringLiteral("a;b");
}

void TestExportDialog::qualify()
{
    QFETCH(QString, text);
    QFETCH(QChar, qualifier);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    ExportOptions o;
    o.qualifier = qualifier;
    o.separator = separator;
    QCOMPARE(QualifyExportText(text, o), expected);
}

void TestExportDialog::delimitedReadsBack_data()
{
    // Buttons by position: separators ; tab , |  and qualifiers " ' none.
    QTest::addColumn<int>("separatorButton");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("qualifierButton");
    QTest::addColumn<QChar>("qualifier");   // as a reader sees it: none reads as '"'
    QTest::newRow("semicolon, double quote") << 0 << QChar(u';') << 0 << QChar(u'"');
    QTest::newRow("tab, apostrophe") << 1 << QChar(u'\t') << 1 << QChar(u'\'');
    // With no qualifier chosen, fields that need it are wrapped in double quotes, so the reader
    // has to look for that character.
    QTest::newRow("comma, none") << 2 << QChar(u',') << 2 << QChar(u'"');
    QTest::newRow("pipe, none") << 3 << QChar(u'|') << 2 << QChar(u'"');
    QTest::newRow("semicolon, none") << 0 << QChar(u';') << 2 << QChar(u'"');
}

void TestExportDialog::delimitedReadsBack()
{
    QFETCH(int, separatorButton);
    QFETCH(QChar, separator);
    QFETCH(int, qualifierButton);
    QFETCH(QChar, qualifier);
    MemTable model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    // The state of a newly opened window: semicolon, no qualifier, multi-line texts written out.
    QVERIFY(w.rbPontosvesszo->isChecked());
    QVERIFY(w.rbSemmi->isChecked());
    QVERIFY(w.cbTobbsoros->isChecked());
    // The order must match the button numbers used in delimitedReadsBack_data.
    const QList<QRadioButton*> separators{w.rbPontosvesszo, w.rbTabulator, w.rbVesszo, w.rbCso};
    const QList<QRadioButton*> qualifiers{w.rbIdezojel, w.rbAposztrof, w.rbSemmi};
    separators.at(separatorButton)->setChecked(true);
    qualifiers.at(qualifierButton)->setChecked(true);
    const QString file = m_ws->file(QStringLiteral("export.csv"));
    w.eFile->setText(file);
    w.bExport->click();

    QCOMPARE(m_prompts->errors(), QStringList());
    QCOMPARE(m_prompts->texts(), QStringList{file + QStringLiteral(" file kész.")});
    const QByteArray bytes = ReadFile(file);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Skips the three bytes of the byte order mark. The last line break is cut off next, or the
    // split would return an extra empty line.
    QString text = QString::fromUtf8(bytes.mid(3));
    text.chop(2);
    // Splitting at each CR LF is possible because breaks inside values are written as a backslash
    // and an n. Each record therefore takes one line: one header and five records make six.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1 + kNames.size());
    // The header keeps its trailing separator: one empty field more.
    QCOMPARE(SplitLine(lines.at(0), separator, qualifier), (QStringList{"nev", "ar", "kep", ""}));
    for (int r = 0; r < kNames.size(); ++r) {
        const QStringList fields = SplitLine(lines.at(r + 1), separator, qualifier);
        QCOMPARE(fields.size(), 3);
        // Undoes the escaping and compares with line breaks unified, since the three kinds are
        // written alike and cannot be told apart any more. A null name reads back as an empty
        // text.
        QCOMPARE(Unescape(fields.at(0)), OneLineBreak(kNames.at(r)));
        QCOMPARE(fields.at(1), kPrices.at(r).isNull() ? QString() : QString::number(kPrices.at(r).toDouble()));
        QCOMPARE(fields.at(2), QStringLiteral("BLOB"));
    }
}

void TestExportDialog::headerNamesAndNoHeader()
{
    MemTable model;
    FillModel(model);
    ExportColumn c;
    c.column = 0;
    c.name = QStringLiteral("nev");
    c.label = QStringLiteral("Név");
    ExportOptions o;
    o.qualifier = QLatin1Char('"');
    // Even a single column is followed by the separator in the header. The label is used until
    // originalNames asks for the field's own name.
    QCOMPARE(BuildExportLines(&model, {c}, o).constFirst(), QStringLiteral("\"Név\";"));
    o.originalNames = true;
    QCOMPARE(BuildExportLines(&model, {c}, o).constFirst(), QStringLiteral("\"nev\";"));
    o.withHeader = false;
    const QStringList lines = BuildExportLines(&model, {c}, o);
    // Without the header there is exactly one line per record.
    QCOMPARE(lines.size(), kNames.size());
    // Unlike the header, a record ends without a separator.
    QCOMPARE(lines.constFirst(), QStringLiteral("\"Kovács \"\"Kis\"\" Péter\""));
}

void TestExportDialog::noCheckedFieldsWriteEmptyLines()
{
    MemTable model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    QCOMPARE(w.lbMezok->count(), 3);
    w.bEgyikSem->click();
    QVERIFY(w.checkedColumns().isEmpty());
    const QString file = m_ws->file(QStringLiteral("ures.txt"));
    w.eFile->setText(file);
    w.bExport->click();
    // Records are not dropped when no field is chosen: three bytes of mark and six line breaks,
    // one for the header and one for each of the five records.
    QCOMPARE(ReadFile(file), QByteArray("\xEF\xBB\xBF") + QByteArray("\r\n").repeated(1 + kNames.size()));
    w.bOsszes->click();
    QCOMPARE(w.checkedColumns().size(), 3);
}

void TestExportDialog::xmlReadsBack()
{
    MemTable model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    // Leaves out the binary field, so each row has to come back with exactly two values.
    w.lbMezok->item(2)->setCheckState(Qt::Unchecked);
    // The extension in capitals checks that the format is chosen regardless of case.
    const QString file = m_ws->file(QStringLiteral("export.XML"));
    w.eFile->setText(file);
    w.bExport->click();
    QCOMPARE(m_prompts->texts(), QStringList{file + QStringLiteral(" file kész.")});

    const QByteArray bytes = ReadFile(file);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QXmlStreamReader r(bytes);
    QStringList fieldNames;
    QList<QHash<QString, QVariant>> rows;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("field")) {
            fieldNames << r.attributes().value(QStringLiteral("name")).toString();
        } else if (r.name() == QLatin1String("row")) {
            rows.append(QHash<QString, QVariant>());
        } else if (r.name() == QLatin1String("value")) {
            // The attributes have to be read before readElementText, which moves the reader on to
            // the end of the element.
            const QString field = r.attributes().value(QStringLiteral("field")).toString();
            const bool null = r.attributes().value(QStringLiteral("null")) == QLatin1String("1");
            const QString text = r.readElementText();
            rows.last().insert(field, null ? QVariant() : QVariant(text));
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(fieldNames, (QStringList{"nev", "ar"}));
    QCOMPARE(rows.size(), kNames.size());
    for (int i = 0; i < kNames.size(); ++i) {
        // Null fields are written as well, marked with null="1", so the last record also has two
        // entries.
        QCOMPARE(rows.at(i).size(), 2);
        // XML keeps the text exactly, carriage returns included.
        QCOMPARE(rows.at(i).value(QStringLiteral("nev")).toString(), kNames.at(i));
        QCOMPARE(rows.at(i).value(QStringLiteral("nev")).isNull(), kNames.at(i).isNull());
        QCOMPARE(rows.at(i).value(QStringLiteral("ar")).isNull(), kPrices.at(i).isNull());
        if (!kPrices.at(i).isNull())
            QCOMPARE(rows.at(i).value(QStringLiteral("ar")).toString().toDouble(), kPrices.at(i).toDouble());
    }
}

void TestExportDialog::workbookHoldsValues_data()
{
    QTest::addColumn<QString>("fileName");
    // The old extension gets the same zip-based workbook, which the "PK" check below confirms for
    // both names.
    QTest::newRow("old name") << "export.xls";
    QTest::newRow("new name") << "export.XLSX";
}

void TestExportDialog::workbookHoldsValues()
{
    QFETCH(QString, fileName);
    MemTable model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    // Makes the header cells carry the field names, which are then looked for among the shared
    // strings.
    w.cbEredetiNevek->setChecked(true);
    const QString file = m_ws->file(fileName);
    w.eFile->setText(file);
    w.bExport->click();
    QCOMPARE(m_prompts->texts(), QStringList{file + QStringLiteral(" file kész.")});
    QVERIFY(ReadFile(file).startsWith("PK"));
    QCOMPARE(QDir(m_ws->path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});   // no temporary left

    QString tool;
    const QByteArray strings = ZipMember(file, QStringLiteral("xl/sharedStrings.xml"), &tool);
    // An empty name means that nothing on this machine can unpack the workbook. When a tool exists
    // but fails, the check after this one reports it.
    if (tool.isEmpty())
        QSKIP("neither unzip nor python3 is available");
    const QByteArray sheet = ZipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"), &tool);
    QVERIFY(!strings.isEmpty() && !sheet.isEmpty());
    const QStringList shared = SharedStrings(strings);
    for (const QString& name : kNames)
        if (!name.isEmpty())
            QVERIFY2(shared.contains(name), qPrintable(name));   // in a cell the text stays as it is
    // The three header names, and the word that stands in place of binary content.
    for (const char* text : {"nev", "ar", "kep", "BLOB"})
        QVERIFY2(shared.contains(QLatin1String(text)), text);
    QVERIFY(!shared.contains(QString()));   // null and empty cells are left empty
    // Numbers are numbers, not texts.
    QVERIFY(sheet.contains("<v>1234.5</v>"));
    QVERIFY(sheet.contains("<v>-0.25</v>"));
}

void TestExportDialog::clipboard()
{
    // A starting text that no export produces, so a writer that is never called is noticed.
    QString copied = QStringLiteral("untouched");
    SetClipboardWriter([&](const QString& text) { copied = text; });
    MemTable model;
    FillModel(model);
    // The last argument sends the output to the clipboard straight away: no window opens and no
    // message appears.
    ExportDataset(&model, QString(), true);
    QVERIFY(m_prompts->entries().isEmpty());
    QVERIFY(copied.endsWith(QLatin1Char('\n')));
    QStringList lines = copied.split(QLatin1Char('\n'));
    // The text ends with a line break, so the split leaves one empty piece that is not a record.
    lines.removeLast();
    QCOMPARE(lines.size(), 1 + kNames.size());
    QCOMPARE(lines.at(0), QStringLiteral("nev\tar\tkep\t"));
    for (int r = 0; r < kNames.size(); ++r) {
        const QStringList fields = SplitLine(lines.at(r + 1), QLatin1Char('\t'), QLatin1Char('"'));
        QCOMPARE(fields.size(), 3);
        QCOMPARE(Unescape(fields.at(0)), OneLineBreak(kNames.at(r)));
    }

    // The window's button takes the chosen qualifier and fields, always with tabs.
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    w.rbAposztrof->setChecked(true);
    w.rbCso->setChecked(true);
    w.cbNincsFejlec->setChecked(true);
    w.lbMezok->item(1)->setCheckState(Qt::Unchecked);
    w.lbMezok->item(2)->setCheckState(Qt::Unchecked);
    w.bVagolap->click();
    // With the header switched off, index 1 is the second record. Its tab stays inside the
    // apostrophes, its own apostrophe is doubled, and the pipe selected above has no influence.
    QCOMPARE(copied.section(QLatin1Char('\n'), 1, 1), QStringLiteral("'O''Hara; Bt, | kft\tx'"));
}

void TestExportDialog::stopAfterCurrentRecord()
{
    MemTable model;
    FillModel(model);
    const QVector<ExportColumn> columns = ExportColumns(&model);
    bool stop = false;
    QList<int> seen;
    // The callback raises the flag while row 1 is being processed. That row is still completed and
    // row 2 is never begun, so the result is the header and two records.
    const QStringList lines = BuildExportLines(&model, columns, ExportOptions(), &stop, [&](int row) {
        seen << row;
        if (row == 1)
            stop = true;
    });
    QCOMPARE(seen, (QList<int>{0, 1}));
    QCOMPARE(lines.size(), 1 + 2);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("\"O'Hara; Bt, | kft\tx\";")));
}

void TestExportDialog::stopButtonDuringExport_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("delimited") << "stop.csv";
    QTest::newRow("xml") << "stop.xml";
    QTest::newRow("workbook") << "stop.xlsx";
}

void TestExportDialog::stopButtonDuringExport()
{
    QFETCH(QString, fileName);
    ClickingModel model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    // Can be set only after the window exists, since the button belongs to it. Until then the
    // model behaves like an ordinary one.
    model.button = w.bMegallit;
    // The second record: the click arrives while it is being read, so two records are expected in
    // the file.
    model.row = 1;
    const QString file = m_ws->file(fileName);
    w.eFile->setText(file);
    w.bExport->click();
    // What was written stays and is reported as done.
    QCOMPARE(m_prompts->texts(), QStringList{file + QStringLiteral(" file kész.")});
    // After a stopped export the window has to be ready for another one: export enabled again,
    // stop disabled.
    QVERIFY(!w.exporting());
    QVERIFY(w.bExport->isEnabled());
    QVERIFY(!w.bMegallit->isEnabled());
    const QByteArray bytes = ReadFile(file);
    switch (ExportFormatOfFile(file)) {
    case ExportFormat::Delimited:
        // Each format counts differently: lines include the header here, XML rows do not, and
        // sheet rows do again.
        QCOMPARE(bytes.count("\r\n"), 1 + 2);
        break;
    case ExportFormat::Xml:
        QCOMPARE(bytes.count("<row>"), 2);
        break;
    case ExportFormat::Excel: {
        QString tool;
        const QByteArray sheet = ZipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"), &tool);
        if (tool.isEmpty())
            QSKIP("neither unzip nor python3 is available");
        QCOMPARE(sheet.count("<row "), 1 + 2);
        break;
    }
    }
}

void TestExportDialog::writeErrorIsReported_data()
{
    QTest::addColumn<QString>("fileName");
    // Neither folder of this path exists, so each format fails when it tries to write its file.
    QTest::newRow("delimited") << "nincs/mappa/export.csv";
    QTest::newRow("xml") << "nincs/mappa/export.xml";
    QTest::newRow("workbook") << "nincs/mappa/export.xls";
}

void TestExportDialog::writeErrorIsReported()
{
    QFETCH(QString, fileName);
    bool opened = false;
    // The assignment also returns true, so the opener would report success if it were called.
    SetExportFileOpener([&](const QString&) { return opened = true; });
    MemTable model;
    FillModel(model);
    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    // Opening is requested on purpose, to show that a failed export does not open anything.
    w.cbMegnyitas->setChecked(true);
    w.eFile->setText(m_ws->file(fileName));
    w.bExport->click();
    QCOMPARE(m_prompts->errors().size(), 1);
    // Only the beginning is fixed, since the reason that follows may differ between formats and
    // systems.
    QVERIFY2(m_prompts->errors().constFirst().startsWith(QStringLiteral("Hiba: ")), qPrintable(m_prompts->errors().constFirst()));
    QCOMPARE(m_prompts->entries().size(), 1);   // no "kész"
    QVERIFY(!opened);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.bExport->isEnabled());
    // The export must not create missing folders on its own.
    QVERIFY(!QFileInfo::exists(m_ws->file(QStringLiteral("nincs"))));
}

void TestExportDialog::fileChooserAndOpening()
{
    MemTable model;
    FillModel(model);
    QStringList asked;
    QString answer;
    // Each call adds two entries, the current name and the filter list, so a size of 2 below means
    // one question. answer is captured by reference and can be changed later without installing a
    // new chooser; while empty it stands for a cancelled dialog.
    SetExportFileChooser([&](QWidget*, const QString& current, const QString& filters) {
        asked << current << filters;
        return answer;
    });
    QStringList opened;
    SetExportFileOpener([&](const QString& file) {
        opened << file;
        return true;
    });

    Tfrm_Hatarolt w(&model, std::nullopt, QString());
    QCOMPARE(w.eFile->text(), QDir(DocumentsFolder()).filePath(QStringLiteral("File001.csv")));

    // An empty name asks first; a cancelled dialog exports nothing.
    w.eFile->clear();
    w.bExport->click();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1), QStringLiteral("Excel munkalap (*.xls);;CSV állományok (*.csv);;Text állományok (*.txt);;"
                                         "XML (*.xml);;Minden állomány (*.*)"));
    QVERIFY(m_prompts->entries().isEmpty());

    answer = m_ws->file(QStringLiteral("valasztott.csv"));
    w.cbMegnyitas->setChecked(true);
    w.bExport->click();
    // The chosen name is put into the field, and the file, the message and the opener all use that
    // same path.
    QCOMPARE(w.eFile->text(), answer);
    QVERIFY(QFileInfo::exists(answer));
    QCOMPARE(m_prompts->texts(), QStringList{answer + QStringLiteral(" file kész.")});
    QCOMPARE(opened, QStringList{answer});
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // A bare file name passed to the window is placed in the documents folder, like the default
    // name above.
    Tfrm_Hatarolt named(&model, std::nullopt, QStringLiteral("Rendelesek.txt"));
    QCOMPARE(named.eFile->text(), QDir(DocumentsFolder()).filePath(QStringLiteral("Rendelesek.txt")));
}

void TestExportDialog::gridOffersVisibleColumns()
{
    MemTable model;
    FillModel(model);
    QTableView grid;
    grid.setModel(&model);
    // Hiding removes ar from the offer, and moving section 2 to the front puts kep before nev. The
    // window has to follow the grid as displayed, not the column order of the model.
    grid.setColumnHidden(1, true);
    grid.horizontalHeader()->moveSection(2, 0);   // shown as kep, nev

    QStringList offered;
    bool found = false;
    // Has to be scheduled before ExportDataset, which blocks in the modal window. Rejecting it
    // there ends the call without an export.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<Tfrm_Hatarolt*>(QApplication::activeModalWidget());
        if (!w)
            return;
        found = true;
        for (int i = 0; i < w->lbMezok->count(); ++i)
            offered << w->lbMezok->item(i)->text();
        w->reject();
    });
    // Whatever happens above, the modal loop must end.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    ExportDataset(&grid, m_ws->file(QStringLiteral("racs.csv")));
    // Without this check, a window that never opened would show up only as an empty list.
    QVERIFY(found);
    QCOMPARE(offered, (QStringList{"kep", "nev"}));
}

// As Q_OBJECT is used in a .cpp file, the generated moc code is included right after this line.
RAVIO_TEST_MAIN(TestExportDialog)
#include "tst_export_dialog.moc"
