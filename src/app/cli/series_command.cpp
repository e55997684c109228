#include "series_command.h"

#include "cli.h"
#include "options.h"

#include "capture/source_kind.h"
#include "controller/series.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "detectors/motion_detector.h"
#include "imaging/insertion.h"
#include "network/uploader.h"
#include "platform/media/devices.h"
#include "platform/media/media_session.h"
#include "platform/media/recorder.h"
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace kestrova::cli {

using namespace media;
using Clock = std::chrono::steady_clock;

namespace {

int fail(int status, const QString& text) { return SayFailure("series", status, text); }

constexpr int MotionTickMs = 600;
constexpr double MaxInterval = 24.0 * 3600;
constexpr double MaxWait = 366.0 * 24 * 3600;

struct Plan {
    QString source;
    SeriesSettings output;
    bool motion = false;
    double interval = 1;
    long long count = 0;  // 0: until Ctrl+C
    double seconds = 0;   // 0: no time bound
    double fps = 11;
    // When the series starts: now, after a countdown on the steady clock, or at a wall-clock time.
    double after = 0;
    QDateTime at;
    // --ftp: every image file goes to this server too.
    std::optional<UploadDestination> ftp;
    QString ftpPassword;
};

std::optional<double> ParseSeconds(const QString& text, double min, double max) {
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || !std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

// ftp://user[:password]@host[:port]/dir or ftps://...; without a password in the address,
// KESTROVA_FTP_PASSWORD's. Empty on success; the message never repeats the address, which may hold
// the password.
QString ParseFtp(const QString& address, const QString& caFile, Plan& plan) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")) || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment()) {
        return QStringLiteral("--ftp takes ftp://user@host:port/dir or ftps://user@host:port/dir");
    }
    UploadDestination destination;
    destination.server = scheme == QLatin1String("ftps") ? QStringLiteral("ftps://") + url.host() : url.host();
    destination.port = url.port(21);
    destination.username = url.userName(QUrl::FullyDecoded);
    // The path is the directory from the login directory on; "//pub" names the absolute "/pub".
    QString directory = url.path(QUrl::FullyDecoded);
    if (directory.startsWith(u'/')) directory.remove(0, 1);
    while (directory.size() > 1 && directory.endsWith(u'/')) directory.chop(1);
    destination.directory = directory;
    // The queue keeps it for later runs, which may start elsewhere.
    if (!caFile.isEmpty()) destination.caFile = QFileInfo(caFile).absoluteFilePath();
    plan.ftp = destination;
    plan.ftpPassword = url.password().isEmpty() ? qEnvironmentVariable("KESTROVA_FTP_PASSWORD") : url.password(QUrl::FullyDecoded);
    return {};
}

// Empty on success, else what is wrong with the command line; `status` says which exit it is.
QString parse(const QStringList& arguments, Plan& plan) {
    QString error;
    const auto options = ParseOptions(
        arguments, {"source", "type", "out", "trigger", "interval", "count", "seconds", "fps", "mask", "insert", "after", "at", "ftp", "ftp-ca"}, {}, error);
    if (!options) return error;
    if (!options->positional.isEmpty()) return QStringLiteral("unexpected %1").arg(options->positional.front());
    plan.source = options->value("source");
    plan.output.captureFileName = options->value("out");
    if (plan.source.isEmpty() || plan.output.captureFileName.isEmpty() || !options->has("type")) {
        return QStringLiteral("--source, --type and --out are needed");
    }
    const auto type = ParseInt(options->value("type"), SeriesMovie, SeriesClipboard);
    if (!type) return QStringLiteral("--type takes 0 (movie), 1 and 2 (numbered BMP, JPEG), 3 and 4 (one refreshed BMP, JPEG)");
    if (*type == SeriesClipboard) return QStringLiteral("type 5 puts images on the clipboard, and the command line has no clipboard");
    plan.output.outputType = *type;
    const QString trigger = options->value("trigger", QStringLiteral("timer"));
    if (trigger != QLatin1String("timer") && trigger != QLatin1String("motion")) return QStringLiteral("--trigger takes timer or motion");
    plan.motion = trigger == QLatin1String("motion");
    if (options->has("interval")) {
        const auto interval = ParseSeconds(options->value("interval"), 0.01, MaxInterval);
        if (!interval) return QStringLiteral("--interval takes seconds, more than 0 and at most a day");
        plan.interval = *interval;
    }
    if (options->has("count")) {
        const auto count = ParseInt(options->value("count"), 1, 1000000000);
        if (!count) return QStringLiteral("--count takes a number of images from 1 on");
        plan.count = *count;
    }
    if (options->has("seconds")) {
        const auto seconds = ParseSeconds(options->value("seconds"), 0.01, MaxWait);
        if (!seconds) return QStringLiteral("--seconds takes seconds, more than 0");
        plan.seconds = *seconds;
    }
    if (options->has("fps")) {
        const auto fps = ParseInt(options->value("fps"), 1, 30);
        if (!fps) return QStringLiteral("--fps takes 1 to 30 frames a second");
        plan.fps = *fps;
    }
    CounterSetting counter{QStringLiteral("#000000"), 0};  // the window's mask after its load
    if (options->has("mask") && !ParseCounterSetting(options->value("mask"), counter)) {
        return QStringLiteral("--mask takes digits, such as 0000010 (seven digits from 0000011 on), or #0000");
    }
    plan.output.counterMask = counter.mask;
    plan.output.counterOffset = counter.offset;
    plan.output.insertionFile = options->value("insert");
    if (options->has("after") && options->has("at")) return QStringLiteral("--after and --at exclude each other");
    if (options->has("after")) {
        const auto after = ParseSeconds(options->value("after"), 0, MaxWait);
        if (!after) return QStringLiteral("--after takes seconds");
        plan.after = *after;
    }
    if (options->has("at")) {
        plan.at = QDateTime::fromString(options->value("at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!plan.at.isValid()) return QStringLiteral("--at takes \"YYYY-MM-DD HH:MM:SS\"");
        if (plan.at < QDateTime::currentDateTime().addSecs(-1)) return QStringLiteral("--at %1 has passed").arg(options->value("at"));
    }
    if (options->has("ftp")) {
        if (*type == SeriesMovie) return QStringLiteral("--ftp sends image files: types 1 to 4");
        if (const QString wrong = ParseFtp(options->value("ftp"), options->value("ftp-ca"), plan); !wrong.isEmpty()) return wrong;
    } else if (options->has("ftp-ca")) {
        return QStringLiteral("--ftp-ca goes with --ftp");
    }
    if (const QString problem = SeriesNameProblem(plan.output); !problem.isEmpty()) return problem;
    return {};
}

// One series on one open source: the trigger's timer, the images and the movie.
class SeriesRun {
public:
    SeriesRun(const Plan& plan, MediaSession& session, Uploader* uploader) : plan_(plan), session_(session), uploader_(uploader) {}

    // Starts at once: the movie opens, the trigger runs.
    void begin(QSize size) {
        if (plan_.output.outputType == SeriesMovie) {
            RecorderSettings movie;
            movie.path = plan_.output.captureFileName;
            movie.size = size;
            movie.fps = plan_.fps;
            movie.frameByFrame = true;
            recorder_ = std::make_unique<Recorder>(movie, [](QString why) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [why] { QCoreApplication::exit(why.isEmpty() ? 0 : 3); },
                                          Qt::QueuedConnection);
            });
            if (const QString failed = recorder_->start(); !failed.isEmpty()) {
                recorder_.reset();
                end(QStringLiteral("cannot write %1: %2").arg(plan_.output.captureFileName, failed));
                return;
            }
        }
        started_ = Clock::now();
        if (plan_.seconds > 0) {
            limit_.setSingleShot(true);
            QObject::connect(&limit_, &QTimer::timeout, [this] { end(QString()); });
            limit_.start(int(std::llround(plan_.seconds * 1000)));
        }
        if (plan_.motion) {
            motionTimer_.setInterval(MotionTickMs);
            QObject::connect(&motionTimer_, &QTimer::timeout, [this] { motionTick(); });
            motionTimer_.start();
        } else {
            timer_.setSingleShot(true);
            timer_.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer_, &QTimer::timeout, [this] { timerTick(); });
            scheduleNext();
        }
    }

    // Ends the run: `why` is empty for a run that ended by itself or by Ctrl+C.
    void end(const QString& why) {
        if (!why.isEmpty() && failure_.isEmpty()) failure_ = why;
        timer_.stop();
        motionTimer_.stop();
        limit_.stop();
        QCoreApplication::exit(0);
    }

    // Finishes the movie; the reason the run failed, if it did.
    QString finish() {
        if (recorder_) {
            const QString failed = recorder_->stop();
            if (failure_.isEmpty() && !failed.isEmpty()) failure_ = failed;
            const RecorderStatistics done = recorder_->statistics();
            std::printf("frames=%lld fps=%s file=%s\n", static_cast<long long>(done.frames),
                        PlainDecimal(plan_.fps).toUtf8().constData(), plan_.output.captureFileName.toLocal8Bit().constData());
            std::fflush(stdout);
        }
        return failure_;
    }

private:
    void scheduleNext() {
        const auto due = SeriesDueTime(started_, plan_.interval, images_ + 1);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        timer_.start(int(std::max<long long>(0, wait.count())));
    }

    void timerTick() {
        // The timer may wake a little early: the image is due at its time, not before it.
        const auto due = SeriesDueTime(started_, plan_.interval, images_ + 1);
        if (Clock::now() < due) {
            scheduleNext();
            return;
        }
        if (image(session_.takeLatest()) && !done()) scheduleNext();
    }

    void motionTick() {
        const Frame frame = session_.takeLatest();
        if (!frame.isValid()) return;
        const MotionReading reading = detector_.tick(frame.image(), StoredMotionMethod(), Vars.MotionTolerance);
        if (reading.error) {
            end(QStringLiteral("the motion detector failed on a picture"));
            return;
        }
        if (reading.detected) image(frame);
        done();
    }

    bool done() {
        if (plan_.count == 0 || images_ < plan_.count) return false;
        end(QString());
        return true;
    }

    // Takes one image of the series; false when the series has ended.
    bool image(const Frame& frame) {
        if (!frame.isValid()) return true;  // nothing yet: the next due time comes
        ++images_;
        if (recorder_) {
            // A movie is only as fast as its encoder: a full queue is a lost image, said as such.
            if (!recorder_->queue()->push(frame)) std::fprintf(stderr, "kestrova-cli series: image %lld was lost: the movie is behind\n", images_);
            std::printf("image=%lld file=%s\n", images_, plan_.output.captureFileName.toLocal8Bit().constData());
        } else {
            QImage picture = frame.image();
            const SeriesFile file = WriteSeriesImage(picture, plan_.output, int(images_));
            if (!file.failure.isEmpty()) {
                end(QStringLiteral("cannot write %1: %2").arg(file.name, file.failure));
                return false;
            }
            std::printf("image=%lld file=%s\n", images_, file.name.toLocal8Bit().constData());
            const bool refreshed = plan_.output.outputType == SeriesRefreshedBitmap || plan_.output.outputType == SeriesRefreshedJpeg;
            if (uploader_ && !uploader_->add(file.name, file.name, *plan_.ftp, refreshed)) {
                std::fprintf(stderr, "kestrova-cli series: %s\n", uploader_->queueText().toLocal8Bit().constData());
            }
        }
        std::fflush(stdout);
        return true;
    }

    const Plan& plan_;
    MediaSession& session_;
    Uploader* uploader_;
    std::unique_ptr<Recorder> recorder_;
    MotionDetector detector_;
    QTimer timer_;
    QTimer motionTimer_;
    QTimer limit_;
    Clock::time_point started_{};
    long long images_ = 0;
    QString failure_;
};

// The uploads of the images, through the queue the window uses too; a line for every image sent and
// for every failure.
std::unique_ptr<Uploader> StartUploads(const Plan& plan) {
    const UploadDestination mine = *plan.ftp;
    const QString password = plan.ftpPassword;
    // Images left by other runs for other logins get no password from here.
    auto uploader = std::make_unique<Uploader>(Vars.AppFolder + QStringLiteral("upload-queue/"), [mine, password](const UploadDestination& to) {
        return to.server == mine.server && to.port == mine.port && to.username == mine.username ? password : QString();
    });
    uploader->setHangUp(GetSetting(SettingsAppVC, QStringLiteral("NET"), QStringLiteral("HANGUP"), QStringLiteral("1")) == QLatin1String("1"));
    Uploader* self = uploader.get();
    QObject::connect(self, &Uploader::uploadFinished, [self](const QueuedUpload& entry, UploadResult result) {
        if (result == UploadResult::Sent) {
            std::printf("sent=%s\n", entry.remoteName.toLocal8Bit().constData());
            std::fflush(stdout);
        } else if (result == UploadResult::Failed) {
            std::fprintf(stderr, "kestrova-cli series: %s not sent: %s; %s\n", entry.remoteName.toLocal8Bit().constData(),
                         self->FTPStatusText().toLocal8Bit().constData(), self->queueText().toLocal8Bit().constData());
        }
    });
    uploader->start();
    return uploader;
}

// Waits until this series' images are sent, or until one fails (they then wait in the queue for
// the next run); empty when all were sent.
QString FinishUploads(Uploader& uploader, const UploadDestination& destination) {
    bool failedOnce = false;
    QMetaObject::Connection finished = QObject::connect(&uploader, &Uploader::uploadFinished, [&](const QueuedUpload& entry, UploadResult result) {
        if (!(entry.destination == destination)) return;
        if (result == UploadResult::Failed) failedOnce = true;
        if (failedOnce || uploader.queue().waitingFor(destination) == 0) QCoreApplication::exit(0);
    });
    // Not busy with images waiting: they wait for a retry after a failure.
    if (uploader.busy() && uploader.queue().waitingFor(destination) > 0) QCoreApplication::exec();
    QObject::disconnect(finished);
    const int waiting = uploader.queue().waitingFor(destination);
    if (waiting == 0) return {};
    return QStringLiteral("%1 image(s) wait in the upload queue %2 for the next series with --ftp")
        .arg(waiting)
        .arg(uploader.queue().folder());
}

}  // namespace

int RunSeriesCommand(const QStringList& arguments) {
    Plan plan;
    plan.output.jpegQuality = ValInt(GetSetting(SettingsAppVC, "JPEG", "Compression", "100"));
    if (const QString wrong = parse(arguments, plan); !wrong.isEmpty()) return fail(ExitUsage, wrong);
    if (!plan.output.insertionFile.isEmpty() && !ReadInsertionFile(plan.output.insertionFile)) {
        return fail(ExitFailed, QStringLiteral("cannot read insertion file %1").arg(plan.output.insertionFile));
    }
    QString error;
    bool missingDevice = false;
    const std::optional<NamedSource> named = SourceFromName(plan.source, VideoDevices(), error, &missingDevice);
    if (!named) return fail(missingDevice ? ExitFailed : ExitUsage, error);

    std::unique_ptr<Uploader> uploader;
    if (plan.ftp) uploader = StartUploads(plan);
    MediaSession session(named->settings);
    SeriesRun run(plan, session, uploader.get());
    QTimer start;
    start.setSingleShot(true);
    start.setTimerType(Qt::PreciseTimer);
    bool opened = false;
    QObject::connect(&session, &MediaSession::opened, [&](QSize size) {
        if (std::exchange(opened, true)) {
            std::fprintf(stderr, "kestrova-cli series: the source is back\n");
            return;
        }
        // The wait counts from the source's first picture; --at is the wall clock's moment.
        const Clock::time_point startAt = Clock::now() + std::chrono::milliseconds(std::llround(plan.after * 1000));
        QObject::connect(&start, &QTimer::timeout, [&, size, startAt] {
            const qint64 left = plan.at.isValid() ? QDateTime::currentDateTime().msecsTo(plan.at)
                                                  : std::chrono::duration_cast<std::chrono::milliseconds>(startAt - Clock::now()).count();
            // Long waits are taken in steps, so that a changed or suspended clock is looked at again.
            if (left > 0) {
                start.start(int(std::min<qint64>(left, 1000)));
                return;
            }
            run.begin(size);
        });
        if (plan.after > 0 || plan.at.isValid()) std::fprintf(stderr, "kestrova-cli series: waiting for the start\n");
        start.start(0);
    });
    QObject::connect(&session, &MediaSession::failed,
                     [&](const QString& why) { run.end(QStringLiteral("cannot open %1: %2").arg(plan.source, why)); });
    // A series outlives a lost source: the last picture stands in until it is back.
    QObject::connect(&session, &MediaSession::lost,
                     [](const QString& why) { std::fprintf(stderr, "kestrova-cli series: the source was lost: %s\n", why.toLocal8Bit().constData()); });
    InstallQuitSignalHandler([&] { run.end(QString()); });

    session.start();
    const int loop = QCoreApplication::exec();
    start.stop();
    QString failed = run.finish();
    session.stop();
    if (loop == 3 && failed.isEmpty()) failed = QStringLiteral("the movie could not be written");
    if (!failed.isEmpty()) return fail(ExitFailed, failed);
    if (uploader) {
        if (const QString waiting = FinishUploads(*uploader, *plan.ftp); !waiting.isEmpty()) return fail(ExitFailed, waiting);
    }
    return ExitOk;
}

}  // namespace kestrova::cli
