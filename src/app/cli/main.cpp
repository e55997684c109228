// kestrova-cli starts on Qt Core alone: --version and the effects are answered here, every other
// command by the full program, a module loaded from the library folder beside the programs.

#include "exit_status.h"
#include "light_commands.h"

#include <QByteArray>
#include <QStringList>

#include <climits>
#include <cstdio>

#include <dlfcn.h>
#include <libgen.h>
#include <unistd.h>

namespace {

QByteArray fullProgramPath() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "kestrova-cli-commands.so";
    self[length] = '\0';
    return QByteArray(::dirname(self)) + "/../lib/kestrova/kestrova-cli-commands.so";
}

int runFullProgram(int argc, char* argv[]) {
    const QByteArray path = fullProgramPath();
    void* module = ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    using Main = int (*)(int, char**);
    const auto run = module ? reinterpret_cast<Main>(::dlsym(module, "kestrova_cli_main")) : nullptr;
    if (run == nullptr) {
        std::fprintf(stderr, "kestrova-cli: the program is incomplete: %s\n", ::dlerror());
        return kestrova::cli::ExitFailed;
    }
    return run(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = kestrova::cli::RunLightCommand(arguments)) return *status;
    return runFullProgram(argc, argv);
}
