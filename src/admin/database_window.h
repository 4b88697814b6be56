#pragma once
// The stored connections of the workstation (Tfrm_Adatbazis, "Tárhelyek")
// with their editor (Tfrm_Tarhely), the connection test, the script backup
// and the full dump of a stored database; the backup of the current
// database.

#include "core/db.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile;
class QAction;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

// One stored connection as the window lists it.
struct ConnectionRow {
    QString displayName;   // adatbazisnev
    QString database;      // adatbazis
    QString host;          // kiszolgalo
    int port = 3306;
    QString user;          // felhasznalo
    QString password;      // jelszo
    QString version;       // verzio, filled by the test

    ConnectionParams params() const;
    // database;server;port;user;password;display name;
    QString text() const;
};
ConnectionRow ConnectionRowFromText(const QString& text);

// Every stored connection of the INI file, in key order. An entry with
// fewer than six fields is kept (the missing ones empty) and named in
// problems.
QVector<ConnectionRow> ReadConnectionRows(const IniFile& ini, QStringList* problems = nullptr);
// Removes ConStr1 ... ConStr100 and writes the rows as ConStr1, ConStr2 ...
// (other keys of the file stay). The caller saves the file.
void WriteConnectionRows(IniFile& ini, const QVector<ConnectionRow>& rows);

// The connection's highest `verzio`; throws DbError when it cannot connect.
QString TestConnectionRow(const ConnectionRow& row);

// The proposed name of a backup: prefix + "yyyy-MM-dd-hh-mm-ss" + ".sql".
QString ProposedBackupName(const QString& prefix);

class Tfrm_Tarhely : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Tarhely(const ConnectionRow& row, QWidget* parent = nullptr);
    ConnectionRow row() const;

    QLineEdit* eNev;
    QLineEdit* eKiszolgalo;
    QLineEdit* eFelhasznalo;
    QLineEdit* eJelszo;
    QToolButton* bJelszoMutat;
    QLineEdit* eAdatbazis;
    QLineEdit* ePort;
    QPushButton* bOk;
    QPushButton* bMegsem;
private:
    ConnectionRow m_row;
};

class Tfrm_Adatbazis : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_Adatbazis(bool editable, bool choosing, QWidget* parent = nullptr);

    const QVector<ConnectionRow>& rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);
    QString chosen() const { return m_chosen; }
    QTableWidget* grid() const { return m_grid; }
    // Sorts the rows by a column of the grid.
    void sortByColumn(int column);

    // The editor that aUj and aSzerkeszt open; Tfrm_Tarhely unless a test
    // replaces it. False when cancelled.
    std::function<bool(ConnectionRow& row, QWidget* parent)> editRow;

    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aTeszt;
    QAction* aMentes;
    QAction* aTeljesMentes;
    QAction* aValaszt;
    QAction* aBezar;
    QGroupBox* pTeljesMentes;
    QLineEdit* eMysqlDump;
    QPushButton* bMysqlDump;
    QPushButton* bTeljesMentes;
    QProgressBar* progress;

    void newRow();
    void editCurrent();
    void deleteCurrent();
    void testCurrent();
    void backupCurrent();
    void fullDumpCurrent();
    void chooseCurrent();
    // Writes the dump tool's path and the rows into the INI file.
    void saveSettings();

protected:
    void done(int result) override;

private:
    void fill();

    QTableWidget* m_grid;
    QVector<ConnectionRow> m_rows;
    QString m_chosen;
    bool m_editable;
    bool m_saved = false;
};

// The window; with choosing the chosen row's connection text (empty when
// none was chosen).
QString EditDatabases(bool editable, bool choosing, QWidget* parent = nullptr);

// The main window's "Biztonsági mentés": the current database as a script.
void BackupCurrentDatabase(QWidget* parent = nullptr);
