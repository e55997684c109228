/*
 * Finds NetworkManager's active dial-up connections by running nmcli in terse mode, then takes
 * each one down by UUID. Every nmcli call is synchronous and limited by NmcliMilliseconds, and any
 * failure only yields empty output.
 */
#include "dialup.h"

#include <QProcess>

namespace kestrova {

namespace {

constexpr int NmcliMilliseconds = 5000;

// An nmcli that cannot start or does not finish in time counts as no output.
QString Nmcli(const QStringList& arguments) {
    QProcess nmcli;
    // With stdin empty, nmcli cannot sit waiting for input.
    nmcli.setStandardInputFile(QProcess::nullDevice());
    nmcli.start(QStringLiteral("nmcli"), arguments);
    if (!nmcli.waitForFinished(NmcliMilliseconds)) {
        nmcli.kill();
        // Waits again after kill() so the process has ended before the QProcess goes out of scope.
        nmcli.waitForFinished(NmcliMilliseconds);
        return {};
    }
    if (nmcli.exitStatus() != QProcess::NormalExit || nmcli.exitCode() != 0) return {};
    return QString::fromUtf8(nmcli.readAllStandardOutput());
}

}  // namespace

QStringList DialUpConnections(const QString& nmcliOutput) {
    static const QStringList kinds = {QStringLiteral("gsm"), QStringLiteral("cdma"), QStringLiteral("pppoe"), QStringLiteral("bluetooth")};
    QStringList connections;
    for (const QString& line : nmcliOutput.split(u'\n', Qt::SkipEmptyParts)) {
        // Terse lines are UUID:TYPE; a UUID holds no ":".
        const qsizetype colon = line.indexOf(u':');
        // A line without a colon, or one that starts with a colon, has no UUID and is skipped;
        // "id:gsm" gives "id".
        if (colon <= 0) continue;
        if (kinds.contains(line.mid(colon + 1).trimmed())) connections << line.left(colon);
    }
    return connections;
}

void HangUpDialUp() {
    const QString active = Nmcli({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("UUID,TYPE"), QStringLiteral("connection"),
                                  QStringLiteral("show"), QStringLiteral("--active")});
    for (const QString& uuid : DialUpConnections(active)) {
        Nmcli({QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("uuid"), uuid});
    }
}

}  // namespace kestrova
