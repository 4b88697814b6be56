/*
 * Starts the Ravio.Menü program: the printer count loader and the order printers are set up first,
 * because RunProgram takes over from there with the window factory.
 */
#include "apps/ravio_menu/main_window.h"
#include "print/printers.h"
#include "tickets/install_prints.h"
#include "ui/program_start.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    PrinterRegistryLoader() = [] { return RegisteredPrinterCount(); };
    InstallOrderPrinters();
    StartupOptions options;
    options.refuseCourierOnly = true;
    return RunProgram(argc, argv, QStringLiteral("Ravio.Menü"), options, [] { return std::make_unique<Tfrm_Main>(); });
}
