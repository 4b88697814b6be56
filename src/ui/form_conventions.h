#pragma once
// What every window of the programs does: translated at creation, the
// workstation font size, placement restored when shown and saved when closed
// (in the INI section named after the window's object name), focused edits
// sky blue, and Enter moving to the next control.

#include <QColor>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

enum class PlacementKind {
    Position,        // fixed-size dialogs: Left and Top
    PositionAndSize, // resizable windows: Left, Top, Width, Height
    None
};

struct FormOptions {
    PlacementKind placement = PlacementKind::Position;
    int fontCap = 0;               // largest font size, 0 = no cap
    bool enterMovesFocus = true;   // Enter in an edit goes to the next control
    bool translate = true;
};

// Call at the end of a window's constructor (the object name must be set).
void ApplyFormConventions(QWidget* window, const FormOptions& options = {});

// The focus colour of edits.
inline QColor SkyBlue() { return QColor(166, 202, 240); }

// The editors' OK and Mégsem buttons in a row under the fields. Ctrl+Enter
// presses OK from anywhere in the dialog; Mégsem rejects it. OK's own
// handler is the caller's.
QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
