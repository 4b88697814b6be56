#pragma once
// Export of any grid's data (Tfrm_Hatarolt, "Határolt szöveg export"):
// delimited text, an Excel workbook, a simple XML document or the clipboard.
// The builders below do the work without widgets; the window wires them to
// its controls.

#include <QChar>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

enum class ExportFieldKind {
    Text,   // written with backslashes doubled and line breaks as "\n"
    Memo,   // long text: the same, with the separator replaced by ","
    Blob    // binary: written as "BLOB"
};

struct ExportColumn {
    int column = 0;       // column of the model
    QString name;         // original field name
    QString label;        // display label (the grid's title)
    ExportFieldKind kind = ExportFieldKind::Text;
    int type = 0;         // QMetaType id of the field, 0 when the model does not say
};

struct ExportOptions {
    QChar separator = QLatin1Char(';');
    QChar qualifier;               // '"', '\'' or null for none
    bool withHeader = true;
    bool originalNames = false;    // header of field names instead of display labels
    bool multiLine = true;         // memo fields written instead of "BLOB"
};

// Every column of the model, with its name, label and kind.
QVector<ExportColumn> ExportColumns(const QAbstractItemModel* model);

// One field's value as the delimited line carries it, before qualifying.
QString ExportValueText(const QVariant& value, ExportFieldKind kind, const ExportOptions& options);
// The value enclosed in the qualifier with the qualifier doubled inside.
// Without a qualifier, a value holding the separator or a double quote is
// still enclosed in double quotes, or the line could not be split again.
QString QualifyExportText(const QString& text, const ExportOptions& options);

// The header line (unless withHeader is off) and one line per record.
// stopFlag, when set during afterRecord(row), ends the export after that
// record; the lines built so far are returned.
QStringList BuildExportLines(const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                             const ExportOptions& options, const bool* stopFlag = nullptr,
                             const std::function<void(int)>& afterRecord = {});

// A failed write; the message says why (the target file is left as it was).
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message);
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

// UTF-8 with a byte order mark and CR LF after every line. Throws ExportError.
void WriteDelimitedFile(const QString& fileName, const QStringList& lines);
// A UTF-8 document <dataset><fields>…</fields><rows><row><value field="…">…
// Throws ExportError.
void WriteXmlExport(const QString& fileName, const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                    const bool* stopFlag = nullptr, const std::function<void(int)>& afterRecord = {});
// An Excel workbook of one sheet: the header row (unless withHeader is off)
// and one row per record. Throws ExportError.
void WriteXlsxExport(const QString& fileName, const QAbstractItemModel* model, const QVector<ExportColumn>& columns,
                     const ExportOptions& options, const bool* stopFlag = nullptr,
                     const std::function<void(int)>& afterRecord = {});

enum class ExportFormat { Delimited, Excel, Xml };
ExportFormat ExportFormatOfFile(const QString& fileName);

// The save dialog and the program that opens the finished file, replaceable
// for tests. The chooser returns the chosen name, empty when cancelled.
using ExportFileChooser = std::function<QString(QWidget* owner, const QString& currentName, const QString& filters)>;
void SetExportFileChooser(ExportFileChooser chooser);   // empty restores the file dialog
using ExportFileOpener = std::function<bool(const QString& fileName)>;
void SetExportFileOpener(ExportFileOpener opener);      // empty restores the desktop's

class Tfrm_Hatarolt : public QDialog {
    Q_OBJECT
public:
    // columns: the model columns offered, in order; none given offers every column.
    Tfrm_Hatarolt(QAbstractItemModel* model, const std::optional<QVector<int>>& columns, const QString& suggestedFile,
                  QWidget* parent = nullptr);

    ExportOptions options() const;
    QVector<ExportColumn> checkedColumns() const;
    bool exporting() const { return m_exporting; }

    QListWidget* lbMezok;
    QPushButton* bOsszes;
    QPushButton* bEgyikSem;
    QLineEdit* eFile;
    QToolButton* bFile;
    QRadioButton* rbPontosvesszo;
    QRadioButton* rbTabulator;
    QRadioButton* rbVesszo;
    QRadioButton* rbCso;
    QRadioButton* rbIdezojel;
    QRadioButton* rbAposztrof;
    QRadioButton* rbSemmi;
    QCheckBox* cbNincsFejlec;
    QCheckBox* cbEredetiNevek;
    QCheckBox* cbTobbsoros;
    QCheckBox* cbMegnyitas;
    QProgressBar* progress;
    QPushButton* bExport;
    QPushButton* bMegallit;
    QPushButton* bVagolap;

public slots:
    void startExport();
    void stop();
    void copyToClipboard();
    void chooseFile();
    void reject() override;

private:
    void setAllChecked(bool checked);
    void setBusy(bool busy);
    void afterRecord(int row);

    QAbstractItemModel* m_model;
    QVector<ExportColumn> m_columns;
    bool m_stop = false;
    bool m_exporting = false;
};

// The export window for a model's every column; with clipboardOnly the
// lines go straight to the clipboard (tab separated) without the window.
void ExportDataset(QAbstractItemModel* model, const QString& suggestedFile, bool clipboardOnly = false);
// The same for a grid, offering only its visible columns in their order.
void ExportDataset(QTableView* grid, const QString& suggestedFile);
