#pragma once
// The SQL console (Tfrm_SQL, "SQL lekérdezés"): free SQL against the current
// database for the administrator: queries into a grid, scripts statement by
// statement, a table opened for editing, SQL files, export and copy of the
// result. Who may open it is decided by the main window.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QAbstractItemModel;
class QAction;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QSqlQueryModel;
class QSqlTableModel;
class QTabWidget;
class QTableView;

// What a console text is: a table to open ("table:name" on the first line),
// a query for the grid (SELECT, SHOW, ...), or a script.
enum class ConsoleTextKind { Table, Query, Script };
ConsoleTextKind ConsoleKindOf(const QString& text);
// The table named on the first line of a "table:" text.
QString ConsoleTableName(const QString& text);
// "Eredmény": the text up to the first ";".
QString FirstStatementOf(const QString& text);

// Key words, strings, numbers and comments of SQL in colours.
class SqlHighlighter : public QSyntaxHighlighter {
public:
    explicit SqlHighlighter(QTextDocument* document);
protected:
    void highlightBlock(const QString& text) override;
private:
    QTextCharFormat m_keyword, m_string, m_number, m_comment;
};

class Tfrm_SQL : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_SQL(QWidget* parent = nullptr);

    // "Futtat": a table, a query or a script, as ConsoleKindOf says.
    void run();
    // "Eredmény": the selection, or the first statement, as a query.
    void showResult();
    // "Következő": the next row (after the current one) with a field
    // containing the search text, any case; false when none.
    bool findNext();
    void openFile();
    void saveFile();
    void newFile();
    void exportResult();
    void copyResult();
    void toggleTables();
    void switchPage();
    void reloadTables();

    QAbstractItemModel* resultModel() const;

    QListWidget* lbTablak;
    QTabWidget* pages;
    QPlainTextEdit* mSQL;
    QTableView* grid;
    QLineEdit* eKeres;
    QProgressBar* progress;
    QAction* aFuttat;
    QAction* aEredmeny;
    QAction* aTablak;
    QAction* aTab;
    QAction* aMegnyit;
    QAction* aMentes;
    QAction* aUj;
    QAction* aExport;
    QAction* aMasol;
    QAction* aKovetkezo;
    QAction* aBezar;

private:
    QString editorText() const;
    void openQuery(const QString& sql);
    void openTable(const QString& table);
    void runScript(const QString& script);
    void setResult(QAbstractItemModel* model);
    QString sqlFolder() const;

    QAbstractItemModel* m_model = nullptr;
};

void OpenSqlConsole(QWidget* parent = nullptr);
