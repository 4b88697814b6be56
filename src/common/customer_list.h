#pragma once
// Pieces shared by the customer windows: the actions and grid of the picker
// and the address list, the row searches they position with, and the OK /
// Mégsem row of the two editors.

#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QAction;
class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QKeySequence;
class QPushButton;
class QTableView;
class QWidget;

// An action of the window with its shortcut, working while the focus is
// anywhere in the window.
QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut);
// A read-only grid selecting whole rows, without row numbers.
QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model);

// The column widths of a list; before the window is shown the grid has no
// width to share, so only the columns from shownColumns on are hidden then.
void FitListColumns(QTableView* grid, const QString& widths, int shownColumns);

// A printable character typed without Ctrl, Alt or Meta: in a grid it starts
// the search.
bool IsTypedCharacter(const QKeyEvent* key);

// The first row whose stored value in column begins with prefix, ignoring
// letter case; -1 when none does.
int FindRowStartingWith(const QAbstractItemModel* model, int column, const QString& prefix);
// The row whose stored value in column equals key; -1 when none does.
int FindRowWithKey(const QAbstractItemModel* model, int column, const QVariant& key);

// The editors' OK and Mégsem buttons in a row under the fields. Ctrl+Enter
// presses OK from anywhere in the dialog; Mégsem rejects it. OK's own
// handler is the caller's.
QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
