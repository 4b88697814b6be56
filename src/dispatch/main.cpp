/*
 * Starts the dispatch program: RunProgram gets the options and a factory that creates the main
 * window.
 */
#include "common/program_start.h"
#include "common/startup.h"
#include "dispatch/main_window.h"

int main(int argc, char** argv)
{
    StartupOptions options;
    options.refuseCourierOnly = false;
    return RunProgram(argc, argv, QStringLiteral("Ravio.Futár"), options, [] { return std::make_unique<Tfrm_Main>(); });
}
