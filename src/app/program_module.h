#pragma once
// The programs start on few libraries and load the rest of themselves, a module in the library folder
// beside them (bin/../lib/kestrova/), when they need it: the first picture on screen, or the first
// answer on the command line, never waits for FFmpeg and the rest to load.

#include <QByteArray>

namespace kestrova {

// The function of that name in the module file; null, with the reason in `error`, when the module or
// the function cannot be found (an incomplete installation).
void* ProgramModuleFunction(const char* moduleFile, const char* function, QByteArray& error);

}  // namespace kestrova
