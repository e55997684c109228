/*
 * Runs the publish command. After its options pass the checks, it opens the source in a
 * MediaSession and creates a Publisher the first time the session reports it open. The publisher's
 * queue is then attached to the session's runner so that frames reach it. The event loop runs
 * until Ctrl+C, the --seconds timer, a failed open, or a publisher that cannot start; each of
 * these calls finish, which records a reason (empty for a normal end) and leaves the loop.
 * Afterwards the session is stopped, the queue detached and the publisher stopped and waited for,
 * and the totals are printed. Any reason left at the end becomes exit status 2.
 */
#include "publish_command.h"

#include "cli.h"
#include "options.h"

#include "capture/source_kind.h"
#include "platform/media/devices.h"
#include "platform/media/engine_threads.h"
#include "platform/media/media_session.h"
#include "platform/media/publisher.h"
#include "platform/media/test_pattern.h"
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace kestrova::cli {

using namespace media;

namespace {

// How long the end waits for the stream to be closed politely.
constexpr auto CloseWait = std::chrono::seconds(2);

int fail(int status, const QString& text) { return SayFailure("publish", status, text); }

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

int RunPublishCommand(const QStringList& arguments) {
    QString error;
    const auto options = ParseOptions(arguments, {"source", "url", "seconds"}, {"audio"}, error);
    if (!options) return fail(ExitUsage, error);
    if (!options->positional.isEmpty()) return fail(ExitUsage, QStringLiteral("unexpected %1").arg(options->positional.front()));
    const QString sourceName = options->value("source");
    const QString url = options->value("url").trimmed();
    if (sourceName.isEmpty() || url.isEmpty()) return fail(ExitUsage, QStringLiteral("--source and --url are needed"));
    if (const QString wrong = CheckPublishUrl(url); !wrong.isEmpty()) return fail(ExitUsage, wrong);
    // The default 0 means no limit, so no timer is set below; the upper bound is 365 days in
    // seconds.
    const auto seconds = ParseInt(options->value("seconds", "0"), 0, 24 * 3600 * 365);
    if (!seconds) return fail(ExitUsage, QStringLiteral("--seconds takes a whole number of seconds"));
    const std::optional<NamedSource> named = SourceFromName(sourceName, VideoDevices(), error);
    if (!named) return fail(ExitUsage, error);
    std::optional<AudioDevice> audio;
    if (options->has("audio")) audio = AudioDevices().front();  // Test Tone where no real input exists

    const QString shown = PublishUrlForDisplay(url);
    MediaSession session(named->settings);
    std::unique_ptr<Publisher> publisher;
    // The publisher's events come from its thread; standard error takes lines from any thread.
    std::atomic<bool> everConnected{false};
    QString reason;
    // Only leaves the event loop; the exit status is worked out after exec returns. A later call
    // overwrites an earlier reason.
    auto finish = [&](const QString& why) {
        reason = why;
        QCoreApplication::exit(0);
    };
    QObject::connect(&session, &MediaSession::opened, [&](QSize size) {
        if (publisher) return;  // a reopen after a loss: the stream goes on
        PublisherSettings settings;
        settings.url = url;
        settings.size = size;
        // A device setting of 0 or less falls back to the test pattern's rate.
        settings.fps = named->settings.fps > 0 ? named->settings.fps : TestPatternRate;
        settings.audio = audio;
        PublisherEvents events;
        // exchange answers the previous value, so the first connection prints "publishing to" and
        // every later one prints "reconnected to". These handlers capture locals by reference, and
        // the publisher is stopped before those locals go away.
        events.connected = [&] {
            say(everConnected.exchange(true) ? QStringLiteral("reconnected to %1").arg(shown)
                                             : QStringLiteral("publishing to %1 (Ctrl+C ends)").arg(shown));
        };
        events.lost = [&](const QString& why, bool wasConnected, std::chrono::seconds retry) {
            say(QStringLiteral("%1 %2: %3 (retrying in %4 s)")
                    .arg(wasConnected ? QStringLiteral("lost") : QStringLiteral("cannot reach"), shown, why)
                    .arg(retry.count()));
        };
        publisher = std::make_unique<Publisher>(settings, events);
        // On a start error the publisher is dropped before finish, so the end takes the
        // no-publisher path and reports the start error as its reason.
        if (const QString failed = publisher->start(); !failed.isEmpty()) {
            publisher.reset();
            finish(failed);
            return;
        }
        // Frames are routed to the publisher only after it has started.
        session.runner().attach(publisher->queue());
        say(QStringLiteral("connecting to %1").arg(shown));
    });
    QObject::connect(&session, &MediaSession::failed, [&](const QString& why) { finish(QStringLiteral("cannot open %1: %2").arg(sourceName, why)); });
    QObject::connect(&session, &MediaSession::lost,
                     [&](const QString& why) { say(QStringLiteral("the source was lost: %1 (reopening)").arg(why)); });
    InstallQuitSignalHandler([&] { finish(QString()); });
    if (*seconds > 0) QTimer::singleShot(*seconds * 1000, [&] { finish(QString()); });

    QTimer progress;
    const bool terminal = ::isatty(STDERR_FILENO);
    QObject::connect(&progress, &QTimer::timeout, [&] {
        // Prints nothing until a connection is up, and nothing while it is down.
        if (!publisher || !publisher->statistics().connected) return;
        const PublisherStatistics now = publisher->statistics();
        std::fprintf(stderr, "%spublishing: %lld frames, %lld dropped%s", terminal ? "\r" : "", static_cast<long long>(now.frames),
                     static_cast<long long>(now.dropped), terminal ? "" : "\n");
    });
    // On a terminal the line is rewritten in place every second; otherwise a new line is written
    // every ten seconds.
    progress.start(terminal ? 1000 : 10000);

    session.start();
    QCoreApplication::exec();
    progress.stop();
    // Ends the line that the progress updates kept rewriting.
    if (terminal) std::fputc('\n', stderr);
    session.stop();
    int status = ExitOk;
    if (publisher) {
        // Order at the end: the session has stopped, then the queue is detached from the runner,
        // then the publisher is stopped and waited for up to CloseWait before its final statistics
        // are read.
        session.runner().detach(publisher->queue());
        publisher->stop();
        publisher->waitStopped(CloseWait);
        const PublisherStatistics done = publisher->statistics();
        std::printf("frames=%lld dropped=%lld bytes=%lld connections=%d url=%s\n", static_cast<long long>(done.frames),
                    static_cast<long long>(done.dropped), static_cast<long long>(done.bytes), done.connections,
                    shown.toLocal8Bit().constData());
        std::fflush(stdout);
        // A normal end (Ctrl+C or the timer) without any connection still fails with status 2, as
        // the help promises.
        if (reason.isEmpty() && !everConnected) reason = QStringLiteral("%1 was never reached").arg(shown);
    } else if (reason.isEmpty()) {
        // With no publisher and no reason, the loop ended before the source ever opened, for
        // example through Ctrl+C during opening.
        reason = QStringLiteral("no picture");
    }
    if (!reason.isEmpty()) status = fail(ExitFailed, reason);
    return EndOfProgram(status);
}

}  // namespace kestrova::cli
