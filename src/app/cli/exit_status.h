#pragma once
// How kestrova-cli's commands end: the exit statuses and the failure line on standard error.

#include <QString>

namespace kestrova::cli {

// Exit statuses: 0 done, 1 bad usage, 2 the work failed.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitFailed = 2;

// Says text on standard error as "kestrova-cli COMMAND: text" and answers status.
int SayFailure(const char* command, int status, const QString& text);

}  // namespace kestrova::cli
