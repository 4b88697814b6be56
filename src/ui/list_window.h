#pragma once
// The building blocks of the list windows (pickers, address list, happy
// hours, vouchers): their commands and tool bar, the window frame, the grid,
// the keys between the search box and the grid, and finding rows.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QAction;
class QEvent;
class QKeyEvent;
class QLayout;
class QLineEdit;
class QObject;
class QStatusBar;
class QTableView;
class QToolBar;
class QWidget;

// A command of the window: object name, caption (also its hint) and
// shortcut, working while the focus is anywhere in the window.
QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut);
// A text-only tool bar holding the actions.
QToolBar* NewListToolBar(QWidget* owner, const QList<QAction*>& actions);
// The frame of a list window, top to bottom: tool bar, the top row (caption,
// search box, choices), the body taking the room left, a status bar, which
// is returned.
QStatusBar* LayOutListWindow(QWidget* window, QToolBar* toolBar, QLayout* top, QWidget* body);
// A read-only grid selecting whole rows, without row numbers.
QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model, const QString& name = QStringLiteral("grid"));

// The column widths of a list; before the window is shown the grid has no
// width to share, so only the columns from shownColumns on are hidden then.
void FitListColumns(QTableView* grid, const QString& widths, int shownColumns);

// A printable character typed without Ctrl, Alt or Meta: in a grid it starts
// the search.
bool IsTypedCharacter(const QKeyEvent* key);
// A character typed in the grid starts the search with it; arrows, page keys
// and Enter in the search box go back to the grid. True when the key was used.
bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search);

// The first row whose stored value in column begins with prefix, ignoring
// letter case; -1 when none does or the prefix is empty.
int FindRowStartingWith(const QAbstractItemModel* model, int column, const QString& prefix);
// The row whose stored value in column equals key; -1 when none does.
int FindRowWithKey(const QAbstractItemModel* model, int column, const QVariant& key);
