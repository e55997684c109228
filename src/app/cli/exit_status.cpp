/*
 * Prints a command's failure line on standard error and passes its status back for returning.
 */
#include "exit_status.h"

#include <cstdio>

namespace kestrova::cli {

int SayFailure(const char* command, int status, const QString& text) {
    std::fprintf(stderr, "kestrova-cli %s: %s\n", command, text.toLocal8Bit().constData());
    return status;
}

}  // namespace kestrova::cli
