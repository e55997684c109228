/*
 * Performs what a capture parameters file describes by turning it into the arguments of the
 * webshare, still, record or series command and calling that command directly. Modes the command
 * line cannot perform are refused with status 2. The source comes from --source, or else from
 * matching the file's device name against the present video devices. A --seconds given here is
 * passed on to the web share, movie or series; for a movie it replaces the file's own length.
 */
#include "run_command.h"

#include "cli.h"
#include "options.h"
#include "record_command.h"
#include "series_command.h"
#include "still_command.h"
#include "webshare_command.h"

#include "avitools/avi_info.h"
#include "controller/series.h"
#include "core/number_forms.h"
#include "persistence/capture_parameters.h"
#include "platform/media/devices.h"

namespace kestrova::cli {

namespace {

int fail(int status, const QString& text) { return SayFailure("run", status, text); }

// In the file's device text this ending marks a capture-window driver.
constexpr const char* CaptureWindowSuffix = "(VFW)";

// The source the file's device names, as the command line writes it; empty when it is not here.
QString SourceOfDevice(const QString& description) {
    // Example: "Cam One (VFW)" becomes the name "Cam One" of kind vfw; if that name is the third
    // entry of VideoDevices(), the answer is "vfw:2".
    QString name = description.trimmed();
    QString kind = QStringLiteral("wdm");
    if (name.endsWith(QLatin1String(CaptureWindowSuffix))) {
        name.chop(int(qstrlen(CaptureWindowSuffix)));
        name = name.trimmed();
        kind = QStringLiteral("vfw");
    }
    const std::vector<media::VideoDevice> devices = media::VideoDevices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].name == name) return kind + u':' + QString::number(i);
    }
    // No present device has that name, so the caller asks for --source.
    return {};
}

QStringList MovieArguments(const CaptureParameters& p) {
    // A missing file name becomes an empty --out; the frame rate is written in plain decimal form.
    QStringList arguments{"--out", p.fileName.value_or(QString()), "--fps", PlainDecimal(p.frameRate)};
    // A limited movie always gets at least one second: a file length of 0 gives "--seconds 1".
    if (p.limit) arguments << "--seconds" << QString::number(std::max(1, p.durationSeconds));
    if (p.audio) arguments << "--audio";
    if (p.aviInfo) {
        for (std::size_t i = 0; i < p.info.size(); ++i) {
            // Only texts that are not empty are passed on, each as "--info KEY=TEXT", with the key
            // being the item's name in lower case.
            if (!p.info[i].isEmpty()) arguments << "--info" << QString::fromLatin1(AviInfoItems[i]).toLower() + u'=' + p.info[i];
        }
    }
    return arguments;
}

// The series the file describes; empty with `why` set when the command line cannot take it.
QStringList SeriesArguments(const CaptureParameters& p, QString& why) {
    // A series of the clipboard type cannot be run here, so it is refused before any argument is
    // built.
    if (p.multipleImageType == SeriesClipboard) {
        why = QStringLiteral("the series goes to the clipboard, and the command line has no clipboard");
        return {};
    }
    QStringList arguments{"--type", QString::number(p.multipleImageType), "--out", p.fileName.value_or(QString()), "--fps",
                          QString::number(std::clamp(p.aviRate, 1, 30))};
    if (p.trigger == QLatin1String("Timer")) {
        // The interval is at least one second.
        arguments << "--interval" << QString::number(std::max(1, p.intervalSeconds));
    } else if (p.trigger == QLatin1String("Motion")) {
        arguments << "--trigger" << "motion";
    } else {
        // Any trigger other than Timer and Motion is refused, naming the trigger in lower case.
        why = QStringLiteral("the series' %1 trigger needs someone at the window").arg(p.trigger.toLower());
        return {};
    }
    // The insertion file is passed only when it is both enabled and named.
    if (p.insertIif && !p.insertIifFile.isEmpty()) arguments << "--insert" << p.insertIifFile;
    return arguments;
}

}  // namespace

int RunParametersCommand(const QStringList& arguments) {
    QString error;
    const auto options = ParseOptions(arguments, {"seconds", "source"}, {}, error);
    if (!options) return fail(ExitUsage, error);
    // Exactly one positional argument, the parameters file, is accepted.
    if (options->positional.size() != 1) return fail(ExitUsage, QStringLiteral("usage: run FILE.vcp [--seconds N] [--source S]"));
    const QString path = options->positional.front();
    const ParametersFile file = ReadCaptureParametersFile(path, false);
    if (!file.problem.isEmpty()) return fail(ExitFailed, QStringLiteral("%1 is not a capture parameters file: %2").arg(path, file.problem));
    const CaptureParameters& p = file.parameters;
    // The web share is the only mode allowed to have no capture file.
    if (p.fileName.value_or(QString()).isEmpty() && p.mode != CaptureParameters::Mode::WebShare) {
        return fail(ExitFailed, QStringLiteral("%1 names no capture file").arg(path));
    }

    if (p.mode == CaptureParameters::Mode::AviBuilder) {
        return fail(ExitFailed, QStringLiteral("the AVI builder needs its list of bitmaps: use build-avi"));
    }
    // Refused here, before any device is looked up.
    if (p.mode == CaptureParameters::Mode::Other) return fail(ExitFailed, QStringLiteral("the file's capture mode is not one the command line knows"));
    QString source = options->value("source");
    // --source wins; the file's device is tried only without it.
    if (source.isEmpty()) source = SourceOfDevice(p.deviceDescription);
    if (source.isEmpty()) {
        return fail(ExitFailed, QStringLiteral("the file's device \"%1\" is not here; name one with --source").arg(p.deviceDescription));
    }
    // An empty list when --seconds is absent, so appending it changes nothing.
    const QStringList seconds = options->has("seconds") ? QStringList{"--seconds", options->value("seconds")} : QStringList{};
    QStringList command{"--source", source};

    switch (p.mode) {
    case CaptureParameters::Mode::WebShare: return RunWebShare(command + seconds);
    case CaptureParameters::Mode::Image: {
        command << "--out" << p.fileName.value_or(QString());
        if (p.insertIif && !p.insertIifFile.isEmpty()) command << "--insert" << p.insertIifFile;
        return RunStill(command);
    }
    case CaptureParameters::Mode::Movie: {
        QStringList movie = MovieArguments(p);
        // --seconds bounds the movie instead of the file's length.
        if (!seconds.isEmpty()) {
            // Removes the file's own length, the flag and its value (hence two items), before the
            // given one is appended. A file limit of 30 with --seconds 5 leaves only "--seconds
            // 5".
            const qsizetype limit = movie.indexOf(QStringLiteral("--seconds"));
            if (limit >= 0) movie.remove(limit, 2);
            movie << seconds;
        }
        return RunRecordCommand(command + movie);
    }
    case CaptureParameters::Mode::Multiple: {
        QString why;
        const QStringList series = SeriesArguments(p, why);
        if (series.isEmpty()) return fail(ExitFailed, why);
        return RunSeriesCommand(command + series + seconds);
    }
    // Any mode not handled above ends with status 2.
    default: break;
    }
    return ExitFailed;
}

}  // namespace kestrova::cli
