#include "common/program_start.h"
#include "dispatch/main_window.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, QStringLiteral("Ravio.Futár"), [] { return std::make_unique<Tfrm_Main>(); });
}
