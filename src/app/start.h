#pragma once

#include <QString>

class QDialog;

namespace kestrova {

class Master;

struct StartOptions {
    int splashMilliseconds = 3000;
    QString commandLine;  // a capture parameters file to open
    // A splash window already on screen (the program shows it before it loads the rest of itself):
    // the start waits on it instead of showing one of its own.
    QDialog* splash = nullptr;
};

// The start procedure: defaults, start settings, the splash window, the preferences, the main window.
// Returns the main window it showed (none when the system asked to close meanwhile); the caller
// runs the event loop.
Master* Main(const StartOptions& options = {});

// The whole program as main() runs it: the system's close requests handled, the start inside the
// event loop (so that a close request during any of its windows ends the loop for good), the loop,
// and the end, which waits for a movie being finished. Returns the program's exit status.
int RunProgram(const StartOptions& options);

// RunProgram in two halves around an event loop that the caller runs: BeginProgram before it,
// FinishProgram with the loop's status after it.
void BeginProgram(const StartOptions& options);
int FinishProgram(int status);

}  // namespace kestrova
