// The window program's start and end, built as a module that kestrova loads while its splash
// window is on screen (see main.cpp).

#include "start.h"

extern "C" __attribute__((visibility("default"))) void kestrova_window_begin(QDialog* splash, const QString* commandLine) {
    kestrova::BeginProgram({.commandLine = *commandLine, .splash = splash});
}

extern "C" __attribute__((visibility("default"))) int kestrova_window_finish(int status) {
    return kestrova::FinishProgram(status);
}
