#pragma once
// The central error handler: every error that no window catches ends here.
// It logs the error to the program's log file and tells the user, in
// Hungarian, what happened; unknown errors are offered to the vendor.

#include <QString>
#include <QUrl>
#include <QVector>
#include <exception>
#include <functional>

class QWidget;

// What the handler does with one message, decided without any window.
struct ErrorReaction {
    enum class Step { ShowError, AskReport };
    struct Prompt { Step step; QString text; };
    bool logOnly = false;
    QVector<Prompt> prompts;
    QString reportMessage;   // the message that goes into the report link
};

// message: last action + "-" + the error's text; activeWindow: object name of
// the active window; lastStatement: the register's text (may be empty).
ErrorReaction ChooseErrorReaction(const QString& message, const QString& activeWindow, const QString& lastStatement);

// The error-report address with every value percent-encoded; an empty base
// gives an empty URL.
// The column a server error names ("Data too long for column 'x'"); empty when none.
QString ErrorColumnName(const QString& message);
QUrl ErrorReportUrl(const QString& base, const QString& programName, const QString& activeWindow,
                    const QString& database, const QString& owner, const QString& message);

// Logs and reports one error text (the last action is put in front here).
void HandleError(const QString& errorText, QWidget* activeWindow = nullptr);
// The same for a caught exception of any kind.
void HandleException(const std::exception_ptr& error, QWidget* activeWindow = nullptr);

// Runs one action of a window: records "window.action" in the last-action
// register and hands any exception to the central handler, so an error never
// escapes into the event loop. Returns false when the action failed.
bool RunAction(const QString& windowName, const QString& actionName, const std::function<void()>& body);
