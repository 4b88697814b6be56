#pragma once
// What every window of the programs does: translated at creation, the
// workstation font size, placement restored when shown and saved when closed
// (in the INI section named after the window's object name), focused edits
// sky blue, and Enter moving to the next control.

#include <QColor>
#include <QObject>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLineEdit;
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
// Line edits with a maximum length get GuardLength.
void ApplyFormConventions(QWidget* window, const FormOptions& options = {});
// The dialog's OK: its default button, which Enter in the last field presses
// (one Enter, not one to reach the button and one to press it).
void SetEnterButton(QPushButton* button);
// A text longer than the edit's maximum length is refused whole instead of
// cut, and a pasted one is told with the field's caption and both lengths.
void GuardLength(QLineEdit* edit);
// "A szöveg túl hosszú a(z) „field” mezőbe: …" with both lengths.
QString TooLongText(const QString& field, int maxLength, int length);

// The focus colour of edits.
inline QColor SkyBlue() { return QColor(166, 202, 240); }

// An edit named for tests and translation, holding at most maxLength
// characters (0: no limit).
QLineEdit* NewLineEdit(QWidget* owner, const char* name, int maxLength = 0);

// The editors' OK and Mégsem buttons in a row under the fields. Ctrl+Enter
// presses OK from anywhere in the dialog; Mégsem rejects it. OK's own
// handler is the caller's.
QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

// A program's main window: each notch of the mouse wheel acts as one press
// of Up (wheel forward) or Down (wheel back) on the focused control, in every
// window of the program, for as long as the filter (a child of its parent) lives.
class WheelAsArrowKeys : public QObject {
public:
    explicit WheelAsArrowKeys(QObject* parent);
    ~WheelAsArrowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
