/*
 * Runs what is typed in the editor against the current database and shows the outcome. The opening
 * words decide the path: a "table:" line opens an editable table model, SELECT or SHOW a query
 * model, and other text goes to the script runner with its progress bar. Both models end in
 * setResult, which swaps the grid's model, frees the former one and enables export and copy;
 * search, export and copy then work from m_model. The list of tables is also the check for a name
 * typed after "table:", so openTable refreshes it first.
 */
#include "admin/sql_console.h"

#include "admin/backup.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/workstation.h"
#include "ui/export_dialog.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The table test comes first and looks at the first line only; the query test looks at the start
// of the whole text. "table: vevo" is a Table, "show tables" a Query, "UPDATE ..." a Script. A
// text that opens with a comment before its SELECT is a Script too, as the pattern is anchored to
// the start.
ConsoleTextKind ConsoleKindOf(const QString& text)
{
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (firstLine.startsWith(QLatin1String("table"), Qt::CaseInsensitive) && firstLine.contains(QLatin1Char(':')))
        return ConsoleTextKind::Table;
    // Static, so the pattern is compiled once. The word boundary lets "SELECT(1)" through but not
    // "SELECTED".
    static const QRegularExpression query(QStringLiteral("^(SELECT|SHOW)\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(text.trimmed()).hasMatch() ? ConsoleTextKind::Query : ConsoleTextKind::Script;
}

// Everything after the first colon of the first line counts as the name. "table: vevo ;" gives
// "vevo ;", then "vevo " without the semicolon, and the last trim gives "vevo". Without a colon
// the result is empty.
QString ConsoleTableName(const QString& text)
{
    QString name = text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 1).trimmed();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    return name.trimmed();
}

// A plain cut at the first semicolon, with no parsing of the SQL. A text without a semicolon comes
// back whole, and one that starts with a semicolon gives an empty string, on which showResult does
// nothing.
QString FirstStatementOf(const QString& text)
{
    return text.section(QLatin1Char(';'), 0, 0).trimmed();
}

// --- Highlighter ----------------------------------------------------------------------------

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // The four formats are built once here and reused for each block that highlightBlock colours.
    m_keyword.setForeground(QColor(0, 0, 160));
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(QColor(160, 0, 0));
    m_number.setForeground(QColor(0, 120, 120));
    m_comment.setForeground(QColor(110, 110, 110));
    m_comment.setFontItalic(true);
}

// Qt calls this for one line of the editor at a time. No block state is set, so a line is coloured
// without regard to the lines before it. A later setFormat replaces an earlier one on the same
// characters, hence the order: key words, numbers, then strings and comments.
void SqlHighlighter::highlightBlock(const QString& text)
{
    static const QRegularExpression keywords(
        QStringLiteral("\\b(SELECT|FROM|WHERE|AND|OR|NOT|NULL|IS|IN|LIKE|BETWEEN|INSERT|INTO|VALUES|UPDATE|SET|"
                       "DELETE|CREATE|ALTER|DROP|TABLE|VIEW|INDEX|PROCEDURE|FUNCTION|TRIGGER|BEGIN|END|IF|THEN|ELSE|"
                       "ELSEIF|CASE|WHEN|JOIN|LEFT|RIGHT|INNER|OUTER|ON|AS|GROUP|BY|ORDER|HAVING|LIMIT|UNION|ALL|"
                       "DISTINCT|CALL|DECLARE|RETURN|RETURNS|SHOW|DELIMITER|TRUNCATE|REPLACE|IGNORE|PRIMARY|KEY|"
                       "DEFAULT|EXISTS|ASC|DESC|WITH|COMMIT|ROLLBACK|START|TRANSACTION)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The word boundaries leave digits inside a name alone: "cim2" is not coloured, while "12.5"
    // is one match.
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
    for (auto it = keywords.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_keyword);
    }
    for (auto it = numbers.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_number);
    }
    // strings and comments last: they win over what lies inside them
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            // Looks for the closing quote of the same kind, so a double quote inside single quotes
            // does not end the string.
            int j = i + 1;
            while (j < text.size() && text.at(j) != c) {
                // A backslash takes the next character with it: in 'it\'s' the middle quote does
                // not close the string.
                if (text.at(j) == u'\\')
                    ++j;
                ++j;
            }
            // Without a closing quote j stops at the end of the line, or one past it after a
            // trailing backslash; qMin keeps the coloured length inside the text.
            setFormat(i, qMin(int(text.size()), j + 1) - i, m_string);
            // Continues behind the closing quote, as the loop adds one. A doubled quote, as in
            // 'it''s', is therefore coloured as two strings side by side.
            i = j;
        } else if (c == u'#' || (c == u'-' && text.mid(i, 3).startsWith(QLatin1String("--"))
                                 && (i + 2 >= text.size() || text.at(i + 2).isSpace()))) {
            // Two dashes start a comment only before a space or at the end of the line, so "5--3"
            // stays an expression. The rest of the line belongs to the comment, which ends the
            // scan.
            setFormat(i, int(text.size()) - i, m_comment);
            break;
        }
    }
}

// --- The window ---------------------------------------------------------------------------------

Tfrm_SQL::Tfrm_SQL(QWidget* parent)
    : CommandWindow(QStringLiteral("frm_SQL"), QStringLiteral("SQL lekérdezés"), QSize(900, 600), parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    aFuttat = addCommand({"aFuttat", QStringLiteral("Futtat"), {QKeySequence(Qt::Key_F5)}, [this] { run(); }});
    aEredmeny = addCommand({"aEredmeny", QStringLiteral("Eredmény"), {QKeySequence(Qt::Key_F9)}, [this] { showResult(); }});
    aTablak = addCommand({"aTablak", QStringLiteral("Táblák"), {QKeySequence(Qt::Key_F4)}, [this] { toggleTables(); }});
    aTab = addCommand({"aTab", QStringLiteral("Tab"), {QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [this] { switchPage(); }});
    aMegnyit = addCommand({"aMegnyit", QStringLiteral("Megnyit"), {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { openFile(); }});
    aMentes = addCommand({"aMentes", QStringLiteral("Mentés"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { saveFile(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új SQL file"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { newFile(); }});
    aExport = addCommand({"aExport", QStringLiteral("Export"), {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { exportResult(); }});
    aMasol = addCommand({"aMasol", QStringLiteral("Másol"), {QKeySequence(Qt::Key_F3)}, [this] { copyResult(); }});
    // findNext also returns false without a result or with an empty search text, so the same
    // message appears then.
    aKovetkezo = addCommand({"aKovetkezo", QStringLiteral("Következő"), {}, [this] {
                                 if (!findNext())
                                     ShowInfo(QStringLiteral("Nincs több találat."), this);
                             },
                             false});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // Export and copy stay off until setResult receives a model.
    aExport->setEnabled(false);
    aMasol->setEnabled(false);

    auto* split = new QSplitter(this);
    lbTablak = new QListWidget(split);
    // Goes through the same path as typed text: the editor shows the "table:" line and run() opens
    // it. The former text of the editor is replaced.
    connect(lbTablak, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        mSQL->setPlainText(QStringLiteral("table:") + item->text());
        aFuttat->trigger();
    });
    pages = new QTabWidget(split);
    mSQL = new QPlainTextEdit(pages);
    QFont mono(QStringLiteral("Monospace"));
    // The style hint makes Qt fall back to a typewriter font where the named family is not
    // installed.
    mono.setStyleHint(QFont::TypeWriter);
    mSQL->setFont(mono);
    mSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document owns the highlighter, so no pointer is kept.
    new SqlHighlighter(mSQL->document());
    // The order of the two pages matters: the editor is index 0 and the result index 1, and
    // setResult, openFile, newFile and switchPage use these numbers.
    pages->addTab(mSQL, QStringLiteral("SQL"));
    auto* resultPage = new QWidget(pages);
    auto* resultLayout = new QVBoxLayout(resultPage);
    auto* searchRow = new QHBoxLayout;
    eKeres = new QLineEdit(resultPage);
    eKeres->setPlaceholderText(QStringLiteral("Keresett szöveg"));
    searchRow->addWidget(new QLabel(QStringLiteral("Keresés:"), resultPage));
    searchRow->addWidget(eKeres, 1);
    auto* next = new QToolBar(resultPage);
    next->addAction(aKovetkezo);
    searchRow->addWidget(next);
    // Enter in the search field does the same as the button beside it, so repeated Enter walks
    // through the hits.
    connect(eKeres, &QLineEdit::returnPressed, aKovetkezo, &QAction::trigger);
    resultLayout->addLayout(searchRow);
    grid = new QTableView(resultPage);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultLayout->addWidget(grid, 1);
    pages->addTab(resultPage, QStringLiteral("Eredmény"));
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    progress = new QProgressBar(this);
    progress->hide();
    layOutFrame({}, split, {progress});
    statusBar->hide();   // nothing to show under the rows
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
    // Last in the constructor, because reloadTables fills lbTablak, which must exist by then.
    RunAction(objectName(), QStringLiteral("Tablak"), [this] { reloadTables(); });
}

void Tfrm_SQL::reloadTables()
{
    // Emptied first, since this runs again for each openTable and the names would otherwise pile
    // up.
    lbTablak->clear();
    QSqlQuery q = RunSql(QStringLiteral("SHOW TABLES"));
    while (q.next())
        lbTablak->addItem(q.value(0).toString());
}

QString Tfrm_SQL::editorText() const
{
    // Qt separates the lines of a selection with U+2029 instead of a line feed. Without the
    // replacement ConsoleKindOf would take several selected lines for one. A selection of blanks
    // only counts as none, and the whole text is used.
    const QString selected = mSQL->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
    return selected.trimmed().isEmpty() ? mSQL->toPlainText() : selected;
}

QAbstractItemModel* Tfrm_SQL::resultModel() const
{
    return m_model;
}

// Takes over the model, which must not be the current one, as that is deleted here. A null model
// closes the result and switches export and copy off.
void Tfrm_SQL::setResult(QAbstractItemModel* model)
{
    // The grid gets the new model before the old one is deleted, so the view never points at a
    // freed model.
    grid->setModel(model);
    delete m_model;
    m_model = model;
    const bool open = model != nullptr;
    aExport->setEnabled(open);
    aMasol->setEnabled(open);
    if (open)
        pages->setCurrentIndex(1);
}

void Tfrm_SQL::openQuery(const QString& sql)
{
    auto* model = new QSqlQueryModel(this);
    // Set before the query runs, so the statement is already noted if the server rejects it.
    SetLastStatement(sql);
    model->setQuery(sql, ReadyMainDb());
    if (model->lastError().isValid()) {
        // The server's own message is preferred, the general text is used when there is none. It
        // is copied before the model that holds it is deleted. The previous result stays in the
        // grid, because setResult is not reached.
        const QString error = model->lastError().databaseText().isEmpty() ? model->lastError().text()
                                                                          : model->lastError().databaseText();
        delete model;
        ShowError(QStringLiteral("SQL hiba:\r\n") + error, this);
        return;
    }
    // The model may load its rows in batches. Fetching them all makes rowCount complete, so that
    // findNext and the copy cover the whole result.
    while (model->canFetchMore())
        model->fetchMore();
    setResult(model);
    // Column widths can only be set once the grid has the model, hence after setResult.
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, 100);
}

void Tfrm_SQL::openTable(const QString& table)
{
    // only a table the server lists: typed text never becomes an identifier
    reloadTables();
    // Keeps the spelling the server listed, not the typed one: "table:VEVO" opens "vevo".
    QString found;
    for (int i = 0; i < lbTablak->count(); ++i)
        if (lbTablak->item(i)->text().compare(table, Qt::CaseInsensitive) == 0)
            found = lbTablak->item(i)->text();
    if (found.isEmpty()) {
        ShowError(QStringLiteral("Nincs ilyen tábla: ") + table, this);
        return;
    }
    auto* model = new QSqlTableModel(this, ReadyMainDb());
    model->setTable(found);
    // An edited row is written when the user leaves it for another row, not field by field.
    model->setEditStrategy(QSqlTableModel::OnRowChange);
    if (!model->select()) {
        const QString error = model->lastError().text();
        delete model;
        ShowError(QStringLiteral("SQL hiba:\r\n") + error, this);
        return;
    }
    while (model->canFetchMore())
        model->fetchMore();
    // Reports an error the model holds after a change of its data. The connection ends with the
    // model when setResult deletes it, so the captured pointer is not used afterwards.
    connect(model, &QSqlTableModel::dataChanged, this, [this, model] {
        if (model->lastError().isValid())
            ShowError(QStringLiteral("SQL hiba:\r\n") + model->lastError().text(), this);
    });
    setResult(model);
}

void Tfrm_SQL::runScript(const QString& script)
{
    QSqlDatabase db = ReadyMainDb();
    progress->show();
    const ScriptResult r = RunSqlScript(db, script, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1.
        progress->setRange(0, qMax(1, total));
        progress->setValue(done);
        // Repaints the bar while the script runs. User input is held back, so no key or click can
        // start a second script or close the window in the middle.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress->hide();
    progress->setValue(0);
    if (!r.ok) {
        ShowError(QStringLiteral("Hiba: ") + r.error, this);
        return;
    }
    ShowInfo(QStringLiteral("SQL futtatás kész."), this);
}

void Tfrm_SQL::run()
{
    // The table form is looked for in the whole text, before any selection: with "table:vevo" on
    // the first line the table opens whatever is selected. Otherwise a selection narrows the run,
    // for example to one of three statements.
    const QString all = mSQL->toPlainText();
    if (ConsoleKindOf(all) == ConsoleTextKind::Table) {
        openTable(ConsoleTableName(all));
        return;
    }
    const QString text = editorText();
    if (text.trimmed().isEmpty())
        return;
    if (ConsoleKindOf(text) == ConsoleTextKind::Query)
        openQuery(text.trimmed());
    else
        runScript(text);
}

// The kind of the text is not tested here, so a statement that run() would treat as a script, such
// as DESCRIBE, can be shown in the grid.
void Tfrm_SQL::showResult()
{
    const QString selected = mSQL->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')).trimmed();
    const QString text = selected.isEmpty() ? FirstStatementOf(mSQL->toPlainText()) : selected;
    if (!text.isEmpty())
        openQuery(text);
}

bool Tfrm_SQL::findNext()
{
    const QString needle = eKeres->text();
    if (!m_model || needle.isEmpty())
        return false;
    // The search starts below the current row: with row 4 current it begins at row 5, with no
    // current cell at row 0. A second hit in the same row is passed over, and there is no return
    // to the top.
    const int start = grid->currentIndex().isValid() ? grid->currentIndex().row() + 1 : 0;
    for (int r = start; r < m_model->rowCount(); ++r)
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (m_model->index(r, c).data().toString().contains(needle, Qt::CaseInsensitive)) {
                // The hit becomes the current cell, which is where the next call continues.
                grid->setCurrentIndex(m_model->index(r, c));
                return true;
            }
    return false;
}

QString Tfrm_SQL::sqlFolder() const
{
    const QString folder = WorkstationFolder() + QStringLiteral("/SQL");
    // mkpath creates missing parent folders as well and accepts a folder that already exists.
    QDir().mkpath(folder);
    return folder;
}

void Tfrm_SQL::openFile()
{
    const QString file = ChooseFile(QStringLiteral("Megnyit"), sqlFolder(),
                                    QStringLiteral("SQL file (*.sql);;Minden állomány (*)"), false, this);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("A fájl nem nyitható meg: ") + file + QStringLiteral("\r\n") + f.errorString(), this);
        return;
    }
    // Read as UTF-8, the encoding saveFile writes. The text replaces the editor's content, while
    // an open result stays in the grid.
    mSQL->setPlainText(QString::fromUtf8(f.readAll()));
    pages->setCurrentIndex(0);
}

void Tfrm_SQL::saveFile()
{
    QString file = ChooseFile(QStringLiteral("Mentés"), sqlFolder(), QStringLiteral("SQL file (*.sql)"), true, this);
    if (file.isEmpty())
        return;
    // Only a name without any extension is completed: "lista" becomes "lista.sql", "lista.txt"
    // stays.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".sql");
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(mSQL->toPlainText().toUtf8()) < 0 || !f.commit())
        ShowError(QStringLiteral("A fájl nem írható: ") + file + QStringLiteral("\r\n") + f.errorString(), this);
}

void Tfrm_SQL::newFile()
{
    mSQL->clear();
    pages->setCurrentIndex(0);
}

void Tfrm_SQL::exportResult()
{
    if (m_model)
        ExportDataset(grid, QStringLiteral("SQL"));
}

void Tfrm_SQL::copyResult()
{
    // Tabs between fields and CR LF between rows, a form that spreadsheets accept when pasted.
    if (m_model)
        SetClipboardText(DataSetToDelimited(m_model, true, false, QLatin1Char('\t')).join(QStringLiteral("\r\n")));
}

void Tfrm_SQL::toggleTables()
{
    lbTablak->setVisible(!lbTablak->isVisible());
}

void Tfrm_SQL::switchPage()
{
    // Works for exactly two pages: 0 becomes 1 and 1 becomes 0.
    pages->setCurrentIndex(1 - pages->currentIndex());
}

void OpenSqlConsole(QWidget* parent)
{
    // The window lives on the stack and exec blocks until it is closed; its models and widgets go
    // with it.
    Tfrm_SQL w(parent);
    w.exec();
}
