/*
 * Hands exceptions from Qt's event delivery to HandleException and does the start-up steps the
 * programs share.
 */
#include "ui/application.h"
#include "ui/fonts.h"

#include "core/error_handler.h"
#include "core/session.h"
#include "core/workstation.h"

RavioApplication::RavioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ravio.Futár"));
    setOrganizationName(QStringLiteral("Ravio"));
}

bool RavioApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Qt's event loop does not support exceptions passing through it, so they have to stop
        // here.
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void InitProgram(const QString& programFilePath)
{
    InitWorkstationPaths(programFilePath);
    CurrentSession().programName = ProgramName();
    RegisterFontSubstitutions();
}
