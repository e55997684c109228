/*
 * Answers --version and the effect command on Qt Core alone. Anything else gets no status, which
 * leaves it to the full program.
 */
#include "light_commands.h"

#include "effect_command.h"

#include "core/settings.h"
#include "core/startup.h"
#include "version.h"

#include <cstdio>

namespace kestrova::cli {

namespace {

QString versionCaption() {
    return BuildVersionText(SettingsAppTitle(), build::VersionMajor, build::VersionMinor, build::VersionRevision);
}

}  // namespace

bool AsksForHelp(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

std::optional<int> RunLightCommand(const QStringList& arguments) {
    if (arguments.isEmpty()) return std::nullopt;
    const QString& first = arguments.front();
    // Recognised only as the first argument; the caption is printed with a newline and status 0.
    if (first == QStringLiteral("--version")) {
        const QByteArray caption = versionCaption().toUtf8() + '\n';
        std::fwrite(caption.constData(), 1, size_t(caption.size()), stdout);
        return 0;
    }
    // An effect call with --help or -h anywhere falls through to the full program, whose Run
    // prints the effect help.
    if (first == QStringLiteral("effect") && !AsksForHelp(arguments)) {
        return RunEffectCommand(arguments.mid(1));
    }
    return std::nullopt;
}

}  // namespace kestrova::cli
