// Publishing to a streaming server on 127.0.0.1: nginx's RTMP module, an SRT listener, a server that
// never answers; what a viewer reads back, the losses and the reconnects.

#include "platform/media/publisher.h"
#include "platform/media/source.h"
#include "platform/media/source_runner.h"

#include "kestrova_test.h"
#include "test_publish_server.h"
#include "wait_until.h"

#include <QElapsedTimer>

#include <future>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::media;
using kestrova::test::KestrovaTest;
using kestrova::test::WaitUntil;
using namespace std::chrono_literals;

namespace {

// One `lost` event as the publisher reports it. atMs is the fixture clock's reading when the event
// arrived, so a test can measure the time between two tries.
struct Loss {
    QString reason;
    bool wasConnected = false;
    std::chrono::seconds retry{};
    qint64 atMs = 0;
};

// The event callbacks lock `mutex`, and connected() and lost() read under the same lock. The test
// thread therefore sees whole updates, even when events come from another thread.
class Publishing : public KestrovaTest {
protected:
    // The queue is detached before the publisher stops, so the camera stops feeding it, and the
    // camera is stopped last. A test that reset `publisher` or `camera` itself leaves null
    // pointers, and the checks then skip that step.
    void TearDown() override {
        if (publisher) {
            camera->detach(publisher->queue());
            publisher->stop();
            EXPECT_TRUE(publisher->waitStopped(3s));
        }
        if (camera) camera->stop();
        KestrovaTest::TearDown();
    }

    // Test Pattern at 640 x 480 and 30 fps, published to `url`.
    void publish(const QString& url, bool audio = false, std::chrono::milliseconds connectTimeout = 5s) {
        // Only the kind is set; every other source setting keeps its default.
        SourceSettings source;
        source.kind = QString::fromLatin1(KindTestPattern);
        camera = std::make_unique<SourceRunner>(source, SourceEvents());
        camera->start();
        // The publisher's size is copied from the camera, so this waits up to 5 s until the camera
        // reports a non-empty size.
        ASSERT_TRUE(WaitUntil([&] { return !camera->size().isEmpty(); }, 5000));
        PublisherSettings settings;
        settings.url = url;
        settings.size = camera->size();
        settings.connectTimeout = connectTimeout;
        if (audio) settings.audio = AudioDevice{QStringLiteral("Test Tone"), QString(), QString()};
        // The clock starts before any event can arrive, so every atMs counts from this call.
        clock.start();
        PublisherEvents events;
        events.connected = [this] {
            std::lock_guard lock(mutex);
            ++connections;
        };
        events.lost = [this](const QString& reason, bool wasConnected, std::chrono::seconds retry) {
            std::lock_guard lock(mutex);
            losses.push_back({reason, wasConnected, retry, clock.elapsed()});
        };
        publisher = std::make_unique<Publisher>(settings, events);
        // start() returns an empty string on success and a reason otherwise.
        ASSERT_EQ(publisher->start(), QString());
        // Frames reach the publisher only once its queue is attached, after start() has succeeded.
        camera->attach(publisher->queue());
    }
    int connected() {
        std::lock_guard lock(mutex);
        return connections;
    }
    // Returns a copy, so a caller can index it after the lock is released.
    std::vector<Loss> lost() {
        std::lock_guard lock(mutex);
        return losses;
    }

    std::unique_ptr<SourceRunner> camera;
    std::unique_ptr<Publisher> publisher;
    QElapsedTimer clock;
    std::mutex mutex;
    int connections = 0;
    std::vector<Loss> losses;
};

// A macro rather than a function, because GTEST_SKIP() must return from the test body itself.
// unavailable() gives a non-empty reason when nginx or its module is missing.
#define SKIP_WITHOUT_NGINX()                                                         \
    if (const QString why = test::TestRtmpServer::unavailable(); !why.isEmpty()) { \
        GTEST_SKIP() << why.toStdString();                                           \
    }

}  // namespace

TEST_F(Publishing, RtmpViewersDecodeTheLivePictureAsH264WithAacSound) {
    SKIP_WITHOUT_NGINX();
    test::TestRtmpServer server;
    ASSERT_TRUE(server.up()) << server.log().toStdString();
    publish(server.url("door"), true);
    // Reads back through the same nginx application and key that were published to, and stops
    // after 15 decoded pictures or 10 s.
    const test::LiveStreamProbe seen = test::ReadLiveStream(server.url("door"), 15, 10s);
    ASSERT_EQ(seen.error, QString());
    EXPECT_EQ(seen.container, "flv");
    EXPECT_EQ(seen.videoCodec, "h264");
    EXPECT_EQ(seen.size, QSize(640, 480));
    EXPECT_GE(seen.decodedFrames, 15);
    EXPECT_EQ(seen.audioCodec, "aac");
    const PublisherStatistics sent = publisher->statistics();
    EXPECT_TRUE(sent.connected);
    // With no outage, the publisher should have connected exactly once and reported no loss.
    EXPECT_EQ(sent.connections, 1);
    EXPECT_GT(sent.frames, 0);
    EXPECT_GT(sent.bytes, 0);
    EXPECT_TRUE(lost().empty());
}

TEST_F(Publishing, AServerThatGoesAwayIsReachedAgainWhenItComesBackOnItsPort) {
    SKIP_WITHOUT_NGINX();
    test::TestRtmpServer server;
    ASSERT_TRUE(server.up()) << server.log().toStdString();
    publish(server.url("door"));
    ASSERT_GE(test::ReadLiveStream(server.url("door"), 5, 8s).decodedFrames, 5);

    // down() waits until nginx has ended, so the publisher's connection breaks. The first loss
    // must say it was connected and give a 1 s retry.
    server.down();
    ASSERT_TRUE(WaitUntil([&] { return !lost().empty(); }, 8000));
    EXPECT_TRUE(lost().front().wasConnected);
    EXPECT_EQ(lost().front().retry, 1s);
    EXPECT_FALSE(publisher->statistics().connected);

    // up() starts nginx again on the same port, since the port was chosen once in the constructor.
    // connected() == 2 counts the first connection and the reconnection.
    ASSERT_TRUE(server.up()) << server.log().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return connected() == 2; }, 10000));
    const test::LiveStreamProbe again = test::ReadLiveStream(server.url("door"), 5, 8s);
    EXPECT_GE(again.decodedFrames, 5) << again.error.toStdString();
    EXPECT_EQ(again.size, QSize(640, 480));
    EXPECT_EQ(publisher->statistics().connections, 2);
}

// A port nobody listens on refuses at once; a server that takes the connection and never answers is
// given up at the connect deadline. Either way the tries come after 1 s, then 2 s, the frames that
// overflow the queue meanwhile are not counted as dropped from a stream, and a stop ends the thread
// at once.
TEST_F(Publishing, AnUnreachableOrSilentServerIsRetriedWithBackOff) {
    // Both cases run in one test. The socket is bound to port 0 on loopback, and getsockname reads
    // the port the system picked. Without listen() a connect to it is refused; with listen() the
    // kernel completes the handshakes and nothing answers.
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "refused");
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        if (silent) ::listen(listener, 4);  // connections complete in the backlog and are never served
        const int port = ntohs(address.sin_port);

        // A 500 ms connect deadline makes the silent case give up after half a second instead of
        // the default 5 s.
        publish(QStringLiteral("rtmp://127.0.0.1:%1/live/door").arg(port), false, 500ms);
        // Two losses must arrive within 6 s. In the silent case this is 0.5 s of connecting, 1 s
        // of waiting, 0.5 s of connecting again, plus margin.
        ASSERT_TRUE(WaitUntil([&] { return lost().size() >= 2; }, 6000));
        const std::vector<Loss> seen = lost();
        EXPECT_FALSE(seen[0].wasConnected);
        EXPECT_FALSE(seen[0].reason.isEmpty());
        EXPECT_EQ(seen[0].retry, 1s);
        EXPECT_EQ(seen[1].retry, 2s);
        // The second loss comes at least one retry wait after the first; 950 rather than 1000
        // leaves 50 ms for timer granularity.
        EXPECT_GE(seen[1].atMs - seen[0].atMs, 950);
        EXPECT_EQ(connected(), 0);
        EXPECT_EQ(publisher->statistics().dropped, 0);
        if (silent) {
            EXPECT_GT(publisher->queue()->dropped(), 0);  // half a second of 30 fps into 8 places
        }

        // Times the stop itself, which must end within 1 s even while a connect attempt may be
        // pending.
        QElapsedTimer stopping;
        stopping.start();
        camera->detach(publisher->queue());
        publisher->stop();
        EXPECT_TRUE(publisher->waitStopped(1s));
        EXPECT_LT(stopping.elapsed(), 1000);
        // Resetting both pointers makes TearDown skip them, and clearing losses makes the next
        // iteration count from zero.
        publisher.reset();
        camera->stop();
        camera.reset();
        losses.clear();
        ::close(listener);
    }
}

// Needs an FFmpeg built with SRT, for both the publisher and the reader.
TEST_F(Publishing, SrtSendsMpegTsToAListener) {
    if (!test::FfmpegHasSrt()) GTEST_SKIP() << "this FFmpeg has no SRT (libsrt)";
    // SRT runs over UDP, so the free port is taken for UDP.
    const int port = test::FreeLocalPort(true);
    // The reader is the SRT listener and must already wait on the port when the publisher calls,
    // so it runs on its own thread, started first.
    auto reader = std::async(std::launch::async, [port] {
        return test::ReadLiveStream(QStringLiteral("srt://127.0.0.1:%1?mode=listener").arg(port), 10, 12s);
    });
    publish(QStringLiteral("srt://127.0.0.1:%1").arg(port));
    // Blocks until the reader has decoded 10 pictures or its 12 s have passed.
    const test::LiveStreamProbe seen = reader.get();
    ASSERT_EQ(seen.error, QString());
    EXPECT_EQ(seen.container, "mpegts");
    EXPECT_EQ(seen.videoCodec, "h264");
    EXPECT_EQ(seen.size, QSize(640, 480));
    EXPECT_GE(seen.decodedFrames, 10);
}

// `taken` means CheckPublishUrl returned no error. `shown` is checked only for taken URLs and
// drops the stream key, the query and anything past the application path.
TEST(PublishUrls, OnlyRtmpWithAKeyAndSrtWithAPortAreTakenAndSecretsAreNotShown) {
    struct Case {
        const char* url;
        bool taken;
        const char* shown;
    };
    const Case cases[] = {
        {"rtmp://example.net/live/secret-key", true, "rtmp://example.net/live"},
        {"rtmp://10.0.0.5:1936/app/inst/key", true, "rtmp://10.0.0.5:1936/app/inst"},
        {"srt://10.0.0.5:9000?streamid=door&passphrase=hushhushhush", true, "srt://10.0.0.5:9000"},
        {"rtmp://example.net/live", false, nullptr},
        {"srt://10.0.0.5", false, nullptr},
        {"http://example.net/live/key", false, nullptr},
        {"example.net/live/key", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CheckPublishUrl(QString::fromLatin1(c.url)).isEmpty(), c.taken);
        if (c.shown) {
            EXPECT_EQ(PublishUrlForDisplay(QString::fromLatin1(c.url)), QString::fromLatin1(c.shown));
        }
    }
}
