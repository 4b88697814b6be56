#include "apps/futar/main_window.h"
#include "core/db.h"
#include "tickets/install_prints.h"
#include "ui/application.h"
#include "ui/program_start.h"

int main(int argc, char** argv)
{
    RavioApplication app(argc, argv);
    InitProgram(QString::fromLocal8Bit(argv[0]));
    InstallOrderPrinters();
    PrepareUnattendedRun(app.arguments());
    ApplyRunOptions(nullptr, app.arguments());
    int rc = 0;
    {
        dispatch::Tfrm_Main window;
        if (window.startupFailed() && !ScreenshotTaken())
            return 1;
        window.show();
        ApplyRunOptions(&window, app.arguments());
        rc = app.exec();
    }
    CloseMainConnection();
    return rc;
}
