#pragma once
// The list windows (code tables, users, postal codes, payment types,
// couriers, pickers…) and the browsers (settlements, settleable orders): one
// base that owns what they all do, so that a window declares only its query,
// its columns, its commands and what only it does.
//
// CommandWindow owns the command table and its runner, the tool bar, the
// status bar, the Excel and HTML exports and the form conventions.
// ListWindow adds the caption panel and search box above a grid over a
// ListQueryModel (a QueryGrid), the keys between the search box and the grid
// (a character typed in the grid starts the search), the search that
// rewrites the WHERE line, the title click that sorts and keeps the current
// row by its key, reopening and locating by key, and the position in the
// status bar.

#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/query_grid.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class QAction;
class QEvent;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QObject;
class QStatusBar;
class QTableView;
class QToolBar;
class QVBoxLayout;
class QWidget;

// --- Building blocks, also for windows that are not list windows ---------------

// A command of the window: object name, caption (also its hint) and
// shortcut, working while the focus is anywhere in the window.
QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut);
// The raised caption panel of a list ("Irányítószámok (terület kódok)").
QLabel* NewCaptionPanel(QWidget* owner, const QString& text = QString());
// A search box with a clear button, named eKeres unless told.
QLineEdit* NewSearchBox(QWidget* owner, const QString& name = QStringLiteral("eKeres"));
// A read-only grid selecting whole rows, without row numbers.
QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model, const QString& name = QStringLiteral("grid"));
// The column widths of a list; before the window is shown the grid has no
// width to share, so only the columns from shownColumns on are hidden then.
void FitListColumns(QTableView* grid, const QString& widths, int shownColumns);
// A printable character typed without Ctrl, Alt or Meta: in a grid it starts
// the search.
bool IsTypedCharacter(const QKeyEvent* key);
// A printable character, a blank included, typed without Ctrl, Alt or Meta.
bool IsPlainPrintable(const QKeyEvent* key);
// How a search box and its grid share the keys.
struct SearchKeyRules {
    // Whether a key typed in the grid starts the search; empty: IsTypedCharacter.
    std::function<bool(const QKeyEvent*)> startsSearch;
    bool lowerTypedKey = false;      // the typed character arrives in lower case
    bool enterToGrid = true;         // Enter in the search box goes to the grid
    bool pagesToGrid = true;         // Page Up and Page Down in the search box go to the grid
};
// A character typed in the grid starts the search with it; Up, Down, Page Up
// and Page Down (and Enter, by the rules) in the search box go back to the
// grid. True when the key was used.
bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search,
                     const SearchKeyRules& rules = {});
// The first row whose stored value in column begins with prefix, ignoring
// letter case; -1 when none does or the prefix is empty.
int FindRowStartingWith(const QAbstractItemModel* model, int column, const QString& prefix);
// The row whose stored value in column equals key; -1 when none does.
int FindRowWithKey(const QAbstractItemModel* model, int column, const QVariant& key);

// The HTML export of a grid (ExportGridHtml of the report layer, which sits
// above this one): the program installs it at start-up (InstallReportHooks).
using GridHtmlExporter = std::function<void(QTableView* grid, const QString& title, const QString& subtitle,
                                            const QString& totals)>;
GridHtmlExporter& ListHtmlExporter();

// --- Commands, tool bar, status bar -------------------------------------------

class CommandWindow : public QDialog {
    Q_OBJECT
public:
    // A command from the window's table: run through RunAction under the
    // window's name, so an error reaches the central handler and the window
    // stays as it was.
    struct Command {
        const char* name;
        QString text;
        QList<QKeySequence> keys;
        std::function<void()> run;
        bool onToolBar = true;
    };

    QStatusBar* statusBar = nullptr;
    QToolBar* toolBar = nullptr;

protected:
    CommandWindow(const QString& windowName, const QString& title, const QSize& size, QWidget* parent);

    QAction* addCommand(const Command& command);
    QList<QAction*> addCommands(const QList<Command>& commands);
    void runAction(const QString& name, const std::function<void()>& body);
    // The window from top to bottom: the tool bar (when it has commands), the
    // rows, the status bar; the body row takes the room left.
    QVBoxLayout* layOutFrame(const QList<QWidget*>& rowsAbove, QWidget* body, const QList<QWidget*>& rowsBelow);
    // A grid as a workbook (ExportDataset) into the workstation folder, and
    // as an HTML table (ListHtmlExporter).
    void exportToExcel(QTableView* grid, const QString& fileName);
    void exportToHtml(QTableView* grid, const QString& title, const QString& subtitle = QString(),
                      const QString& totals = QString());
};

// --- The list window ----------------------------------------------------------------

class ListWindow : public CommandWindow {
    Q_OBJECT
public:
    static constexpr int kNoHighlight = -2;
    // What tells one list window from another, besides its commands.
    struct Declaration {
        QString windowName;          // object name, INI section of the placement
        QString title;               // window title
        QSize size{560, 480};
        QString caption;             // panel left of the search box; empty: no panel
        bool captionFromCaller = false;  // translated once, after the conventions (not registered)
        QString searchLabel;         // a label with a buddy instead of the panel ("Keresés:")
        QString searchPlaceholder;
        // The query, its key, sort and columns (see QueryGridSpec).
        QStringList query;
        QString keyField;
        QString sortField;
        bool descending = false;
        QString secondaryOrder;
        bool sortToggles = true;
        QString widths;
        int shownColumns = -1;
        bool describedColumnsOnly = false;
        std::function<void(QTableView* grid)> fitColumns;
        bool titleSort = true;       // a click on a title sorts
        QString locateField;         // where a search text is looked for; empty: the sort column (the key without one)
        bool searchLocatesOnly = false;  // the search only moves to the row, the query stays
        bool locateAfterSearch = true;   // after the query is narrowed, move to the row the text begins
        bool keepRowOnSearch = true;     // after the query is narrowed, stay on the row (else the first)
        QString gridName = QStringLiteral("grid");
        bool firstOnlyWhere = true;  // SetSqlWhere's firstOnly for the search
        int highlightColumn = 0;     // the highlighted column; -1: the sort column's; kNoHighlight
        FormOptions conventions{PlacementKind::PositionAndSize, 0};
        // Keys: a character typed in the grid starts the search (lower-cased
        // when lowerTypedKey); Enter in the search box goes to the grid, or
        // triggers acceptAction when enterInSearchAccepts.
        bool lowerTypedKey = false;
        bool enterInSearchToGrid = true;
        bool pagesInSearchToGrid = true;   // Page Up / Page Down too (else Up and Down only)
        bool enterInSearchAccepts = false;
        bool focusSearchOnShow = false;
        bool focusGridOnShow = false;
        // Entering the search box by mouse, Tab or shortcut selects its text
        // (a key typed in the grid keeps its character).
        bool selectSearchOnFocus = false;
        bool focusSearchAfterSort = true;
        bool stretchLastColumn = true;
    };

    // Opens the query and goes to the row of the key (the first row when it
    // is missing or not listed).
    void openQuery(const QVariant& key = QVariant());
    // Rewrites the WHERE line for a search text (searchCondition), reopens on
    // the current row and moves to the first row whose locate field begins
    // with the text.
    void search(const QString& text);
    // A click on a column title: sorts by the column's field, keeping the
    // current row (see SortGridByTitle).
    void sortByColumn(int column);

    bool hasCurrent() const { return m_list->hasCurrent(); }
    int rowCount() const { return m_list->rowCount(); }
    // The key field of a row, of the current row (invalid without a row).
    QVariant keyAt(int row) const { return m_list->keyAt(row); }
    QVariant currentKeyValue() const { return m_list->currentKey(); }
    // The stored value of a field in a row, in the current row, as text.
    QString textAt(int row, const QString& field) const { return m_list->textAt(row, field); }
    QString currentText(const QString& field) const { return m_list->currentText(field); }
    QStringList queryLines() const { return m_list->lines(); }
    QString sortColumn() const { return m_list->sort().column; }

    QLabel* pnlCaption = nullptr;
    QLineEdit* eKeres = nullptr;
    QTableView* grid = nullptr;

protected:
    ListWindow(const Declaration& declaration, QWidget* parent, ListQueryModel* model = nullptr);

    // What a window adds to the frame.
    struct Layout {
        QWidget* body = nullptr;             // instead of the grid alone (holding it)
        QList<QWidget*> below;               // rows under the body
        QList<QWidget*> beforeSearch;        // in the search row, before the box
        QList<QWidget*> afterSearch;         // in the search row, after the box
    };
    // Lays out the window: tool bar, the search row (caption panel or label,
    // search box, the extras), the body, the rows below it, the status bar;
    // then applies the form conventions and installs the keys. Call once, at
    // the end of the derived constructor.
    void finishLayout(const Layout& layout);
    void finishLayout();
    // Pick mode: "Elfogad" shown and enabled only when picking, and a double
    // click accepts when picking and edits otherwise (edit may be null).
    void setUpPickMode(QAction* accept, QAction* edit, bool pickMode);
    // The layout finishLayout made, to insert more rows.
    QVBoxLayout* windowLayout() const { return m_layout; }

    // The WHERE condition of a search text.
    virtual QString searchCondition(const QString& text) const = 0;
    // Each change of the current row, and after every reopen and sort (side
    // panels show the row's fresh data even when the row did not move).
    virtual void currentRowChanged() {}
    // Enter in the grid (not on a typed search); true when it was used.
    virtual bool gridEnter() { return false; }
    // Enter in the search box; true when it was used. Default: acceptAction
    // with enterInSearchAccepts.
    virtual bool searchEnter();
    // Whether a key typed in the grid starts the search.
    virtual bool startsSearch(const QKeyEvent* key) const;

    // Reopens the query and returns to the key (the first row when missing).
    void reopen(const QVariant& keepKey);
    // Rewrites the WHERE line for the search box's text, reopens on the key
    // and moves to the row the text begins (see search).
    void requery(const QVariant& keepKey);
    // Reopens without a search text: the search box is cleared quietly and
    // the WHERE line rewritten for an empty text.
    void reopenWithoutSearch(const QVariant& keepKey);
    bool locateKey(const QVariant& key) { return m_list->locateKey(key); }
    void locatePrefix(const QString& prefix);
    void selectRow(int row);
    // The status bar's count and position (a window with panels of its own
    // shows them there).
    virtual void showPosition();

    // "Nincs sor kiválasztva." (or the text given) when there is no row.
    bool requireCurrent(const QString& message = QStringLiteral("Nincs sor kiválasztva."));
    // Asks "Valóban töröljem a sort?", runs remove with the current key and
    // reopens on the row's follower (the row above at the end), or on the row
    // itself when remove returns false (it stayed). False when there was no
    // row, the answer was no or the row stayed.
    bool deleteCurrentRow(const std::function<bool(const QVariant& key)>& remove,
                          const QString& question = QStringLiteral("Valóban töröljem a sort?"));
    QVariant followerKey() const { return m_list->followerKey(); }
    void exportToExcel(const QString& fileName) { CommandWindow::exportToExcel(grid, fileName); }
    void exportToHtml(const QString& title, const QString& subtitle = QString(), const QString& totals = QString())
    {
        CommandWindow::exportToHtml(grid, title, subtitle, totals);
    }

    // The action Enter in the search box triggers, with enterInSearchAccepts.
    QAction* acceptAction = nullptr;

    ListQueryModel* model() const { return m_list->model(); }
    QueryGrid* list() const { return m_list; }
    const Declaration& declaration() const { return m_decl; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Declaration m_decl;
    QueryGrid* m_list = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_reopening = false;
};
