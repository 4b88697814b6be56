/*
 * Routes exceptions thrown while Qt delivers an event to HandleException, and prepares the
 * workstation paths, program name and font substitutions at start.
 */
#include "common/application.h"
#include "common/fonts.h"

#include "common/error_handler.h"
#include "common/session.h"
#include "common/workstation.h"

RavioApplication::RavioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ravio.Futár"));
    setOrganizationName(QStringLiteral("Ravio"));
}

bool RavioApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        // Reports the event as not handled; the exception goes no further into Qt's event loop.
        return false;
    }
}

void InitProgram(const QString& programFilePath)
{
    InitWorkstationPaths(programFilePath);
    CurrentSession().programName = ProgramName();
    RegisterFontSubstitutions();
}
