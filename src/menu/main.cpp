#include "common/program_start.h"
#include "menu/main_window.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, QStringLiteral("Ravio.Menü"), [] { return std::make_unique<Tfrm_Main>(); });
}
