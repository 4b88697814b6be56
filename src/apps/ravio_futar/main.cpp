/*
 * Hands RunMainWindow the installer of the order printers and a builder for the main window.
 */
#include "apps/ravio_futar/main_window.h"
#include "tickets/install_prints.h"
#include "ui/program_start.h"

int main(int argc, char** argv)
{
    return RunMainWindow(argc, argv, [] { InstallOrderPrinters(); }, [](bool& failed) {
        auto window = std::make_unique<Tfrm_Main>();
        failed = window->startupFailed();
        return window;
    });
}
