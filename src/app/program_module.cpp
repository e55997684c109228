#include "program_module.h"

#include <climits>

#include <dlfcn.h>
#include <libgen.h>
#include <unistd.h>

namespace kestrova {

void* ProgramModuleFunction(const char* moduleFile, const char* function, QByteArray& error) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    QByteArray path = moduleFile;
    if (length > 0) {
        self[length] = '\0';
        path = QByteArray(::dirname(self)) + "/../lib/kestrova/" + moduleFile;
    }
    // Linked whole (no undefined symbol), the module binds lazily, as programs do.
    void* module = ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    void* found = module ? ::dlsym(module, function) : nullptr;
    if (found == nullptr) error = ::dlerror();
    return found;
}

}  // namespace kestrova
