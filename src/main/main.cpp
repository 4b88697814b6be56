/*
 * Passes RunProgram a factory for the window and returns its result.
 */
#include "common/program_start.h"
#include "main/main_window.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, QStringLiteral(""), [] { return std::make_unique<Tfrm_Main>(); });
}
