#include "admin/database_window.h"

#include "admin/backup.h"
#include "core/error_handler.h"
#include "core/ini_file.h"
#include "core/prompt.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QString kWindowSection = QStringLiteral("frm_Adatbazis");
const QString kDumpKey = QStringLiteral("MysqlDump");

// The grid's columns: the password is not shown.
const QStringList kColumnCaptions{QStringLiteral("Megjelenített név"), QStringLiteral("Adatbázis / tárhely"),
                                  QStringLiteral("Kiszolgáló"), QStringLiteral("Port"), QStringLiteral("Felhasználó"),
                                  QStringLiteral("Verzió")};

QString ColumnText(const ConnectionRow& r, int column)
{
    switch (column) {
    case 0: return r.displayName;
    case 1: return r.database;
    case 2: return r.host;
    case 3: return QString::number(r.port);
    case 4: return r.user;
    default: return r.version;
    }
}

// A backup's file: the chosen name, with ".sql" when it has no extension.
QString WithDefaultExtension(const QString& file)
{
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + QStringLiteral(".sql");
}

void RunBackupWithProgress(const ConnectionParams& params, const QString& file, QWidget* parent, QProgressBar* bar)
{
    std::unique_ptr<QProgressDialog> dialog;
    if (!bar) {
        dialog = std::make_unique<QProgressDialog>(QStringLiteral("Biztonsági mentés készül..."), QString(), 0, 1, parent);
        dialog->setWindowTitle(QStringLiteral("Biztonsági mentés"));
        dialog->setMinimumDuration(500);
    }
    const auto hideBar = qScopeGuard([bar] {
        if (bar) {
            bar->setValue(0);
            bar->hide();
        }
    });
    auto step = [bar, dialog = dialog.get()](int done, int total) {
        if (bar) {
            bar->setVisible(done > 0);
            bar->setRange(0, qMax(1, total));
            bar->setValue(done);
        } else {
            dialog->setRange(0, qMax(1, total));
            dialog->setValue(done > 0 ? done : total);
        }
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    BackupConnection(params, file, step);
}

// "Hiba: " + the reason; an archiving error carries its own heading.
QString BackupErrorText(const DbError& e)
{
    if (e.message().startsWith(QStringLiteral("Hiba az archiválás közben")))
        return e.message();
    return QStringLiteral("Hiba: ") + e.message();
}

// The backup's file, proposed in the workstation's folder under a dated name.
QString ChooseBackupFile(const QString& title, const QString& prefix, const QString& filter, QWidget* parent)
{
    return WithDefaultExtension(ChooseFile(title, WorkstationFolder() + QLatin1Char('/') + ProposedBackupName(prefix),
                                           filter, true, parent));
}

// Writes the backup and says how it went.
void BackupAndReport(const ConnectionParams& params, const QString& file, QWidget* parent, QProgressBar* bar)
{
    try {
        RunBackupWithProgress(params, file, parent, bar);
    } catch (const DbError& e) {
        ShowError(BackupErrorText(e), parent);
        return;
    }
    ShowInfo(QStringLiteral("A biztonsági mentés elkészült: ") + file, parent);
}

} // namespace

// --- Rows ---------------------------------------------------------------------------------

ConnectionParams ConnectionRow::params() const
{
    ConnectionParams p;
    p.database = database;
    p.host = host;
    p.port = port;
    p.user = user;
    p.password = password;
    p.displayName = displayName;
    return p;
}

QString ConnectionRow::text() const
{
    return QStringList{database, host, QString::number(port), user, password, displayName}.join(QLatin1Char(';'))
        + QLatin1Char(';');
}

ConnectionRow ConnectionRowFromText(const QString& text)
{
    const ConnectionParams p = ParseConnectionString(text);
    ConnectionRow r;
    r.displayName = p.displayName;
    r.database = p.database;
    r.host = p.host;
    r.port = p.port > 0 ? p.port : 3306;
    r.user = p.user;
    r.password = p.password;
    return r;
}

QVector<ConnectionRow> ReadConnectionRows(const IniFile& ini, QStringList* problems)
{
    QVector<ConnectionRow> rows;
    for (const QString& plain : ReadStoredConnectionTexts(ini)) {
        QStringList fields = plain.split(QLatin1Char(';'));
        if (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast();
        if (fields.size() < 6 && problems)
            *problems << QStringLiteral("A(z) %1. tárolt kapcsolat hiányos: %2 mező a 6 helyett; a hiányzó mezők üresek maradnak.")
                             .arg(rows.size() + 1)
                             .arg(fields.size());
        rows << ConnectionRowFromText(plain);
    }
    return rows;
}

void WriteConnectionRows(IniFile& ini, const QVector<ConnectionRow>& rows)
{
    QStringList texts;
    for (const ConnectionRow& r : rows)
        texts << r.text();
    RewriteStoredConnections(ini, texts);
}

QString TestConnectionRow(const ConnectionRow& row)
{
    const QString name = QStringLiteral("teszt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString version;
    try {
        QSqlDatabase db = OpenNamedConnection(name, row.params());
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT MAX(verzio) FROM verzio")) && q.next())
            version = q.value(0).toString();
    } catch (...) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return version;
}

QString ProposedBackupName(const QString& prefix)
{
    return prefix + Now().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QStringLiteral(".sql");
}

// --- The editor ------------------------------------------------------------------------------

Tfrm_Tarhely::Tfrm_Tarhely(const ConnectionRow& row, QWidget* parent) : QDialog(parent), m_row(row)
{
    setObjectName(QStringLiteral("frm_Tarhely"));
    setWindowTitle(QStringLiteral("Tárhely"));
    auto* form = new QFormLayout;
    auto edit = [this, form](const QString& caption, const QString& value) {
        auto* e = new QLineEdit(value, this);
        form->addRow(caption, e);
        return e;
    };
    eNev = edit(QStringLiteral("Megjelenített név"), row.displayName);
    eKiszolgalo = edit(QStringLiteral("Kiszolgáló"), row.host);
    eFelhasznalo = edit(QStringLiteral("Felhasználó"), row.user);
    eJelszo = new QLineEdit(row.password, this);
    eJelszo->setEchoMode(QLineEdit::Password);
    bJelszoMutat = new QToolButton(this);
    bJelszoMutat->setText(QStringLiteral("👁"));
    bJelszoMutat->setToolTip(QStringLiteral("Jelszó mutatása"));
    bJelszoMutat->setCheckable(true);
    bJelszoMutat->setFocusPolicy(Qt::NoFocus);
    connect(bJelszoMutat, &QToolButton::toggled, this,
            [this](bool on) { eJelszo->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(eJelszo, 1);
    passwordRow->addWidget(bJelszoMutat);
    form->addRow(QStringLiteral("Jelszó"), passwordRow);
    eAdatbazis = edit(QStringLiteral("Adatbázis / tárhely"), row.database);
    ePort = edit(QStringLiteral("Port"), QString::number(row.port));
    ePort->setValidator(new QIntValidator(1, 65535, ePort));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));
    connect(bOk, &QPushButton::clicked, this, [this] {
        const int port = ePort->text().trimmed().toInt();
        if (port < 1 || port > 65535) {
            ShowError(QStringLiteral("A port 1 és 65535 közötti szám legyen."), this);
            ePort->setFocus();
            return;
        }
        if (eNev->text().trimmed().isEmpty()) {
            ShowError(QStringLiteral("A megjelenített nevet meg kell adni."), this);
            eNev->setFocus();
            return;
        }
        accept();
    });
    for (QLineEdit* e : {eNev, eKiszolgalo, eFelhasznalo, eJelszo, eAdatbazis, ePort})
        e->setMaxLength(200);
    SetEnterButton(bOk);
    ApplyFormConventions(this);
}

ConnectionRow Tfrm_Tarhely::row() const
{
    ConnectionRow r = m_row;
    // ";" separates the stored fields; only the password may hold one
    auto clean = [](const QLineEdit* e) { return e->text().trimmed().remove(QLatin1Char(';')); };
    r.displayName = clean(eNev);
    r.host = clean(eKiszolgalo);
    r.user = clean(eFelhasznalo);
    r.password = eJelszo->text();
    r.database = clean(eAdatbazis);
    r.port = ePort->text().trimmed().toInt();
    return r;
}

// --- The window --------------------------------------------------------------------------------

Tfrm_Adatbazis::Tfrm_Adatbazis(bool editable, bool choosing, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_Adatbazis"), QStringLiteral("Tárhelyek"), QSize(760, 360), parent),
      m_editable(editable)
{
    editRow = [](ConnectionRow& row, QWidget* owner) {
        Tfrm_Tarhely editor(row, owner);
        if (editor.exec() != QDialog::Accepted)
            return false;
        row = editor.row();
        return true;
    };
    aUj = addCommand({"aUj", QStringLiteral("Új"), {QKeySequence(Qt::Key_Insert)}, [this] { newRow(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)}, [this] { editCurrent(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] { deleteCurrent(); }});
    aTeszt = addCommand({"aTeszt", QStringLiteral("Teszt"), {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { testCurrent(); }});
    aMentes = addCommand({"aMentes", QStringLiteral("Biztonsági mentés készítés"), {QKeySequence(Qt::Key_F3)},
                          [this] { backupCurrent(); }});
    aTeljesMentes = addCommand({"aTeljesMentes", QStringLiteral("Teljes biztonsági mentés készítés"), {QKeySequence(Qt::Key_F6)},
                                [this] { pTeljesMentes->setVisible(!pTeljesMentes->isVisible()); }});
    aValaszt = addCommand({"aValaszt", QStringLiteral("Választ"), {}, [this] { chooseCurrent(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    aUj->setVisible(editable);
    aSzerkeszt->setVisible(editable);
    aTorol->setVisible(editable);
    aUj->setEnabled(editable);
    aSzerkeszt->setEnabled(editable);
    aTorol->setEnabled(editable);
    aValaszt->setVisible(choosing);
    aValaszt->setEnabled(choosing);

    m_grid = new QTableWidget(0, int(kColumnCaptions.size()), this);
    m_grid->setHorizontalHeaderLabels(kColumnCaptions);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_editable)
            aSzerkeszt->trigger();
        else if (aValaszt->isEnabled())
            aValaszt->trigger();
    });

    pTeljesMentes = new QGroupBox(QStringLiteral("Biztonsági mentés készítés"), this);
    auto* panel = new QHBoxLayout(pTeljesMentes);
    panel->addWidget(new QLabel(QStringLiteral("MySQLDump.exe program helye"), pTeljesMentes));
    eMysqlDump = new QLineEdit(IniFile(IniPath()).readString(kWindowSection, kDumpKey), pTeljesMentes);
    eMysqlDump->setPlaceholderText(DumpToolPath());
    panel->addWidget(eMysqlDump, 1);
    bMysqlDump = new QPushButton(QStringLiteral("..."), pTeljesMentes);
    panel->addWidget(bMysqlDump);
    bTeljesMentes = new QPushButton(QStringLiteral("Teljes mentés futtatása"), pTeljesMentes);
    panel->addWidget(bTeljesMentes);
    connect(bMysqlDump, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile(QStringLiteral("MySQLDump.exe program helye"), eMysqlDump->text(),
                                        QStringLiteral("mysqldump (mysqldump mariadb-dump);;Minden állomány (*)"), false, this);
        if (!file.isEmpty())
            eMysqlDump->setText(file);
    });
    connect(bTeljesMentes, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("TeljesMentes"), [this] { fullDumpCurrent(); }); });
    pTeljesMentes->hide();

    progress = new QProgressBar(this);
    progress->hide();
    layOutFrame({}, m_grid, {pTeljesMentes, progress});
    statusBar->hide();   // nothing to show under the rows

    QStringList problems;
    m_rows = ReadConnectionRows(IniFile(IniPath()), &problems);
    fill();
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
    if (!problems.isEmpty())
        ShowWarning(problems.join(QStringLiteral("\r\n")), this);
}

void Tfrm_Adatbazis::fill()
{
    const int current = currentRow();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < kColumnCaptions.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(ColumnText(m_rows.at(r), c)));
    m_grid->resizeColumnsToContents();
    if (!m_rows.isEmpty())
        setCurrentRow(qBound(0, current, int(m_rows.size()) - 1));
}

int Tfrm_Adatbazis::currentRow() const
{
    return m_grid->rowCount() > 0 ? m_grid->currentRow() : -1;
}

void Tfrm_Adatbazis::setCurrentRow(int row)
{
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setCurrentCell(row, 0);
}

void Tfrm_Adatbazis::sortByColumn(int column)
{
    std::stable_sort(m_rows.begin(), m_rows.end(), [column](const ConnectionRow& a, const ConnectionRow& b) {
        if (column == 3)
            return a.port < b.port;
        return ColumnText(a, column).compare(ColumnText(b, column), Qt::CaseInsensitive) < 0;
    });
    fill();
    setCurrentRow(0);
}

void Tfrm_Adatbazis::newRow()
{
    if (!m_editable)
        return;
    ConnectionRow row;
    row.port = 3306;
    if (!editRow(row, this))
        return;
    m_rows.append(row);
    fill();
    setCurrentRow(int(m_rows.size()) - 1);
}

void Tfrm_Adatbazis::editCurrent()
{
    const int r = currentRow();
    if (!m_editable || r < 0)
        return;
    ConnectionRow row = m_rows.at(r);
    if (!editRow(row, this))
        return;
    m_rows[r] = row;
    fill();
    setCurrentRow(r);
}

void Tfrm_Adatbazis::deleteCurrent()
{
    const int r = currentRow();
    if (!m_editable || r < 0)
        return;
    if (!AskYesNo(QStringLiteral("Valóban töröljem az adatbázist a listából?"), QStringLiteral("Megerősítés"), this))
        return;
    m_rows.removeAt(r);
    fill();
}

void Tfrm_Adatbazis::testCurrent()
{
    const int r = currentRow();
    if (r < 0)
        return;
    QString version;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        version = TestConnectionRow(m_rows.at(r));
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ShowError(QStringLiteral("Hiba: ") + e.message(), this);
        return;
    }
    if (!version.isEmpty()) {
        m_rows[r].version = version;
        fill();
        setCurrentRow(r);
    }
    ShowInfo(QStringLiteral("Kapcsolat vizsgálata sikeres"), this);
}

void Tfrm_Adatbazis::backupCurrent()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const ConnectionRow row = m_rows.at(r);
    const QString file = ChooseBackupFile(QStringLiteral("Biztonsági mentés készítés"), row.database + QLatin1Char('-'),
                                          QStringLiteral("SQL file (*.sql);;Tömörített SQL file (*.zip)"), this);
    if (!file.isEmpty())
        BackupAndReport(row.params(), file, this, progress);
}

void Tfrm_Adatbazis::fullDumpCurrent()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const ConnectionRow row = m_rows.at(r);
    const QString file = ChooseBackupFile(QStringLiteral("Biztonsági mentés készítés"), row.database + QLatin1Char('-'),
                                          QStringLiteral("SQL file (*.sql)"), this);
    if (file.isEmpty())
        return;
    const QString tool = eMysqlDump->text().trimmed().isEmpty() ? DumpToolPath() : eMysqlDump->text().trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FullDumpResult result = RunFullDump(tool, row.params(), file);
    QApplication::restoreOverrideCursor();
    if (result.ok)
        ShowInfo(result.message, this);
    else
        ShowError(result.message, this);
}

void Tfrm_Adatbazis::chooseCurrent()
{
    const int r = currentRow();
    if (r < 0)
        return;
    m_chosen = m_rows.at(r).text();
    accept();
}

void Tfrm_Adatbazis::saveSettings()
{
    IniFile ini(IniPath());
    ini.writeString(kWindowSection, kDumpKey, eMysqlDump->text().trimmed());
    if (m_editable)
        WriteConnectionRows(ini, m_rows);
    ini.setPrivate(true);
    if (!ini.save())
        ShowError(QStringLiteral("A beállítások nem írhatók: ") + IniPath(), this);
}

void Tfrm_Adatbazis::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        saveSettings();
    }
    CommandWindow::done(result);
}

QString EditDatabases(bool editable, bool choosing, QWidget* parent)
{
    Tfrm_Adatbazis w(editable, choosing, parent);
    w.exec();
    return w.chosen();
}

void BackupCurrentDatabase(QWidget* parent)
{
    const QString file = ChooseBackupFile(QStringLiteral("Biztonsági mentés"), QStringLiteral("mentes-"),
                                          QStringLiteral("SQL file (*.sql)"), parent);
    if (!file.isEmpty())
        BackupAndReport(MainConnectionParams(), file, parent, nullptr);
}
