/*
 * Keeps the working day and shift in step with the database: sp_napnyit yields the pair,
 * vw_nincslezarva lists the closings to resend, and naplezar tells whether a shift is closed.
 * Opening the day either warns about an older one or passes the unsent closings through the resend
 * hook. Closing runs the closeDay hook and then reads the state from the database again. The text
 * builders touch neither widgets nor the database.
 */
#include "cashdesk/business_day.h"

#include "cashdesk/business_day_hooks.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"

#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QSqlQuery>
#include <QTimer>

ResendPause& BusinessDayResendPause()
{
    // Handed out by reference, so assigning to the result changes the pause for later calls as
    // well. An empty function switches the wait off, because OpenBusinessDay tests it before
    // calling.
    static ResendPause pause = WaitKeepingPaint;
    return pause;
}

QString OlderDayWarning(const QDate& day, int shift)
{
    return QStringLiteral("Ez még egy régebbi nap, valószínűleg le kellene zárni.\r\n")
        + day.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" / ") + QString::number(shift);
}

QString LongDayText(const QDate& day)
{
    // The locale is fixed, so the month name stays Hungarian whatever the regional settings of the
    // workstation are.
    return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(day, QStringLiteral("yyyy.MMMM.dd"));
}

QString DayPanelText(const QDate& day, int shift, bool ntak)
{
    if (!ntak)
        return LongDayText(day) + QStringLiteral("  ");
    return LongDayText(day) + QStringLiteral(" - ") + QString::number(shift) + QStringLiteral(". műszak  ");
}

QString ClosedDayText(const QDate& day, int shift)
{
    return QStringLiteral("Lezárva: ") + LongDayText(day) + QStringLiteral(" - ") + QString::number(shift)
        + QStringLiteral(". műszak");
}

QList<QPair<QDate, int>> UnsentClosings()
{
    // Read whole before any is handed on: the resend works on the same connection.
    QList<QPair<QDate, int>> rows;
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_nincslezarva"));
    while (q.next())
        rows.append({q.value(QStringLiteral("nap")).toDate(), NullToInt(q.value(QStringLiteral("muszak")))});
    DrainResults(q);
    return rows;
}

void OpenBusinessDay(QDate& day, int& shift, QWidget* parent)
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_napnyit();"));
    QVariant nap, muszak;
    if (q.next()) {
        nap = q.value(QStringLiteral("nap"));
        muszak = q.value(QStringLiteral("muszak"));
    }
    DrainResults(q);
    // Without a row the date is invalid. QDate orders an invalid date before the valid ones, so
    // the check below takes the warning branch and no resend starts.
    day = nap.toDate();
    shift = NullToInt(muszak);

    if (ServerDate() > day) {
        ShowWarning(OlderDayWarning(day, shift), parent);
        return;
    }
    const QList<QPair<QDate, int>> unsent = UnsentClosings();
    const DayClosingHooks& hooks = BusinessDayHooks();
    if (!hooks.resendClosing)
        return;
    for (int i = 0; i < unsent.size(); ++i) {
        // The pause falls only between two closings: three unsent ones cost two waits, 1000 ms
        // together, and a single one costs none.
        if (i > 0 && BusinessDayResendPause())
            BusinessDayResendPause()(kResendPauseMs);
        const QDate d = unsent.at(i).first;
        const int s = unsent.at(i).second;
        // A failed resend is reported and the next one still gets its turn;
        // a relay that does not answer stops the round, so a relay that is
        // down holds the start for one wait only.
        bool answered = true;
        // A hook that throws never reaches the assignment, so answered keeps its true and the loop
        // goes on. Only a returned false ends the round.
        RunAction(QStringLiteral("frm_Main"), QStringLiteral("ResendClosing"),
                  [&] { answered = hooks.resendClosing(d, s); });
        if (!answered)
            break;
    }
}

bool IsShiftClosed(const QDate& day, int shift)
{
    const QString closed = QueryStr(QStringLiteral("SELECT lezarva FROM naplezar WHERE (nap=") + SqlDate(day)
                                        + QStringLiteral(") AND (muszak=") + QString::number(shift) + QStringLiteral(");"),
                                    QString());
    // Only "I" counts as closed; the null string given as the default does not, so a shift without
    // a naplezar row is open.
    return closed == QLatin1String("I");
}

bool ShowDayState(const QDate& day, int shift, QLabel* panel, const std::function<void()>& lockCommands)
{
    if (!Beall().vanntak) {
        if (panel)
            panel->setText(DayPanelText(ServerDate(), shift, false));
        return false;
    }
    if (panel)
        panel->setText(DayPanelText(day, shift, true));
    // The panel already carries the open text here. Only a closed shift has it overwritten, after
    // the commands are locked.
    if (!IsShiftClosed(day, shift))
        return false;
    if (lockCommands)
        lockCommands();
    if (panel)
        panel->setText(ClosedDayText(day, shift));
    return true;
}

bool CloseBusinessDay(QLabel* panel, const std::function<void()>& lockCommands, QWidget* parent)
{
    if (!Beall().vanntak)
        return false;
    const Session& s = CurrentSession();
    // Day and shift are copied, so the state read after the dialog belongs to the shift that was
    // to be closed, even if the session changes meanwhile.
    const QDate day = s.businessDate;
    const int shift = s.shift;
    // Asked before the rights, so a closed shift is reported as closed to users without the right
    // too, and the panel and the command lock are brought up to date on the way.
    if (ShowDayState(day, shift, panel, lockCommands)) {
        ShowError(QStringLiteral("Lezárt műszak."), parent);
        return false;
    }
    if (!s.rights.napzar) {
        ShowError(QStringLiteral("Nincs hozzá jogosultság"), parent);
        return false;
    }
    const DayClosingHooks& hooks = BusinessDayHooks();
    if (!hooks.closeDay) {
        ShowError(QStringLiteral("Az NTAK napzárás ebben a változatban még nem érhető el, a nap nem zárható le."),
                  parent);
        return false;
    }
    hooks.closeDay(day, shift, parent);
    // the database says whether the shift got closed, whatever the dialog answered
    return ShowDayState(day, shift, panel, lockCommands);
}
