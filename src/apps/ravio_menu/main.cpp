#include "menu/menu_window.h"
#include "print/printers.h"
#include "report/report_services.h"
#include "ui/program_start.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    PrinterRegistryLoader() = [] { return RegisteredPrinterCount(); };
    InstallReportServices();
    StartupOptions options;
    options.refuseCourierOnly = true;
    // Another database version is only a warning here.
    options.versionMismatchStops = false;
    return RunProgram(argc, argv, QStringLiteral("Ravio.Menü"), options, [] { return std::make_unique<menu::Tfrm_Main>(); });
}
