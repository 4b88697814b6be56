#include "apps/ravio_menu/main_window.h"
#include "print/printers.h"
#include "ui/program_start.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    PrinterRegistryLoader() = [] { return RegisteredPrinterCount(); };
    StartupOptions options;
    options.refuseCourierOnly = true;
    return RunProgram(argc, argv, QStringLiteral("Ravio.Menü"), options, [] { return std::make_unique<Tfrm_Main>(); });
}
