/*
 * Carries a program from main to its first window and out again. RunProgram runs a Startup object
 * before it builds the window; RunMainWindow leaves the start-up to the window factory, which
 * reports failure through a flag. Both apply the run options twice, first without a window so that
 * the timers already run while a start-up dialog is open, then with the finished window. The
 * screenshot timer leaves its result in a flag that both read when the start-up fails, to choose
 * the exit code.
 */
#include "ui/program_start.h"

#include "core/db.h"
#include "core/ini_file.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/stored_connections.h"
#include "core/version.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "ui/application.h"
#include "ui/startup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

QString VersionMismatchText(const QString& databaseVersion)
{
    // Compared as exact text: "1.2" and "1.20" count as different versions.
    if (databaseVersion == kProgramVersion)
        return QString();
    return QStringLiteral("Eltérő verziók, hiba lehetséges, frissítse programját, adatbázisát\r\nadatbázis : ")
        + databaseVersion + QStringLiteral("\r\nprogram: ") + kProgramVersion;
}

namespace {
// Gives every question the refusing answer and writes that answer to the log line, so the output
// shows which way the program went. The parameters passed by reference for a password or a font
// are left as the caller set them.
class ConsolePromptService final : public PromptService {
public:
    void message(PromptIcon, const QString& caption, const QString& text, QWidget*) override
    {
        fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    bool askYesNo(const QString& text, const QString& caption, PromptIcon, QWidget*, bool) override
    {
        fprintf(stderr, "%s: %s -> Nem\n", qPrintable(caption), qPrintable(text));
        return false;
    }
    int askYesNoCancel(const QString& text, const QString& caption, QWidget*) override
    {
        fprintf(stderr, "%s: %s -> Mégsem\n", qPrintable(caption), qPrintable(text));
        return -1;
    }
    bool inputMasked(const QString& caption, const QString&, const QString&, QString&, QChar, QWidget*) override
    {
        fprintf(stderr, "%s -> Mégsem\n", qPrintable(caption));
        return false;
    }
    QString chooseFile(const QString& caption, const QString&, const QString&, bool, QWidget*) override
    {
        fprintf(stderr, "%s -> Mégsem\n", qPrintable(caption));
        return QString();
    }
    bool chooseFont(QFont&, const QString& caption, QWidget*) override
    {
        fprintf(stderr, "%s -> Mégsem\n", qPrintable(caption));
        return false;
    }
};
} // namespace

void PrepareUnattendedRun(const QStringList& arguments)
{
    // Static, because the service is handed over by address and is used long after this function
    // has returned.
    static ConsolePromptService console;
    if (arguments.contains(QStringLiteral("--screenshot")) || arguments.contains(QStringLiteral("--quit-after")))
        SetPromptService(&console);
}

namespace {
// Holds the result of saving the picture, so a file that could not be written leaves it false and
// a failed start-up still ends with 1.
bool g_screenshotTaken = false;
} // namespace

bool ScreenshotTaken()
{
    return g_screenshotTaken;
}

// Called once before the start-up and once with the window, so two sets of timers can be pending
// and the earlier one ends the loop. With "--quit-after 5000" and a start-up of 2 seconds, the
// window stays for about 3 seconds, because the count began before the start-up.
void ApplyRunOptions(QWidget* window, const QStringList& arguments)
{
    const int shot = arguments.indexOf(QStringLiteral("--screenshot"));
    // An option given as the last argument, without its value, starts no timer.
    if (shot >= 0 && shot + 1 < arguments.size()) {
        const QString file = arguments.at(shot + 1);
        // A dialog of the start-up (the login) may be the window to show.
        QTimer::singleShot(800, qApp, [window, file]() {
            QWidget* target = QApplication::activeModalWidget();
            if (!target)
                target = window;
            // From the call without a window there is nothing to save unless a dialog is open; the
            // timer then does nothing and the one started with the window takes the picture.
            if (target) {
                g_screenshotTaken = target->grab().save(file);
                QApplication::exit(0);
            }
        });
    }
    const int quit = arguments.indexOf(QStringLiteral("--quit-after"));
    if (quit >= 0 && quit + 1 < arguments.size())
        QTimer::singleShot(arguments.at(quit + 1).toInt(), qApp, [] { QApplication::exit(0); });
}

int RunProgram(int argc, char** argv, const QString& displayName, const StartupOptions& options,
               const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    RavioApplication app(argc, argv);
    if (!displayName.isEmpty())
        SetApplicationTitle(displayName);
    InitProgram(QString::fromLocal8Bit(argv[0]));
    // Has to come before startup.run(), whose dialogs and messages would otherwise wait for a
    // person.
    PrepareUnattendedRun(app.arguments());
    ApplyRunOptions(nullptr, app.arguments());
    StartupHooks hooks;
    StartupDialogs dialogs;
    Startup startup(dialogs, hooks, options);
    // A cancelled dialog also counts as a failed start-up. When the screenshot timer closed the
    // dialog, the run did what was asked and ends with 0.
    if (!startup.run())
        return ScreenshotTaken() ? 0 : 1;
    int rc = 0;
    {
        // The inner block destroys the window before the main connection is closed, so its
        // destructor still finds the connection open.
        std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        ApplyRunOptions(window.get(), app.arguments());
        rc = app.exec();
    }
    CloseMainConnection();
    SaveWorkstationOnExit();
    return rc;
}

int RunMainWindow(int argc, char** argv, const std::function<void()>& installServices,
                  const std::function<std::unique_ptr<QWidget>(bool& startupFailed)>& makeWindow)
{
    RavioApplication app(argc, argv);
    InitProgram(QString::fromLocal8Bit(argv[0]));
    // May be an empty function. It runs before makeWindow, so the start-up inside the window
    // already finds the services installed.
    if (installServices)
        installServices();
    PrepareUnattendedRun(app.arguments());
    ApplyRunOptions(nullptr, app.arguments());
    int rc = 0;
    {
        bool failed = false;
        std::unique_ptr<QWidget> window = makeWindow(failed);
        if (failed && !ScreenshotTaken())
            return 1;
        window->show();
        ApplyRunOptions(window.get(), app.arguments());
        rc = app.exec();
    }
    CloseMainConnection();
    return rc;
}

// Needs the display name set by Startup::connect and the owner name read later in Startup::steps.
// Program "Futár", version 3.1, owner "Kert" and connection "Helyi" give "Futár V3.1: [Kert
// (Helyi)]".
QString MainWindowCaption(const QString& programName)
{
    const Session& s = CurrentSession();
    return programName + QStringLiteral(" V") + kProgramVersion + QStringLiteral(": [") + s.ownerName + QStringLiteral(" (")
        + s.displayName + QStringLiteral(")]");
}

QLabel* AddConnectionPanel(QMainWindow* window)
{
    auto* panel = new QLabel(QStringLiteral("Nincs kapcsolat az adatbázissal – a program magától újra kapcsolódik."), window);
    panel->setObjectName(QStringLiteral("lKapcsolat"));
    panel->setStyleSheet(QStringLiteral("QLabel { background: #c00000; color: white; font-weight: bold; padding: 0 6px; }"));
    window->statusBar()->addPermanentWidget(panel);
    // Without an explicit hide the label would appear together with the window; the caller shows
    // it when the connection is lost.
    panel->hide();
    return panel;
}

QTimer* AddCloseTimer(QWidget* window)
{
    // Returned without being started. The window owns the timer, and close() arrives from the
    // event loop, after the code that started the timer has returned.
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, window, &QWidget::close);
    return timer;
}

void PlaceMainWindow(QWidget* window)
{
    if (Workstation().teljesKep) {
        window->setGeometry(WorkArea());
    } else {
        // Starting values, passed by reference to LoadFormPlacement under the window's object
        // name, which must therefore be set before. Note the order: height comes before width
        // there, but after it in resize.
        int left = 10, top = 10, height = window->height(), width = window->width();
        LoadFormPlacement(window->objectName(), left, top, height, width);
        window->resize(width, height);
        window->move(left, top);
    }
    QFont f = window->font();
    f.setPointSize(DialogFontSize());
    window->setFont(f);
}

void SaveMainWindowOnExit(QWidget* window)
{
    CloseMainConnection();
    // Uses the same object name as PlaceMainWindow. pos() matches move() in counting the window
    // frame, and width() and height() match resize() in leaving it out, so the window does not
    // drift from run to run.
    SaveFormPlacement(window->objectName(), window->pos().x(), window->pos().y(), window->height(), window->width());
    SaveWorkstationOnExit();
}
