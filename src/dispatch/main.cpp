#include "common/application.h"
#include "common/db.h"
#include "common/program_start.h"
#include "dispatch/main_window.h"

int main(int argc, char** argv)
{
    RavioApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Ravio.Futár"));
    InitProgram(QString::fromLocal8Bit(argv[0]));
    PrepareUnattendedRun(app.arguments());
    // A start-up that cannot reach its database ends here, with its message shown.
    const bool connected = ConnectFromWorkstation();
    if (!connected)
        return 1;
    Tfrm_Main window(connected);
    window.show();
    ApplyRunOptions(&window, app.arguments());
    const int rc = app.exec();
    CloseMainConnection();
    return rc;
}
