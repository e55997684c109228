#include "app/cli/cli.h"

#include "cli_runner.h"
#include "kestrova_test.h"
#include "test_publish_server.h"

#include <future>

using namespace kestrova;
using kestrova::test::KestrovaTest;
using namespace std::chrono_literals;

using PublishCommand = KestrovaTest;

TEST_F(PublishCommand, PublishesTestPatternWithSoundToAnRtmpServer) {
    if (const QString why = test::TestRtmpServer::unavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    test::TestRtmpServer server;
    ASSERT_TRUE(server.up()) << server.log().toStdString();
    auto viewer = std::async(std::launch::async, [&] { return test::ReadLiveStream(server.url("door"), 10, 8s); });
    const test::CliOutcome done =
        test::RunCli({"publish", "--source", "testpattern", "--url", server.url("door"), "--audio", "--seconds", "4"});
    const test::LiveStreamProbe seen = viewer.get();
    EXPECT_EQ(done.status, cli::ExitOk) << done.err.toStdString();
    const QString shown = QStringLiteral("rtmp://127.0.0.1:%1/live").arg(server.port());
    EXPECT_TRUE(done.err.contains("publishing to " + shown + " (Ctrl+C ends)")) << done.err.toStdString();
    EXPECT_TRUE(done.out.contains("connections=1 url=" + shown)) << done.out.toStdString();
    EXPECT_FALSE(done.err.contains("door"));  // the stream key stays off the screen
    EXPECT_EQ(seen.videoCodec, "h264") << seen.error.toStdString();
    EXPECT_EQ(seen.size, QSize(640, 480));
    EXPECT_GE(seen.decodedFrames, 10);
    EXPECT_EQ(seen.audioCodec, "aac");
}

// Nobody listens: every try is said with the next one's wait, and --seconds ends it with status 2.
TEST_F(PublishCommand, AnUnreachableServerIsRetriedUntilTheEndThenFails) {
    const int port = test::FreeLocalPort(false);
    const test::CliOutcome done =
        test::RunCli({"publish", "--source", "testpattern", "--url", QStringLiteral("rtmp://127.0.0.1:%1/live/door").arg(port), "--seconds", "3"});
    EXPECT_EQ(done.status, cli::ExitFailed);
    EXPECT_LT(done.milliseconds, 8000);
    const QString shown = QStringLiteral("rtmp://127.0.0.1:%1/live").arg(port);
    EXPECT_TRUE(done.err.contains("cannot reach " + shown + ": ")) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains("(retrying in 1 s)")) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains("(retrying in 2 s)")) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains(shown + " was never reached")) << done.err.toStdString();
}

TEST_F(PublishCommand, RefusesABadCommandLine) {
    const QStringList cases[] = {
        {"publish", "--source", "testpattern"},
        {"publish", "--url", "rtmp://127.0.0.1/live/door"},
        {"publish", "--source", "testpattern", "--url", "http://127.0.0.1/live/door"},
        {"publish", "--source", "testpattern", "--url", "rtmp://127.0.0.1/live"},
        {"publish", "--source", "testpattern", "--url", "srt://127.0.0.1"},
        {"publish", "--source", "testpattern", "--url", "srt://127.0.0.1:9000", "--seconds", "soon"},
        {"publish", "--source", "nothing", "--url", "srt://127.0.0.1:9000"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::CliOutcome done = test::RunCli(arguments);
        EXPECT_EQ(done.status, cli::ExitUsage);
        EXPECT_TRUE(done.err.startsWith("kestrova-cli publish: ")) << done.err.toStdString();
    }
    const test::CliOutcome help = test::RunCli({"publish", "--help"});
    EXPECT_EQ(help.status, cli::ExitOk);
    EXPECT_TRUE(help.out.contains("Example:\n  kestrova-cli publish --source testpattern --url rtmp://")) << help.out.toStdString();
}
