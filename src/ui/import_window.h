#pragma once
// The window every import shares: page "Betöltés" gets the text (a local
// file, a download over HTTP or the clipboard) and shows the column list,
// page "Betöltendő file" shows the text for editing; "Import indítása" runs
// the import engine and shows its report in a text window.

#include "ui/import_engine.h"

#include <QDialog>
#include <QPlainTextEdit>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QLabel;

struct ImportWindowSpec {
    QString objectName;        // e.g. "Tfrm_UgyfelFrissit"
    QString caption;
    QString table;
    QString codeColumn;
    int maxColumns = 50;
    QString noCodeMessage;     // shown when the code column is missing
    QString openCaption;       // caption of the open dialog
    QString openFilter;        // in the prompt service's form
    bool utf8Choice = false;   // a "UTF8" box; without it files are read as UTF-8
    bool clipboard = false;    // the "Vágólapról" action
    // Method radio buttons (index = ImportMode); empty: one "Csak új sorok
    // hozzáadása" box choosing between LoadAndUpdate and OnlyNew.
    QStringList methods;
    QStringList excluded;            // never imported (unchecked before the import)
    QStringList clipboardUnchecked;  // unchecked when the text came from the clipboard
    QString resultCaption;           // "Eredmény" or "Napló"
    QString updatedLabel, createdLabel, listLabel;
    QString helpFile;                // relative to the workstation folder; empty: no help
    // Filled in by the owner: new-row defaults, report lines, finishing SQL,
    // refusal handling (mode and progress are the window's).
    ImportSpec engine;
};

// The modal report text: editable, "Mentés" (Ctrl+S) saves it, the status
// bar shows the caret's "line:column" and the character count.
class ImportReportWindow : public QDialog {
    Q_OBJECT
public:
    ImportReportWindow(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* editor() const { return m_edit; }
    QString caretText() const;
    QString countText() const;
    void save();
private:
    void updateStatus();
    QPlainTextEdit* m_edit;
    QLabel* m_caret;
    QLabel* m_count;
};

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ImportWindow(const ImportWindowSpec& spec, QWidget* parent = nullptr);

    // The steps behind the buttons, for the window and for tests.
    void openFile();                  // "File megnyitás": chooses a file, then loadFile
    bool loadFile(const QString& path);
    void chooseSavePath();            // "File mentése"
    bool download();                  // "File letöltése"
    void takeClipboard();             // "Vágólapról"
    // "Import indítása": true when the import ran and was committed.
    bool startImport();

    void setHttp(bool http);
    void setUtf8(bool on);
    void setMode(ImportMode mode);
    ImportMode mode() const;

    QLineEdit* filePathBox() const { return m_filePath; }
    QLineEdit* linkBox() const { return m_link; }
    QLineEdit* httpPathBox() const { return m_httpPath; }
    QListWidget* columnList() const { return m_columns; }
    QPlainTextEdit* textPage() const { return m_text; }
    QAction* downloadAction() const { return m_downloadAction; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    const ImportResult& lastResult() const { return m_result; }
    QString lastReport() const { return m_report; }

    // Without a test's replacement the report is shown in a modal ImportReportWindow.
    void setReportViewer(std::function<void(const QString& caption, const QString& text)> viewer)
    {
        m_viewer = std::move(viewer);
    }

private:
    void buildColumnList(const QString& text, bool fromClipboard);
    QVector<ImportColumn> checkedColumns() const;
    void showHelp();

    ImportWindowSpec m_spec;
    QTabWidget* m_pages = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_http = nullptr;
    QLineEdit* m_filePath = nullptr;
    QLineEdit* m_link = nullptr;
    QLineEdit* m_httpPath = nullptr;
    QCheckBox* m_utf8 = nullptr;
    QCheckBox* m_onlyNew = nullptr;
    QVector<QRadioButton*> m_methods;
    QListWidget* m_columns = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QAction* m_downloadAction = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QVector<ImportColumn> m_entries;   // the list's entries with their field positions
    ImportResult m_result;
    QString m_report;
    std::function<void(const QString&, const QString&)> m_viewer;
};

// Opens the window modally.
void RunImportWindow(const ImportWindowSpec& spec, QWidget* parent = nullptr);
