#pragma once
// What the platforms' editors share: the row write that reports a refusal
// and keeps the editor open, and the upper-cased first
// letter of an empty name.

#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QPushButton;
class QWidget;

// Runs the write; a database refusal shows "Hibás, vagy hiányos
// adatmegadás\r\n" + the server's text and gives false (a lost connection
// goes on to the central error handler).
bool WritePlatformRow(const std::function<void()>& write, QWidget* owner);
// A named button that Enter in a field does not press.
QPushButton* PlatformButton(QWidget* owner, const QString& text, const char* name);
// For an event filter: the first letter typed into the empty edit arrives
// upper-cased; true when the key was used.
bool UpperFirstLetterKey(QLineEdit* edit, QEvent* event);
