/*
 * Hands RunMainWindow two steps: one sets the printer count hook and installs the order printers,
 * the other builds the dispatch window and reports a failed start-up.
 */
#include "apps/futar/main_window.h"
#include "print/printers.h"
#include "tickets/install_prints.h"
#include "ui/program_start.h"
#include "ui/startup.h"

// The dispatch station at the packing counter.
int main(int argc, char** argv)
{
    const auto install = [] {
        PrinterRegistryLoader() = [] { return RegisteredPrinterCount(); };
        InstallOrderPrinters();
    };
    return RunMainWindow(argc, argv, install, [](bool& failed) {
        auto station = std::make_unique<dispatch::Tfrm_Main>();
        failed = station->startupFailed();
        return station;
    });
}
