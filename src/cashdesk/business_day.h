#pragma once
// The business day and its shift: opening it when the program starts (with
// the warning about a day left open and the resend of the closings that did
// not reach NTAK), showing it in the main window's day panel with the lock
// of a closed shift, and the "Nap zárása" command.
//
// Without NTAK reporting (beallit.vanntak) the business day is the server's
// date and shift 1; the main window sets that itself.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// The wait between two resent closings (milliseconds). The default keeps
// the window painting while it waits; tests replace it.
using ResendPause = std::function<void(int ms)>;
ResendPause& BusinessDayResendPause();
inline constexpr int kResendPauseMs = 500;

// "Ez még egy régebbi nap, valószínűleg le kellene zárni." with the day and shift.
QString OlderDayWarning(const QDate& day, int shift);
// "2024.március.01" (the month's name).
QString LongDayText(const QDate& day);
// The day panel: "2024.március.01 - 2. műszak  " with NTAK reporting,
// "2024.március.01  " without it.
QString DayPanelText(const QDate& day, int shift, bool ntak);
// "Lezárva: 2024.március.01 - 2. műszak".
QString ClosedDayText(const QDate& day, int shift);

// The closed shifts whose closing has not reached NTAK yet (day, shift), oldest first.
QList<QPair<QDate, int>> UnsentClosings();

// Opens the business day (sp_napnyit): the day and shift to work in. An
// older day than the server's only gets the warning; otherwise every unsent
// closing is handed to the resend, kResendPauseMs apart. A failing resend
// is reported and the next one follows; one the relay did not answer ends
// the round.
void OpenBusinessDay(QDate& day, int& shift, QWidget* parent = nullptr);

// Writes the day into the panel and tells whether the shift is closed.
// Without NTAK reporting the panel shows the server's date and the result is
// false. A closed shift calls lockCommands and the panel says "Lezárva: …".
bool ShowDayState(const QDate& day, int shift, QLabel* panel, const std::function<void()>& lockCommands);

// Whether the shift's naplezar row is closed.
bool IsShiftClosed(const QDate& day, int shift);

// "Nap zárása" for the session's business day: refused on a closed shift
// ("Lezárt műszak.") and without the napzar right ("Nincs hozzá
// jogosultság"); otherwise the day closing of the NTAK reporting, then the
// day state again. Does nothing without NTAK reporting. True when the shift
// got closed.
bool CloseBusinessDay(QLabel* panel, const std::function<void()>& lockCommands, QWidget* parent = nullptr);
