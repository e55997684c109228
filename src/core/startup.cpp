/*
 * Prepares the process and the shared Vars record at start. It sets the Qt application names,
 * keeps numbers in the "C" locale and turns a file-size limit into a failing write rather than a
 * fatal signal. It builds the version caption and fills Vars with start defaults. It records this
 * start's version, folder, date and time in the settings, and reads capture preferences back into
 * Vars. WriteStartSettings stores Vars.AppFolder as SetStartDefaults left it, so SetStartDefaults
 * has to run first.
 */
#include "startup.h"

#include "folders.h"
#include "global_state.h"
#include "number_forms.h"
#include "settings.h"
#include "translate.h"
#include "version.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <clocale>
#include <csignal>

namespace kestrova {

namespace {
// Section under which WriteStartSettings records each start.
const QString startSection = QStringLiteral("Video Kestrova");
}

void PrepareApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("kestrova"));
    // Qt takes the user's locale for everything; numbers in files and in FFmpeg options stay "C".
    std::setlocale(LC_NUMERIC, "C");
    // A file size limit (ulimit -f) is a write that fails, ending a movie with its reason, rather
    // than a signal that kills the program with the movie unfinished.
    std::signal(SIGXFSZ, SIG_IGN);
}

// Translate("Version") has no trailing space because SignColumn puts one before a non-negative
// major. For example, major 2, minor 5 and revision 0 give "<title> Version 2.05 Build ": "#00"
// pads the minor to two digits, and "#" turns a zero revision into empty text, leaving a trailing
// space.
QString BuildVersionText(const QString& title, int major, int minor, int revision) {
    return title + u' ' + Translate("Version") + SignColumn(double(major)) + u'.' +
           FormatMask(minor, QStringLiteral("#00")) + u' ' + Translate("Build") + u' ' +
           FormatMask(revision, QStringLiteral("#"));
}

// The autostart countdown defaults to 0 h 0 min 10 s. The Autostart window loads these into its
// spinners when shown and overwrites them when a countdown starts.
void SetStartDefaults() {
    Vars.VersionText = BuildVersionText(SettingsAppTitle(), build::VersionMajor, build::VersionMinor,
                                        build::VersionRevision);
    Vars.HomePageAddress = QStringLiteral("https://kestrova.example.org/");
    Vars.AppFolder = ResolveAppFolder();
    Vars.NewerWindows = IsNewerWindows(WindowsVersion());
    Vars.PreviewRate = 10;
    Vars.AutostartHours = 0;
    Vars.AutostartMinutes = 0;
    Vars.AutostartSeconds = 10;
    // The file name is appended with no separator in between, so AppFolder must already end with
    // one for the file to land inside the folder.
    Vars.CaptureFileName = Vars.AppFolder + QStringLiteral("kestrova.avi");
}

void WriteStartSettings() {
    const QLocale locale = QLocale::system();
    // Uses QString::number rather than the caption's mask, so minor 5 is stored as "2.5" here but
    // shown as "2.05" in the caption.
    SaveSetting(SettingsAppKestrova, startSection, QStringLiteral("Version"),
                QString::number(build::VersionMajor) + u'.' + QString::number(build::VersionMinor));
    SaveSetting(SettingsAppKestrova, startSection, QStringLiteral("Build"), QString::number(build::VersionRevision));
    SaveSetting(SettingsAppKestrova, startSection, QStringLiteral("Path"), Vars.AppFolder);
    // Date and time follow the system locale's formats, unlike the numbers above, so their text
    // varies from one locale to another.
    SaveSetting(SettingsAppKestrova, startSection, QStringLiteral("Date"),
                locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    SaveSetting(SettingsAppKestrova, startSection, QStringLiteral("Time"),
                locale.toString(QTime::currentTime(), QLocale::LongFormat));
}

// Each read supplies a default for when the entry is absent. The numeric ones go through ValInt,
// so a stored "95.5" reads as 96 and "abc" as 0.
void ReadStartPreferences() {
    Vars.AVIInfo[7] = GetSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("PUMV"));
    Vars.AVIInfo[8] = GetSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("AP"));
    Vars.AVIInfo[9] = GetSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("ES"), QStringLiteral("1"));
    Vars.JpegQuality = ValInt(GetSetting(SettingsAppVC, QStringLiteral("JPEG"), QStringLiteral("Compression"),
                                         QStringLiteral("100")));
    Vars.MotionTolerance = short(ValInt(GetSetting(SettingsAppVC, QStringLiteral("MD"), QStringLiteral("SENSE"),
                                                   QStringLiteral("5"))));
}

}  // namespace kestrova
