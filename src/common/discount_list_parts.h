#pragma once
// Pieces the happy-hour and bonus windows share: their commands, their grids,
// the keys between the search box and the grid, and finding rows.

#include <QKeySequence>
#include <QList>
#include <QString>

class ListQueryModel;
class QAbstractItemModel;
class QAction;
class QEvent;
class QLayout;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QObject;
class QTableView;
class QWidget;

// A command of a window: object name, caption (also its hint) and shortcut.
QAction* MakeWindowAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& key);
// A text-only tool bar holding the actions.
QToolBar* MakeToolBar(QWidget* owner, const QList<QAction*>& actions);
// The frame of a list window, top to bottom: tool bar, the top row (caption,
// search box, choices), the body taking the room left, a status bar, which
// is returned.
QStatusBar* LayOutListWindow(QWidget* window, QToolBar* toolBar, QLayout* top, QWidget* body);
// A read-only grid that selects whole rows.
QTableView* MakeListGrid(QWidget* owner, const QString& name, QAbstractItemModel* model);
// A printable key typed in the grid starts the search with it; arrows, page
// keys and Enter in the search box go back to the grid. True when the key
// was used.
bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search);

// The row whose column holds key, or -1.
int FindRowByKey(const ListQueryModel* model, int column, qint64 key);
// The first row whose column begins with text (case ignored), or -1.
int FindRowByPrefix(const ListQueryModel* model, int column, const QString& text);
