// kestrova-cli starts on Qt Core alone: --version and the effects are answered here, every other
// command by the full program, a module loaded from the library folder beside the programs.

#include "exit_status.h"
#include "light_commands.h"

#include "app/program_module.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = kestrova::cli::RunLightCommand(arguments)) return *status;
    QByteArray error;
    const auto run = reinterpret_cast<int (*)(int, char**)>(
        kestrova::ProgramModuleFunction("kestrova-cli-commands.so", "kestrova_cli_main", error));
    if (run == nullptr) {
        std::fprintf(stderr, "kestrova-cli: the program is incomplete: %s\n", error.constData());
        return kestrova::cli::ExitFailed;
    }
    return run(argc, argv);
}
