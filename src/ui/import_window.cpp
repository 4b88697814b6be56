/*
 * Builds the import dialog and the report window shown after an import. Text reaches the text page
 * from a local file, a download or the clipboard, and buildColumnList turns its first line into
 * the ticked column list. startImport reads both back: the list gives the columns with their field
 * positions, the text page gives the lines, and RunImport in the engine does the database work.
 * Entries and list items share one order, which the code that copies ticks between them depends
 * on. The result becomes a report for the viewer, if one is set, or an ImportReportWindow.
 */
#include "ui/import_window.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/workstation.h"
#include "ui/form_conventions.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Larger files are refused before they are read.
constexpr qint64 kMaxImportFileBytes = 64LL * 1024 * 1024;

const QString kDownloadFailed = QStringLiteral(
    "Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\nspeciális proxibeállítások szükségesek\r\n");

// Button and shortcut run the same slot because a click only triggers the action. Visibility and
// enabled state follow the action on its changed signal, not at creation, and the connection ends
// with the button, which is its context object.
QPushButton* ActionButton(QAction* action, QWidget* parent)
{
    auto* b = new QPushButton(action->text(), parent);
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [b, action] {
        b->setVisible(action->isVisible());
        b->setEnabled(action->isEnabled());
    });
    return b;
}

} // namespace

// --- Report window -------------------------------------------------------------

ImportReportWindow::ImportReportWindow(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_ImportNaplo"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setPlainText(text);
    layout->addWidget(m_edit);
    auto* row = new QHBoxLayout;
    auto* saveAction = new QAction(QStringLiteral("Mentés"), this);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A shortcut works only when its action belongs to a widget; ActionButton merely connects to
    // the action and does not add it.
    addAction(saveAction);
    connect(saveAction, &QAction::triggered, this, &ImportReportWindow::save);
    auto* saveButton = ActionButton(saveAction, this);
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(saveButton);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    auto* status = new QStatusBar(this);
    m_caret = new QLabel(status);
    m_count = new QLabel(status);
    status->addWidget(m_caret);
    status->addWidget(m_count);
    layout->addWidget(status);
    // Both signals are needed: the arrow keys move the caret without changing the text, and the
    // Delete key changes the text without moving the caret.
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, &ImportReportWindow::updateStatus);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &ImportReportWindow::updateStatus);
    resize(520, 420);
    updateStatus();
    ApplyFormConventions(this, FormOptions{PlacementKind::PositionAndSize, 0, false, true});
}

QString ImportReportWindow::caretText() const
{
    // Qt counts blocks and positions from 0, so the start of the text shows as 1:1.
    const QTextCursor c = m_edit->textCursor();
    return QStringLiteral("%1:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1);
}

QString ImportReportWindow::countText() const
{
    return QString::number(m_edit->toPlainText().size()) + QStringLiteral(" karakter");
}

void ImportReportWindow::updateStatus()
{
    m_caret->setText(caretText());
    m_count->setText(countText());
}

void ImportReportWindow::save()
{
    const QString path = ChooseFile(windowTitle(), QString(), QStringLiteral("Szöveges állományok (*.txt);;Minden file (*)"),
                                    true, this);
    if (path.isEmpty())
        return;
    // Writes to a temporary file that replaces the chosen one only in commit(), so a failure
    // leaves an existing file as it was. A failed write() also shows up as a failed commit(),
    // which is why only that result is tested.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ShowError(QStringLiteral("A file nem írható: ") + path, this);
        return;
    }
    // toPlainText() ends lines with a bare line feed even if the report was set with CR LF, so the
    // pairs are put back for the file.
    f.write(m_edit->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8());
    if (!f.commit())
        ShowError(QStringLiteral("A file nem írható: ") + path, this);
}

// --- Import window ----------------------------------------------------------------

ImportWindow::ImportWindow(const ImportWindowSpec& spec, QWidget* parent) : QDialog(parent), m_spec(spec)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages);

    // Page "Betöltés"
    auto* load = new QWidget(m_pages);
    auto* loadLayout = new QVBoxLayout(load);
    auto* access = new QGroupBox(QStringLiteral("Elérés"), load);
    auto* accessLayout = new QHBoxLayout(access);
    m_local = new QRadioButton(QStringLiteral("Lokális hálózat, sajátgép"), access);
    m_http = new QRadioButton(QStringLiteral("HTTP"), access);
    m_local->setChecked(true);
    accessLayout->addWidget(m_local);
    accessLayout->addWidget(m_http);
    loadLayout->addWidget(access);

    auto* openAction = new QAction(QStringLiteral("File megnyitás"), this);
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openAction, &QAction::triggered, this,
            [this] { RunAction(objectName(), QStringLiteral("aFileMegnyit"), [this] { openFile(); }); });
    auto* saveAction = new QAction(QStringLiteral("File mentése"), this);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveAction, &QAction::triggered, this,
            [this] { RunAction(objectName(), QStringLiteral("aFileMentes"), [this] { chooseSavePath(); }); });
    m_downloadAction = new QAction(QStringLiteral("File letöltése"), this);
    connect(m_downloadAction, &QAction::triggered, this,
            [this] { RunAction(objectName(), QStringLiteral("aFileLetolt"), [this] { download(); }); });
    addActions({openAction, saveAction, m_downloadAction});

    auto* localGroup = new QGroupBox(QStringLiteral("Lokális hálózat"), load);
    auto* localLayout = new QHBoxLayout(localGroup);
    localLayout->addWidget(new QLabel(QStringLiteral("File teljes elérési útja"), localGroup));
    m_filePath = new QLineEdit(localGroup);
    localLayout->addWidget(m_filePath, 1);
    localLayout->addWidget(ActionButton(openAction, localGroup));
    loadLayout->addWidget(localGroup);

    auto* httpGroup = new QGroupBox(QStringLiteral("HTTP"), load);
    auto* httpLayout = new QVBoxLayout(httpGroup);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QStringLiteral("File linkje"), httpGroup));
    m_link = new QLineEdit(httpGroup);
    linkRow->addWidget(m_link, 1);
    httpLayout->addLayout(linkRow);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("File teljes elérési útja"), httpGroup));
    m_httpPath = new QLineEdit(httpGroup);
    pathRow->addWidget(m_httpPath, 1);
    pathRow->addWidget(ActionButton(saveAction, httpGroup));
    m_downloadButton = ActionButton(m_downloadAction, httpGroup);
    pathRow->addWidget(m_downloadButton);
    httpLayout->addLayout(pathRow);
    loadLayout->addWidget(httpGroup);

    auto* optionRow = new QHBoxLayout;
    // The box exists only when the spec offers the choice, so m_utf8 has to be tested before each
    // use.
    if (spec.utf8Choice) {
        m_utf8 = new QCheckBox(QStringLiteral("UTF8"), load);
        optionRow->addWidget(m_utf8);
    }
    if (spec.clipboard) {
        auto* clipAction = new QAction(QStringLiteral("Vágólapról"), this);
        clipAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        connect(clipAction, &QAction::triggered, this,
                [this] { RunAction(objectName(), QStringLiteral("aVagolap"), [this] { takeClipboard(); }); });
        addAction(clipAction);
        optionRow->addWidget(ActionButton(clipAction, load));
    }
    optionRow->addStretch();
    loadLayout->addLayout(optionRow);

    m_columns = new QListWidget(load);
    loadLayout->addWidget(m_columns, 1);

    // Without method texts a single check box chooses between two modes. With them, the index of a
    // radio button is the value of its ImportMode, so the texts must come in the order of that
    // enum: load and update, only new, only update.
    if (spec.methods.isEmpty()) {
        m_onlyNew = new QCheckBox(QStringLiteral("Csak új sorok hozzáadása"), load);
        loadLayout->addWidget(m_onlyNew);
    } else {
        auto* methodBox = new QGroupBox(QStringLiteral("Módszer"), load);
        auto* methodLayout = new QVBoxLayout(methodBox);
        for (const QString& m : spec.methods) {
            auto* r = new QRadioButton(m, methodBox);
            methodLayout->addWidget(r);
            m_methods.append(r);
        }
        m_methods.first()->setChecked(true);
        loadLayout->addWidget(methodBox);
    }
    m_pages->addTab(load, QStringLiteral("Betöltés"));

    // Page "Betöltendő file"
    m_text = new QPlainTextEdit(m_pages);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(m_text, QStringLiteral("Betöltendő file"));

    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("Import indítása"), this);
    connect(start, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("aImport"), [this] { startImport(); }); });
    buttons->addWidget(start);
    buttons->addStretch();
    if (!spec.helpFile.isEmpty()) {
        auto* helpAction = new QAction(QStringLiteral("Súgó"), this);
        helpAction->setShortcut(QKeySequence(Qt::Key_F1));
        connect(helpAction, &QAction::triggered, this, &ImportWindow::showHelp);
        addAction(helpAction);
        buttons->addWidget(ActionButton(helpAction, this));
    }
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_http, &QRadioButton::toggled, this, [this](bool on) {
        m_downloadAction->setVisible(on);
        m_downloadAction->setEnabled(on);
    });
    // The local choice was ticked before the toggled signal was connected, so the download
    // action's starting state is set by hand.
    m_downloadAction->setVisible(false);
    m_downloadAction->setEnabled(false);
    m_downloadButton->setVisible(false);
    resize(640, 560);
    ApplyFormConventions(this, FormOptions{PlacementKind::PositionAndSize, 0, false, true});
}

// Ticking one radio button unticks the other, and the toggled signal of m_http then shows or hides
// the download action.
void ImportWindow::setHttp(bool http)
{
    (http ? m_http : m_local)->setChecked(true);
}

void ImportWindow::setUtf8(bool on)
{
    if (m_utf8)
        m_utf8->setChecked(on);
}

// With the check box only OnlyNew can be told apart: OnlyUpdate unticks it, and mode() then
// answers LoadAndUpdate. With radio buttons, a mode beyond the list of texts falls back to the
// first button.
void ImportWindow::setMode(ImportMode mode)
{
    if (m_onlyNew)
        m_onlyNew->setChecked(mode == ImportMode::OnlyNew);
    else
        m_methods.value(int(mode), m_methods.first())->setChecked(true);
}

ImportMode ImportWindow::mode() const
{
    if (m_onlyNew)
        return m_onlyNew->isChecked() ? ImportMode::OnlyNew : ImportMode::LoadAndUpdate;
    for (int i = 0; i < m_methods.size(); ++i)
        if (m_methods.at(i)->isChecked())
            return ImportMode(i);
    return ImportMode::LoadAndUpdate;
}

void ImportWindow::openFile()
{
    const QString path = ChooseFile(m_spec.openCaption, m_filePath->text(), m_spec.openFilter, false, this);
    if (path.isEmpty())
        return;
    m_filePath->setText(path);
    loadFile(path);
}

bool ImportWindow::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("A file nem olvasható: ") + path, this);
        return false;
    }
    // Checked before readAll(), so an oversized file never takes up memory; the text and list
    // shown so far stay.
    if (f.size() > kMaxImportFileBytes) {
        ShowError(QStringLiteral("A file túl nagy (%1 MB), legfeljebb %2 MB tölthető be: %3")
                      .arg(f.size() / (1024 * 1024)).arg(kMaxImportFileBytes / (1024 * 1024)).arg(path),
                  this);
        return false;
    }
    // Without the box UTF-8 is tried, and bytes that are not valid UTF-8 are still read as
    // windows-1250.
    const QString text = DecodeImportBytes(f.readAll(), m_utf8 ? m_utf8->isChecked() : true);
    // Emptied here because buildColumnList returns early on a blank first line and would otherwise
    // leave the previous file's columns beside the new text.
    m_entries.clear();
    m_columns->clear();
    m_text->setPlainText(text);
    buildColumnList(text, false);
    return true;
}

void ImportWindow::chooseSavePath()
{
    const QString path = ChooseFile(QStringLiteral("File mentése"), m_httpPath->text(),
                                    QStringLiteral("CSV file-ok (*.csv)"), true, this);
    if (!path.isEmpty())
        m_httpPath->setText(path);
}

bool ImportWindow::download()
{
    const QString path = m_httpPath->text().trimmed();
    const QFileInfo info(path);
    // The target is checked before the download starts: it must not be a folder, its folder must
    // exist and be writable, and a file already there must be writable too.
    if (path.isEmpty() || info.isDir() || !QFileInfo(info.absolutePath()).isDir()
        || !QFileInfo(info.absolutePath()).isWritable() || (info.exists() && !info.isWritable())) {
        ShowError(QStringLiteral("File létrehozási hiba"), this);
        return false;
    }
    QString reason;
    if (!DownloadFile(QUrl(m_link->text().trimmed()), path, 30000, &reason)) {
        ShowError(kDownloadFailed + reason, this);
        return false;
    }
    // The previous text and column list stay until the new file is read.
    if (!loadFile(path))
        return false;
    // Set only after a successful load, so the local path names the file whose text is on the
    // page.
    m_filePath->setText(path);
    ShowInfo(QStringLiteral("File letöltés kész."), this);
    return true;
}

void ImportWindow::takeClipboard()
{
    m_filePath->clear();
    m_entries.clear();
    m_columns->clear();
    QString text = QGuiApplication::clipboard()->text();
    // A leading byte-order mark would stick to the first header name, since trimming does not
    // remove it, and that column would not be found in the table.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // UTF-8 that another program put on the clipboard as windows-1250 text.
    if (m_utf8 && m_utf8->isChecked())
        text = Utf8ToAnsiHu(text);
    m_text->setPlainText(text);
    buildColumnList(text, true);
}

void ImportWindow::buildColumnList(const QString& text, bool fromClipboard)
{
    const int end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const QString header = end < 0 ? text : text.left(end);
    if (header.trimmed().isEmpty())
        return;
    m_entries = ImportHeader(header, m_spec.maxColumns);
    const QHash<QString, ImportTableColumn> tableColumns = ImportTableColumns(m_spec.table);
    m_columns->clear();
    for (ImportColumn& c : m_entries) {
        // With the check box variant the entries start ticked, also those the table lacks;
        // startImport unticks them when the import begins.
        if (!m_spec.methods.isEmpty()) {
            // The item import starts with the columns it will not write unchecked.
            const auto it = tableColumns.constFind(c.name);
            c.checked = it != tableColumns.constEnd() && !it->primaryKey && !it->generated
                && !m_spec.excluded.contains(c.name);
        }
        if (fromClipboard && m_spec.clipboardUnchecked.contains(c.name))
            c.checked = false;
        // Item i stands for m_entries[i]; sorting or filtering the list would break
        // checkedColumns() and startImport(), which pair them by index.
        auto* item = new QListWidgetItem(c.entryText(), m_columns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
    }
}

QVector<ImportColumn> ImportWindow::checkedColumns() const
{
    QVector<ImportColumn> columns = m_entries;
    for (int i = 0; i < columns.size() && i < m_columns->count(); ++i)
        columns[i].checked = m_columns->item(i)->checkState() == Qt::Checked;
    return columns;
}

bool ImportWindow::startImport()
{
    QDir::setCurrent(WorkstationFolder());
    QVector<ImportColumn> columns = checkedColumns();
    UncheckForeignColumns(columns, m_spec.table, m_spec.excluded);
    for (int i = 0; i < columns.size() && i < m_columns->count(); ++i)
        m_columns->item(i)->setCheckState(columns.at(i).checked ? Qt::Checked : Qt::Unchecked);
    // Only the presence of the name counts, not its tick: the code is read to find the row in any
    // case, so unticking or excluding it does not stop the import.
    const bool hasCode = std::any_of(columns.cbegin(), columns.cend(),
                                     [this](const ImportColumn& c) { return c.name == m_spec.codeColumn; });
    if (!hasCode) {
        ShowError(m_spec.noCodeMessage, this);
        return false;
    }
    // The header line may have been edited on the text page: the entries keep
    // the field positions they were built with.
    QString text = m_text->toPlainText();
    // Text pasted into the page may still hold UTF-8 read as windows-1250.
    if (m_utf8 && m_utf8->isChecked())
        text = Utf8ToAnsiHu(text);
    const QStringList lines = ImportLines(text);
    // Starts from the engine part of the spec, then the window's own table, code column,
    // exclusions and mode replace what it holds, as does the progress callback.
    ImportSpec spec = m_spec.engine;
    spec.table = m_spec.table;
    spec.codeColumn = m_spec.codeColumn;
    spec.excluded = m_spec.excluded;
    spec.mode = mode();
    // The header is no step: 501 lines give a maximum of 500. At least 1 is needed because a range
    // of 0 to 0 turns the bar into a busy indicator.
    m_progress->setMaximum(qMax(1, int(lines.size()) - 1));
    spec.progress = [this](int done, int) {
        m_progress->setValue(done);
        // Events are processed on every tenth line to keep the window painted; user input is held
        // back so that no click acts while the transaction is open.
        if (done % 10 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Also disabled because events run during the import; each way out below has to enable the
    // window again.
    setEnabled(false);
    try {
        // Assigned only when RunImport returns, so a failed import leaves the earlier result and
        // report in place.
        m_result = RunImport(spec, columns, lines);
    } catch (const ImportError& e) {
        setEnabled(true);
        m_progress->setValue(0);
        ShowError(e.message() + QStringLiteral("\r\nAz import nem történt meg, az adatok nem változtak."), this);
        return false;
    } catch (...) {
        // A failure that is not an ImportError, such as a lost connection, goes on to the caller,
        // but only after the window is usable again.
        setEnabled(true);
        m_progress->setValue(0);
        throw;
    }
    setEnabled(true);
    m_progress->setValue(0);
    m_report = ImportReportText(ServerDate(), m_spec.updatedLabel, m_spec.createdLabel, m_spec.listLabel, m_result);
    if (m_viewer) {
        m_viewer(m_spec.resultCaption, m_report);
    } else {
        ImportReportWindow report(m_spec.resultCaption, m_report, this);
        report.exec();
    }
    return true;
}

void ImportWindow::showHelp()
{
    // A relative help file name is looked for in the workstation folder; QDir::filePath() returns
    // an absolute one unchanged.
    OpenLocalFile(QDir(WorkstationFolder()).filePath(m_spec.helpFile));
}

// exec() keeps the call here until the dialog closes, so a window on the stack lives long enough.
void RunImportWindow(const ImportWindowSpec& spec, QWidget* parent)
{
    ImportWindow window(spec, parent);
    window.exec();
}
