/*
 * Starts the program with the refuseCourierOnly option, set before RunProgram receives the
 * options.
 */
#include "common/program_start.h"
#include "common/startup.h"
#include "menu/main_window.h"

int main(int argc, char** argv)
{
    StartupOptions options;
    options.refuseCourierOnly = true;
    return RunProgram(argc, argv, QStringLiteral("Ravio.Menü"), options, [] { return std::make_unique<Tfrm_Main>(); });
}
