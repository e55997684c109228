// kestrova-cli run: the capture a parameters file describes, headless, and the files it cannot run.

#include "app/cli/cli.h"

#include "cli_runner.h"
#include "kestrova_test.h"
#include "movie_probe.h"
#include "persistence/capture_parameters.h"

#include <QImage>

using namespace kestrova;
using kestrova::test::RunCli;

namespace {

class RunCommandTest : public kestrova::test::KestrovaTest {
protected:
    QString file(const char* name, CaptureParameters p) {
        p.deviceDescription = "Test Pattern";
        const QString path = tempPath(name);
        EXPECT_EQ(WriteCaptureParametersFile(path, p, false), QString());
        return path;
    }
};

}  // namespace

TEST_F(RunCommandTest, AMovieFileRecordsAtItsRateForItsLength) {
    CaptureParameters movie;
    movie.fileName = tempPath("door.avi");
    movie.frameRate = 15;
    movie.durationSeconds = 1;
    movie.audio = false;
    movie.aviInfo = true;
    movie.info[1] = "Ann";
    const test::CliOutcome run = RunCli({"run", file("movie.vcp", movie)});
    ASSERT_EQ(run.status, cli::ExitOk) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("frames=15 dropped=0 seconds=1.00 file=%1\n").arg(tempPath("door.avi")));
    const test::MovieProbe probe = test::ProbeMovie(tempPath("door.avi"), true);
    EXPECT_EQ(probe.decodedFrames, 15);
    EXPECT_DOUBLE_EQ(probe.frameRate, 15);
    EXPECT_EQ(probe.metadata.value("artist"), "Ann");
}

TEST_F(RunCommandTest, ASeriesStillAndWebShareFileRunAsTheirCommands) {
    CaptureParameters series;
    series.mode = CaptureParameters::Mode::Multiple;
    series.fileName = tempPath("sky.jpg");
    series.multipleImageType = 2;
    series.trigger = "Timer";
    series.intervalSeconds = 1;
    series.insertIif = false;
    const test::CliOutcome timed = RunCli({"run", file("series.vcp", series), "--seconds", "2.5"});
    ASSERT_EQ(timed.status, cli::ExitOk) << timed.err.toStdString();
    EXPECT_EQ(timed.out, QStringLiteral("image=1 file=%1\nimage=2 file=%2\n").arg(tempPath("sky000001.jpg"), tempPath("sky000002.jpg")));

    CaptureParameters still;
    still.mode = CaptureParameters::Mode::Image;
    still.fileName = tempPath("still.png");
    still.insertIif = false;
    const test::CliOutcome shot = RunCli({"run", file("still.vcp", still)});
    ASSERT_EQ(shot.status, cli::ExitOk) << shot.err.toStdString();
    EXPECT_EQ(QImage(tempPath("still.png")).size(), QSize(640, 480));

    CaptureParameters share;
    share.mode = CaptureParameters::Mode::WebShare;
    const test::CliOutcome served = RunCli({"run", file("share.vcp", share), "--seconds", "1"});
    // The stored port (80 without one) may be refused to a user: either way it is the web share that ran.
    EXPECT_TRUE(served.err.contains("serving http://") || served.err.contains("port")) << served.status << served.err.toStdString()
                                                                                       << served.out.toStdString();
}

TEST_F(RunCommandTest, WhatTheCommandLineCannotRunIsSaidInOneLine) {
    CaptureParameters builder;
    builder.mode = CaptureParameters::Mode::AviBuilder;
    builder.fileName = tempPath("built.avi");
    CaptureParameters clipboard;
    clipboard.mode = CaptureParameters::Mode::Multiple;
    clipboard.fileName = tempPath("x.jpg");
    clipboard.multipleImageType = 5;
    CaptureParameters manual = clipboard;
    manual.multipleImageType = 2;
    manual.trigger = "Manual";
    CaptureParameters elsewhere;
    elsewhere.fileName = tempPath("y.avi");
    const QString away = tempPath("away.vcp");
    ASSERT_EQ(WriteCaptureParametersFile(away, elsewhere, false), QString());  // a device of another machine
    QFile garbage(tempPath("garbage.vcp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    garbage.close();

    const std::vector<std::pair<QString, const char*>> cases = {
        {file("builder.vcp", builder), "build-avi"},
        {file("clipboard.vcp", clipboard), "clipboard"},
        {file("manual.vcp", manual), "manual trigger"},
        {away, "--source"},
        {tempPath("garbage.vcp"), "not a capture parameters file"},
        {tempPath("missing.vcp"), "not a capture parameters file"},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path.toStdString());
        const test::CliOutcome run = RunCli({"run", path});
        EXPECT_EQ(run.status, cli::ExitFailed);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(says)) << run.err.toStdString();
    }
}
