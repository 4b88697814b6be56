/*
 * Runs stored SELECT statements and turns their rows into delimited text. ReadExportDefinition
 * loads a csvexp row, BuildExportText checks and runs its statement, and RunExport puts the text
 * on the clipboard or into a file, which RunFtpExport then uploads. The list window at the end
 * starts these steps from its commands and opens the editor for its rows. ExportFieldNames uses
 * the same check and the same read-only transaction to give the editor its column names. Neither
 * of the two can run while a transaction is open on the connection.
 */
#include "platforms/export_editor.h"
#include "platforms/exports.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "platforms/ftp_upload.h"
#include "ui/common_texts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

QString ExportErrorText(const QString& text)
{
    return QStringLiteral("Hiba: ") + text;
}

// A value as the export writes it; a decimal column keeps its scale.
QString ExportValueText(const QVariant& v, const QSqlField& field)
{
    // NULL becomes empty text, which ExportField still puts between qualifiers, so in the file it
    // looks the same as an empty string.
    if (v.isNull())
        return QString();
    // With a scale of 2, the number 12.5 is written as "12.50". A scale of 0, or of 31 and above,
    // is not used, and the number goes to SqlNumber below.
    const int scale = field.precision();
    if ((v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) && scale > 0 && scale < 31)
        return QString::number(v.toDouble(), 'f', scale);
    // Dates and times have fixed patterns, so the output does not depend on the regional settings
    // of the workstation: 5 March 2024 is always "2024.03.05".
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: return SqlNumber(v.toDouble());
    default: return v.toString();
    }
}

// Memo and binary columns (TEXT and BLOB of every size).
bool IsMemoColumn(const QSqlField& f)
{
    // Either test is enough: a column delivered as a byte array counts whatever its type number
    // is.
    const int t = f.typeID();
    return f.metaType().id() == QMetaType::QByteArray || t == 249 || t == 250 || t == 251 || t == 252;
}

// The read-only transaction of a stored statement: rolled back whatever
// happened, so nothing the statement could have touched stays.
class ReadOnlyRun {
public:
    // START TRANSACTION would silently commit a transaction that is already open, so that case is
    // refused first. When the constructor throws, the destructor does not run, and so the caller's
    // open transaction is not rolled back either.
    ReadOnlyRun()
    {
        if (QueryInt(QStringLiteral("SELECT @@in_transaction;"), 0) != 0)
            throw std::runtime_error("Az export nem futhat egy nyitott tranzakción belül.");
        ExecSql(QStringLiteral("START TRANSACTION READ ONLY;"));
    }
    // Runs also while an exception from the statement is on its way up; a second exception leaving
    // the destructor then would end the program, so errors are swallowed here.
    ~ReadOnlyRun()
    {
        try {
            ExecSql(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // a lost connection ends the transaction by itself
        }
    }
    // A copy would send a second ROLLBACK when it is destroyed.
    ReadOnlyRun(const ReadOnlyRun&) = delete;
    ReadOnlyRun& operator=(const ReadOnlyRun&) = delete;
};

// Throws the stored exception again so that its type can be sorted out in one place. The pointer
// must hold an exception, as it does when it is taken inside a catch block.
QString ExceptionText(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const DbError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("ismeretlen hiba");
    }
}

} // namespace

// If there is no such row, the definition comes back with its default values; run detects this by
// a negative id.
ExportDefinition ReadExportDefinition(int id)
{
    ExportDefinition d;
    QSqlQuery q = RunBound(QStringLiteral("SELECT csvexp, csvexp_nev, szoveg_sql, file_local, hatarolo, szovegjelolo, "
                                          "kodlap, ftp_kell, host_ftp, file_ftp, ftp_user, ftp_jelszo "
                                          "FROM csvexp WHERE csvexp = ?"),
                           {id});
    if (q.next()) {
        d.id = q.value(0).toInt();
        d.name = q.value(1).toString();
        d.sql = q.value(2).toString();
        d.fileLocal = q.value(3).toString();
        d.hatarolo = q.value(4).toInt();
        d.szovegjelolo = q.value(5).toInt();
        d.kodlap = q.value(6).toString();
        // The flag is set by exactly "I", the letter the editor writes for a ticked box.
        d.ftpKell = q.value(7).toString() == QLatin1String("I");
        d.hostFtp = q.value(8).toString();
        d.fileFtp = q.value(9).toString();
        d.ftpUser = q.value(10).toString();
        d.ftpJelszo = q.value(11).toString();
    }
    DrainResults(q);
    return d;
}

// The numbers are the button positions of the editor's separator group. 0 and unknown numbers give
// the semicolon.
QString ExportSeparator(int hatarolo)
{
    switch (hatarolo) {
    case 1: return QStringLiteral("\t");
    case 2: return QStringLiteral(",");
    case 3: return QStringLiteral("|");
    default: return QStringLiteral(";");
    }
}

// The numbers are the button positions of the editor's qualifier group. For 2 the empty result
// makes ExportField leave values unquoted.
QString ExportQualifier(int szovegjelolo)
{
    switch (szovegjelolo) {
    case 1: return QStringLiteral("'");
    case 2: return QString();
    default: return QStringLiteral("\"");
    }
}

// Doubles each qualifier inside the value before wrapping it: with the double quote, 5" cső
// becomes "5"" cső". Without a qualifier the value is returned unchanged.
QString ExportField(const QString& value, const QString& qualifier)
{
    if (qualifier.isEmpty())
        return value;
    QString v = value;
    v.replace(qualifier, qualifier + qualifier);
    return qualifier + v + qualifier;
}

// The name is compared without regard to case or surrounding blanks. An empty or unknown name
// falls back to windows-1250.
QByteArray EncodeExportText(const QString& text, const QString& kodlap)
{
    const QString cp = kodlap.trimmed().toLower();
    if (cp == QLatin1String("utf-8") || cp == QLatin1String("utf8"))
        return text.toUtf8();
    return ToCp1250(text);
}

// A relative name is placed in the workstation folder, so "lista.csv" does not depend on the
// current directory. An empty name stays empty, which RunExport reports as a missing target.
QString ExportFilePath(const QString& fileLocal)
{
    const QString name = fileLocal.trimmed();
    if (name.isEmpty() || QFileInfo(name).isAbsolute())
        return name;
    return QDir(WorkstationFolder()).filePath(name);
}

// Returns an empty string when the statement may run, otherwise the message for the user. It first
// builds a copy without quoted texts and comments and then tests only that copy, so the semicolon
// in SELECT 'a;b' is not taken for the end of a statement, while SELECT 1; SELECT 2 is refused.
QString ExportSqlRefusal(const QString& sql)
{
    // The statement's code with every quoted text, quoted name and comment
    // replaced by a blank.
    QString code;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // At the last character this is a null character, so the tests for two-character marks
        // fail there without reading past the end.
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                const QChar d = sql.at(j);
                // A backslash hides the character after it, so the quote in 'it\'s' does not end
                // the text. Names in backticks have no such escape. If the jump passes the end of
                // the statement, the loop stops and the quote counts as unclosed.
                if (d == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (d == c) {
                    // A doubled quote stands for one quote inside the text, as in 'it''s', so
                    // scanning goes on after the pair.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed)
                return QStringLiteral("Az export lekérdezése hibás: lezáratlan idézőjel.");
            // The blank keeps the words on both sides apart; without it they could join into one
            // word and escape the tests below.
            code += QLatin1Char(' ');
            i = j + 1;
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && next == QLatin1Char('-')
                                             && (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            // Skips to the end of the line and leaves the line break to the next round. Two
            // hyphens count as a comment only before white space or at the end, so 5--3 remains
            // code.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // MariaDB runs the text of /*! … */ and /*M! … */ as code
            const QStringView rest = QStringView(sql).mid(i + 2);
            // Blanking such a comment would hide from the tests below text that the server does
            // execute, so the statement is refused.
            if (rest.startsWith(QLatin1Char('!')) || rest.startsWith(QLatin1String("M!")))
                return QStringLiteral("Az export lekérdezése nem tartalmazhat végrehajtható megjegyzést (/*! */).");
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return QStringLiteral("Az export lekérdezése hibás: lezáratlan megjegyzés.");
            code += QLatin1Char(' ');
            i = end + 2;
        } else {
            code += c;
            ++i;
        }
    }
    code = code.trimmed();
    // One closing semicolon is allowed and removed. In "SELECT 1;;" the other one remains and the
    // statement is refused.
    if (code.endsWith(QLatin1Char(';')))
        code = code.left(code.size() - 1).trimmed();
    if (code.isEmpty())
        return QStringLiteral("Az export lekérdezése üres.");
    if (code.contains(QLatin1Char(';')))
        return QStringLiteral("Az export lekérdezése csak egyetlen utasítás lehet.");
    // Leading parentheses are skipped, so "(SELECT ...) UNION ..." yields SELECT. If no word is
    // found, the capture is empty and the statement is refused.
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = firstWord.match(code).captured(1).toUpper();
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH"))
        return QStringLiteral("Az export lekérdezése csak SELECT (vagy WITH) utasítás lehet.");
    static const QRegularExpression intoFile(QStringLiteral("\\bINTO\\s+(OUTFILE|DUMPFILE)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (intoFile.match(code).hasMatch())
        return QStringLiteral("Az export lekérdezése nem írhat állományba.");
    return QString();
}

// The first line holds the column names and each further line one row. Every field is followed by
// the separator, the last one too: columns nev and ar with the default marks give "nev";"ar"; and
// a line end. Throws on a refused statement before anything is sent to the server.
QString BuildExportText(const ExportDefinition& definition)
{
    const QString refusal = ExportSqlRefusal(definition.sql);
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    const QString sep = ExportSeparator(definition.hatarolo);
    const QString qual = ExportQualifier(definition.szovegjelolo);
    const QString eol = QStringLiteral("\r\n");
    QString text;
    // Declared before the query so that it is destroyed after it: the query is gone by the time
    // ROLLBACK is sent, on the normal path and after an exception alike.
    ReadOnlyRun readOnly;
    QSqlQuery q = RunSql(definition.sql);
    const QSqlRecord rec = q.record();
    // The column types are worked out once here and then reused for each row.
    QVector<bool> memo(rec.count());
    QVector<QSqlField> fields(rec.count());
    for (int c = 0; c < rec.count(); ++c) {
        fields[c] = rec.field(c);
        memo[c] = IsMemoColumn(fields[c]);
        text += ExportField(rec.fieldName(c), qual) + sep;
    }
    text += eol;
    while (q.next()) {
        // Memo columns get the word BLOB in place of their content, even where the value is NULL.
        for (int c = 0; c < rec.count(); ++c)
            text += ExportField(memo[c] ? QStringLiteral("BLOB") : ExportValueText(q.value(c), fields[c]), qual) + sep;
        text += eol;
    }
    DrainResults(q);
    return text;
}

// Runs the statement to learn its column names but reads none of its rows. Errors are thrown, and
// the editor decides whether to show them.
QStringList ExportFieldNames(const QString& sql)
{
    const QString refusal = ExportSqlRefusal(sql);
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    ReadOnlyRun readOnly;
    QSqlQuery q = RunSql(sql);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int c = 0; c < rec.count(); ++c)
        names << rec.fieldName(c);
    DrainResults(q);
    return names;
}

// Each exception from the steps inside the try ends as one error message and a false result, so
// callers add only the message for success.
bool RunExport(const ExportDefinition& definition, bool toClipboard, QWidget* owner)
{
    try {
        const QString text = BuildExportText(definition);
        // The clipboard receives the text itself; the code page and the target file matter only
        // for the file export.
        if (toClipboard) {
            SetClipboardText(text);
            return true;
        }
        const QString path = ExportFilePath(definition.fileLocal);
        if (path.isEmpty())
            throw std::runtime_error("Nincs megadva a lokális cél állomány.");
        // The old file stays until the new text is complete on disk.
        QSaveFile file(path);
        const QByteArray bytes = EncodeExportText(text, definition.kodlap);
        // commit runs only after all bytes were accepted, so a failed open or a short write never
        // replaces the target.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
        return true;
    } catch (...) {
        const QString why = ExceptionText(std::current_exception());
        ShowError(ExportErrorText(why), owner);
        return false;
    }
}

// The export file is written first and then uploaded from the same path, worked out again by
// ExportFilePath. It stays on the workstation whether or not the upload succeeds. RunExport has
// already shown its own error, so its failure needs no second message.
bool RunFtpExport(const ExportDefinition& definition, QWidget* owner)
{
    if (!RunExport(definition, false, owner))
        return false;
    FtpTarget target;
    target.host = definition.hostFtp;
    target.user = definition.ftpUser;
    target.password = definition.ftpJelszo;
    target.folder = definition.fileFtp;
    QString error;
    if (!FtpUploadFile(target, ExportFilePath(definition.fileLocal), &error)) {
        ShowError(ExportErrorText(error), owner);
        return false;
    }
    ShowInfoTr(QStringLiteral("Export kész."), owner);
    return true;
}

// --- The list ------------------------------------------------------------------------

namespace {

bool ExportEditorRight()
{
    const UserRights& r = CurrentSession().rights;
    return r.rendszergazda || r.torzsszerkeszt;
}

// Describes the list for CodeList: its query, columns, search and rights.
CodeListSpec ExportListSpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsCsvExp");
    d.title = QStringLiteral("Adatexport");
    d.caption = QStringLiteral("Adatexport");
    d.size = QSize(720, 460);
    // The last two columns are fetched but not shown: csvexp is the key, and currentRowChanged
    // reads ftp_kell. The first four must keep the order of the titles and match shownColumns and
    // the leading widths.
    d.query = {QStringLiteral("SELECT csvexp_nev, kategoria, csopmezok, summezok, csvexp, ftp_kell FROM csvexp"),
               QStringLiteral("WHERE 1=1"), QStringLiteral("ORDER BY csvexp_nev;")};
    d.keyField = QStringLiteral("csvexp");
    d.locateField = QStringLiteral("csvexp_nev");
    d.titleSort = false;
    d.widths = QStringLiteral("35;20;20;25;0;0");
    d.shownColumns = 4;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    s.nameField = QStringLiteral("csvexp_nev");
    s.titles = {QStringLiteral("Export neve"), QStringLiteral("Kategória"), QStringLiteral("Csoportosítás"),
                QStringLiteral("Összegzés")};
    s.allowed = [] { return CurrentSession().rights.rendszergazda; };
    s.searchBase = QStringLiteral("(1=1)");
    s.searchColumns = QStringLiteral("csvexp_nev;kategoria;csopmezok;summezok");
    s.wordsFilter = true;
    return s;
}

} // namespace

Tfrm_TorzsCsvExp::Tfrm_TorzsCsvExp(QWidget* parent) : CodeList(ExportListSpec(), false, true, parent)
{
    // The numbers passed to run choose the target: 0 the file, 1 the file with upload, 2 the
    // clipboard.
    aExport = addCommand({"aExport", QStringLiteral("Export"), {QKeySequence(Qt::Key_F3)}, [this] { run(0); }});
    aFtpExport = addCommand({"aFtpExport", QStringLiteral("FTP export"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                             [this] { run(1); }});
    aVagolapra = addCommand({"aVagolapra", QStringLiteral("Vágólapra"), {QKeySequence(Qt::Key_F4)}, [this] { run(2); }});
    // Users without the right can still run exports; only creating, editing and deleting are
    // hidden and disabled for them.
    const bool editor = ExportEditorRight();
    for (QAction* a : {aUj, aSzerkeszt, aTorol}) {
        a->setVisible(editor);
        a->setEnabled(editor);
    }
    finishLayout();
    model()->setTitles(m_spec.titles);
    openQuery(-1);
}

// The FTP command is offered only while the current row has ftp_kell set to "I". With no current
// row it is switched off, and the column is not read.
void Tfrm_TorzsCsvExp::currentRowChanged()
{
    const bool ftp = hasCurrent() && currentText(QStringLiteral("ftp_kell")) == QLatin1String("I");
    aFtpExport->setVisible(ftp);
    aFtpExport->setEnabled(ftp);
}

void Tfrm_TorzsCsvExp::run(int how)
{
    if (!requireCurrent(kNoRowText))
        return;
    // The definition is read afresh, so changes saved since the list was filled take effect. A row
    // deleted meanwhile is caught by the id test below.
    const ExportDefinition d = ReadExportDefinition(int(currentKey()));
    if (d.id < 0) {
        ShowErrorTr(kNoRowText, this);
        return;
    }
    if (how == 0) {
        if (RunExport(d, false, this))
            ShowInfoTr(QStringLiteral("Export kész."), this);
    } else if (how == 1) {
        // Tested again on the fresh row, since the list's ftp_kell may be older. RunFtpExport
        // shows its own success message.
        if (d.ftpKell)
            RunFtpExport(d, this);
    } else if (RunExport(d, true, this)) {
        ShowInfoTr(QStringLiteral("Export vágólapra kész."), this);
    }
}

// Returns the key of the saved row, or -1 when the editor was cancelled.
qint64 Tfrm_TorzsCsvExp::editRow(qint64 key)
{
    return EditExport(int(key), this);
}

void Tfrm_TorzsCsvExp::deleteRow(qint64 key)
{
    ExecSql(QStringLiteral("DELETE FROM csvexp WHERE csvexp = ") + QString::number(key) + QLatin1Char(';'));
}

void ShowExports(QWidget* parent)
{
    Tfrm_TorzsCsvExp w(parent);
    w.exec();
}
