#pragma once
// Export of a data grid as an HTML table file (Tfrm_Grid2Html, "HTML
// export"): written in windows-1250, opened afterwards or handed to the mail
// program. Every text from the data is HTML-escaped. The builders below do
// the work without widgets.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

struct GridHtmlColumn {
    int column = 0;                 // column of the model
    QString field;                  // field name
    QString title;                  // the grid's column title
    int widthPercent = 0;           // share of the grid's width
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The grid's visible columns bound to a field, in the order shown.
QVector<GridHtmlColumn> GridHtmlColumns(const QTableView* grid);
// folder (the workstation folder when empty) + SafeFileName(title + ".htm").
QString GridHtmlFileName(const QString& folder, const QString& title);
// The text with &, <, >, quotes and apostrophes escaped, and the characters
// windows-1250 has no code for written as character references.
QString HtmlText(const QString& text);
// The lines of the file. totals: the fields to total, separated by ";" (at
// most 50). progress(row) is called every 10th row.
QStringList GridHtmlLines(const QAbstractItemModel* model, const QVector<GridHtmlColumn>& columns,
                          const QString& title, const QString& subtitle, const QString& totals,
                          const QDateTime& now, const std::function<void(int row)>& progress = {});
// Windows-1250 with CR LF line ends; throws ExportError when the file cannot
// be written (the reason is the system's).
void WriteGridHtml(const QString& fileName, const QStringList& lines);

class Tfrm_Grid2Html : public QDialog {
    Q_OBJECT
public:
    Tfrm_Grid2Html(QTableView* grid, const QString& title, const QString& subtitle, const QString& totals,
                   QWidget* parent = nullptr);

    // Writes the file; a failure is shown and false returned.
    bool writeFile();
    // "OK": writes, remembers the folder as HtmlUt and closes.
    void accept() override;
    // "E-Mail": writes without opening and hands the file to the mail program.
    void sendMail();
    void chooseFile();

    QLineEdit* eFile;
    QToolButton* bFile;
    QCheckBox* cbMegnyitas;
    QProgressBar* progress;
    QPushButton* bOk;
    QPushButton* bMegsem;
    QPushButton* bEmail;

private:
    QTableView* m_grid;
    QString m_title;
    QString m_subtitle;
    QString m_totals;
};

// The modal export window over a grid.
void ExportGridHtml(QTableView* grid, const QString& title, const QString& subtitle = QString(),
                    const QString& totals = QString());
