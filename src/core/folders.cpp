/*
 * Finds the program's folder, its writable folder, the data search list and the temporary folder,
 * and reads the kernel's release number through uname. Every folder returned passes through
 * withSlash and ends in "/", so callers join file names by plain concatenation.
 */
#include "folders.h"

#include "global_state.h"
#include "number_forms.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/utsname.h>

namespace kestrova {

namespace {
QString withSlash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}
}  // namespace

QString ProgramFolderFrom(const QString& applicationFolder) {
    QString folder = withSlash(applicationFolder);
    // The removed prefix is exactly four characters.
    if (folder.startsWith(QStringLiteral("\\\\?\\"))) folder.remove(0, 4);
    return folder;
}

QString ProgramFolder() { return ProgramFolderFrom(QCoreApplication::applicationDirPath()); }

QString ResolveAppFolder() {
    const QString home = qEnvironmentVariable("KESTROVA_HOME");
    if (!home.isEmpty()) {
        // mkpath creates the folder and any missing parents when they are absent.
        QDir().mkpath(home);
        return withSlash(home);
    }
    // Only a build tree or a portable copy keeps its files beside the program: an installed program's
    // folder is writable by root, yet no place for a user's files.
    const QString program = ProgramFolder();
    if (QFileInfo::exists(program + QStringLiteral("portable"))) return program;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSlash(data);
}

QStringList DataFolders() {
    // An installed program, wherever its prefix was put: P/bin/kestrova finds P/share/kestrova.
    return {Vars.AppFolder, ProgramFolder(), QDir::cleanPath(ProgramFolder() + QStringLiteral("../share/kestrova")) + u'/',
            QString::fromUtf8(build::DataInstallFolder)};
}

QString DataFilePath(const QString& name) {
    const QStringList folders = DataFolders();
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + name)) return folder + name;
    }
    // When no copy exists, the path in the last folder is returned anyway, so the caller can
    // receive a path to a file that does not exist.
    return folders.last() + name;
}

QString TempFolder() {
    // The lower-case name is the one read; on Linux environment names are case-sensitive, so
    // "TEMP" is not consulted.
    const QString temp = qEnvironmentVariable("temp");
    return withSlash(temp.isEmpty() ? QDir::tempPath() : temp);
}

QString WindowsVersion() {
    utsname name{};
    if (uname(&name) != 0) return QString();
    // A release such as "6.1.0-generic" gives "6.1", and toInt drops leading zeros, so "06"
    // becomes 6.
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(QString::fromLatin1(name.release));
    if (!match.hasMatch()) return QString();
    return QString::number(match.captured(1).toInt()) + u'.' + QString::number(match.captured(2).toInt());
}

// Val reads the leading number, so "6.1" is true, while "5.0" and an empty text (0) are false.
bool IsNewerWindows(const QString& version) { return Val(version) > 5.0; }

}  // namespace kestrova
