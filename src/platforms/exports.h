#pragma once
// Stored data exports (table csvexp): a SELECT statement and a file format,
// run to a local file, to a local file and an FTP server, or to the
// clipboard. The stored statement runs read-only: one SELECT (or WITH)
// statement inside a read-only transaction, so a definition can never
// change data.

#include "catalogue/code_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSqlQuery;

// --- Rules without widgets ------------------------------------------------------

struct ExportDefinition {
    int id = -1;
    QString name;
    QString sql;
    QString fileLocal;
    int hatarolo = 0;
    int szovegjelolo = 0;
    QString kodlap = QStringLiteral("windows-1250");
    bool ftpKell = false;
    QString hostFtp, fileFtp, ftpUser, ftpJelszo;
};

// The stored definition; id -1 when there is none of that number.
ExportDefinition ReadExportDefinition(int id);

// 0 ";", 1 tab, 2 ",", 3 "|"; any other value ";".
QString ExportSeparator(int hatarolo);
// 0 '"', 1 "'", 2 none.
QString ExportQualifier(int szovegjelolo);
// A field between its qualifiers; a qualifier inside the value is doubled.
QString ExportField(const QString& value, const QString& qualifier);
// The text in the export's code page ("UTF-8", otherwise windows-1250).
QByteArray EncodeExportText(const QString& text, const QString& kodlap);
// The local file of a definition: a relative name lies in the workstation folder.
QString ExportFilePath(const QString& fileLocal);

// Why the statement may not run as an export (Hungarian), empty when it is
// one SELECT or WITH statement (a closing ";" allowed). Quoted texts,
// quoted names and comments are skipped while looking; an executable
// comment (/*! … */) is refused.
QString ExportSqlRefusal(const QString& sql);

// The export's text: the header line of column labels, then one line per
// row, each field between qualifiers and followed by the separator, lines
// ending in CR LF; a memo or binary column is written as BLOB. Runs the
// statement read-only; throws (DbError or std::runtime_error) on a refusal
// or a database error.
QString BuildExportText(const ExportDefinition& definition);

// Runs a definition to its file (replacing it only once the whole text is
// written) or to the clipboard. On any error shows "Hiba: " + the reason and
// returns false.
bool RunExport(const ExportDefinition& definition, bool toClipboard, QWidget* owner = nullptr);
// RunExport to the file, then the upload of that file to the definition's
// FTP server; "Export kész." only when both succeeded. A failed export
// uploads nothing.
bool RunFtpExport(const ExportDefinition& definition, QWidget* owner = nullptr);

// --- Windows ------------------------------------------------------------------------

// "Adatexport": the stored definitions.
class Tfrm_TorzsCsvExp : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCsvExp(QWidget* parent = nullptr);
    QAction* aExport;
    QAction* aFtpExport;
    QAction* aVagolapra;

protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
    void currentRowChanged() override;

private:
    void run(int how);
};

// The "Adatexport" window, modal.
void ShowExports(QWidget* parent = nullptr);
// The editor "CSV Export beállítások" (-1: a new definition): the saved
// number or -1.
int EditExport(int id, QWidget* parent = nullptr);

// The field names of a statement, run read-only as an export runs it;
// throws as BuildExportText does.
QStringList ExportFieldNames(const QString& sql);
