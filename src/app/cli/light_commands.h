#pragma once
// What kestrova-cli answers on Qt Core alone, before it loads the libraries of capture, movies,
// pictures and networks: a script calling --version or an effect in a loop never waits for them.

#include <QStringList>

#include <optional>

namespace kestrova::cli {

// True when the arguments ask for help (--help or -h).
bool AsksForHelp(const QStringList& arguments);

// Runs the command line when it needs nothing beyond Qt Core and answers its exit status; nothing
// when the full program must run it.
std::optional<int> RunLightCommand(const QStringList& arguments);

}  // namespace kestrova::cli
