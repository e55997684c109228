// kestrova-cli series as a user runs it: numbered and refreshed files, a movie of the images, a
// delayed start, Ctrl+C, a file that cannot be written, uploads to an FTP server and the command
// lines it refuses.

#include "app/cli/cli.h"
#include "core/settings.h"

#include "cli_runner.h"
#include "ftp_test_server.h"
#include "kestrova_test.h"
#include "movie_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

using namespace kestrova;
using kestrova::test::RunCli;

namespace {

class SeriesCommandTest : public kestrova::test::KestrovaTest {
protected:
    QStringList series(const QStringList& more) const {
        return QStringList{"series", "--source", "testpattern"} + more;
    }
    static QStringList lines(const QString& out) { return out.split(u'\n', Qt::SkipEmptyParts); }
};

}  // namespace

TEST_F(SeriesCommandTest, NumberedFilesOneLineEachAndARefreshedFileStaysOne) {
    const QString numbered = tempPath(QStringLiteral("shots/door.jpg"));
    ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("shots"))));
    const test::CliOutcome run =
        RunCli(series({"--type", "2", "--out", numbered, "--interval", "0.2", "--count", "3", "--mask", "0000010"}));
    ASSERT_EQ(run.status, cli::ExitOk) << run.err.toStdString();
    QStringList expected;
    for (int n = 11; n <= 13; ++n) {
        const QString file = tempPath(QStringLiteral("shots/door%1.jpg").arg(n, 7, 10, QLatin1Char('0')));
        expected << QStringLiteral("image=%1 file=%2").arg(n - 10).arg(file);
        const QImage picture(file);
        EXPECT_EQ(picture.size(), QSize(640, 480)) << file.toStdString();
    }
    EXPECT_EQ(lines(run.out), expected);
    // Three images one interval apart, the first one interval after the start.
    EXPECT_GE(run.milliseconds, 600);

    const QString refreshed = tempPath(QStringLiteral("live.bmp"));
    const test::CliOutcome again = RunCli(series({"--type", "3", "--out", refreshed, "--interval", "0.1", "--count", "3"}));
    ASSERT_EQ(again.status, cli::ExitOk) << again.err.toStdString();
    QStringList refreshes;
    for (int n = 1; n <= 3; ++n) refreshes << QStringLiteral("image=%1 file=%2").arg(n).arg(refreshed);
    EXPECT_EQ(lines(again.out), refreshes);
    EXPECT_FALSE(QImage(refreshed).isNull());
    EXPECT_EQ(QDir(tempPath(QString())).entryList(QDir::Files), QStringList{QStringLiteral("live.bmp")});
}

TEST_F(SeriesCommandTest, AMovieSeriesHasOneFrameAnImageAtItsRate) {
    const QString movie = tempPath(QStringLiteral("sky.avi"));
    const test::CliOutcome run = RunCli(series({"--type", "0", "--out", movie, "--interval", "0.1", "--count", "5", "--fps", "7"}));
    ASSERT_EQ(run.status, cli::ExitOk) << run.err.toStdString();
    const QStringList printed = lines(run.out);
    ASSERT_EQ(printed.size(), 6);
    EXPECT_EQ(printed.front(), QStringLiteral("image=1 file=%1").arg(movie));
    EXPECT_EQ(printed.back(), QStringLiteral("frames=5 fps=7 file=%1").arg(movie));
    const test::MovieProbe probe = test::ProbeMovie(movie, true);
    EXPECT_EQ(probe.decodedFrames, 5);
    EXPECT_DOUBLE_EQ(probe.frameRate, 7);
}

TEST_F(SeriesCommandTest, CtrlCClosesTheMoviePlayable) {
    const QString movie = tempPath(QStringLiteral("endless.avi"));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    cli.setProcessEnvironment(environment);
    cli.start(KESTROVA_CLI_PATH, series({"--type", "0", "--out", movie, "--interval", "0.05"}));
    ASSERT_TRUE(cli.waitForStarted());
    QString out;
    for (int i = 0; i < 500 && !out.contains(QStringLiteral("image=3 ")); ++i) {
        cli.waitForReadyRead(20);
        out += QString::fromUtf8(cli.readAllStandardOutput());
    }
    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(10000));
    out += QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), cli::ExitOk) << cli.readAllStandardError().toStdString();
    const QRegularExpressionMatch summary = QRegularExpression(QStringLiteral("frames=(\\d+) fps=11 file=")).match(out);
    ASSERT_TRUE(summary.hasMatch()) << out.toStdString();
    const long long frames = summary.captured(1).toLongLong();
    EXPECT_GE(frames, 3);
    EXPECT_EQ(out.count(QStringLiteral("image=")), frames);
    EXPECT_EQ(test::ProbeMovie(movie, true).decodedFrames, frames);
}

TEST_F(SeriesCommandTest, AStartAfterACountdownWaitsForIt) {
    const QString file = tempPath(QStringLiteral("late.jpg"));
    const test::CliOutcome run = RunCli(series({"--type", "4", "--out", file, "--interval", "0.1", "--count", "1", "--after", "1"}));
    ASSERT_EQ(run.status, cli::ExitOk) << run.err.toStdString();
    EXPECT_GE(run.milliseconds, 1100);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(SeriesCommandTest, AFileThatCannotBeWrittenEndsTheSeriesAndKeepsTheOthers) {
    // Where the second image should go there is a folder.
    ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("gate000002.bmp"))));
    const test::CliOutcome run =
        RunCli(series({"--type", "1", "--out", tempPath(QStringLiteral("gate.bmp")), "--interval", "0.1", "--count", "5"}));
    EXPECT_EQ(run.status, cli::ExitFailed);
    EXPECT_EQ(lines(run.out), QStringList{QStringLiteral("image=1 file=%1").arg(tempPath(QStringLiteral("gate000001.bmp")))});
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write %1").arg(tempPath(QStringLiteral("gate000002.bmp"))))) << run.err.toStdString();
    EXPECT_FALSE(QImage(tempPath(QStringLiteral("gate000001.bmp"))).isNull());
}

TEST_F(SeriesCommandTest, RefusedCommandLines) {
    const QString out = tempPath(QStringLiteral("x.jpg"));
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {series({"--type", "5", "--out", out}), cli::ExitUsage, "no clipboard"},
        {series({"--type", "6", "--out", out}), cli::ExitUsage, "--type"},
        {series({"--type", "2"}), cli::ExitUsage, "--out"},
        {series({"--type", "2", "--out", out, "--mask", "12/3"}), cli::ExitUsage, "--mask"},
        {series({"--type", "2", "--out", tempPath(QStringLiteral(".jpg")), "--mask", "#"}), cli::ExitOk, ""},
        {series({"--type", "4", "--out", tempPath(QStringLiteral(".jpg"))}), cli::ExitUsage, "no name"},
        {series({"--type", "2", "--out", out, "--trigger", "sound"}), cli::ExitUsage, "--trigger"},
        {series({"--type", "2", "--out", out, "--interval", "0"}), cli::ExitUsage, "--interval"},
        {series({"--type", "2", "--out", out, "--after", "1", "--at", "2030-01-01 00:00:00"}), cli::ExitUsage, "exclude"},
        {series({"--type", "2", "--out", out, "--at", "2001-01-01 00:00:00"}), cli::ExitUsage, "has passed"},
        {series({"--type", "2", "--out", out, "--at", "tomorrow"}), cli::ExitUsage, "--at"},
        {QStringList{"series", "--source", "wdm:99", "--type", "2", "--out", out}, cli::ExitFailed, ""},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        // The accepted line still ends after one image.
        if (c.status == cli::ExitOk) arguments << "--count" << "1" << "--interval" << "0.05";
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::CliOutcome run = RunCli(arguments);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
    }
}

TEST_F(SeriesCommandTest, FtpSendsEveryImageAndNeverShowsThePassword) {
    const QString root = tempPath(QStringLiteral("server"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/shots")));
    test::FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    const QString shots = tempPath(QStringLiteral("out/door.jpg"));
    ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("out"))));
    // The hang-up would reach for this machine's own mobile connections.
    SaveSetting(SettingsAppVC, "NET", "HANGUP", "0");
    qputenv("KESTROVA_FTP_PASSWORD", "secret");
    const QString address = QStringLiteral("ftp://cam@127.0.0.1:%1/shots").arg(server.port());
    const test::CliOutcome run = RunCli(series({"--type", "2", "--out", shots, "--interval", "0.2", "--count", "2", "--ftp", address}));
    qunsetenv("KESTROVA_FTP_PASSWORD");
    ASSERT_EQ(run.status, cli::ExitOk) << run.err.toStdString();
    EXPECT_EQ(lines(run.out).filter(QStringLiteral("sent=")), QStringList({"sent=door000001.jpg", "sent=door000002.jpg"}));
    for (const char* name : {"door000001.jpg", "door000002.jpg"}) {
        QFile sent(root + QStringLiteral("/shots/") + name);
        QFile kept(tempPath(QStringLiteral("out/")) + name);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(sent.readAll(), kept.readAll()) << name;
    }

    // A wrong password in the address: the images wait in the queue, and the output never shows it.
    const QString wrong = QStringLiteral("ftp://cam:hunter2@127.0.0.1:%1/shots").arg(server.port());
    const test::CliOutcome refused = RunCli(series({"--type", "4", "--out", shots, "--interval", "0.1", "--count", "1", "--ftp", wrong}));
    EXPECT_EQ(refused.status, cli::ExitFailed);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Error:Login denied"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("1 image(s) wait in the upload queue"))) << refused.err.toStdString();
    EXPECT_FALSE((refused.out + refused.err).contains(QStringLiteral("hunter2")));

    for (const QStringList& bad : {QStringList{"--type", "2", "--out", shots, "--ftp", "http://127.0.0.1/"},
                                   QStringList{"--type", "0", "--out", tempPath(QStringLiteral("m.avi")), "--ftp", address},
                                   QStringList{"--type", "2", "--out", shots, "--ftp-ca", "ca.pem"}}) {
        EXPECT_EQ(RunCli(series(bad)).status, cli::ExitUsage) << bad.join(' ').toStdString();
    }
}
