// The uploader against a real FTP server on 127.0.0.1: a server that stops in the middle of a
// transfer, images that wait for it across a restart of the program, the upload window and its
// close button, the hang-up once nothing waits, and the Internet Settings window.

#include "network/ftp_windows.h"
#include "network/uploader.h"

#include "core/global_state.h"

#include "ftp_test_server.h"
#include "kestrova_test.h"
#include "upload_fixtures.h"
#include "wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using namespace kestrova;
using namespace std::chrono_literals;
using kestrova::test::FtpTestServer;
using kestrova::test::KestrovaTest;
using kestrova::test::WaitUntil;

namespace {

class UploaderTest : public KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        root = tempPath("server");
        ASSERT_TRUE(QDir().mkpath(root));
    }

    // The seed is the name's length, so two pictures of the same size but different names differ
    // in content.
    QString image(const QString& name, int size) { return test::WritePicture(tempPath(name), size, int(name.size())); }

    std::unique_ptr<Uploader> uploader() {
        auto made = std::make_unique<Uploader>(homeFolder() + "upload-queue", [](const UploadDestination&) { return QStringLiteral("secret"); },
                                               nullptr, [this] { return now; });
        QObject::connect(made.get(), &Uploader::uploadFinished, [this](const QueuedUpload&, UploadResult result) { results.push_back(result); });
        return made;
    }
    UploadDestination to(int port) const { return {"127.0.0.1", port, "cam", "", ""}; }

    QString root;
    UploadQueue::Clock::time_point now{std::chrono::hours(1)};
    std::vector<UploadResult> results;
};

}  // namespace

TEST_F(UploaderTest, AnImageWaitsForAServerThatStoppedAlsoAcrossARestart) {
    FtpTestServer::Options slow;
    // Throttling the server's reads keeps the 40000-byte transfer running long enough to kill the
    // server halfway.
    slow.readLimit = 4000;
    auto server = std::make_unique<FtpTestServer>(root, slow);
    ASSERT_TRUE(server->start());
    const int port = server->port();
    const QString first = image("first.jpg", 40000);
    std::unique_ptr<Uploader> up = uploader();
    ASSERT_TRUE(up->add(first, first, to(port), false));
    // The file appearing on the server means the transfer has begun, so the kill lands
    // mid-transfer.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(root + "/first.jpg"); }, 10000));
    server->kill();
    ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(results.back(), UploadResult::Failed);
    EXPECT_TRUE(up->FTPStatusText().startsWith("Error:")) << up->FTPStatusText().toStdString();
    EXPECT_EQ(up->queueText(), "1 image waits to be sent");

    FtpTestServer::Options back;
    // Same port as before, so the queued destination still points at the new server.
    back.port = port;
    server = std::make_unique<FtpTestServer>(root, back);
    ASSERT_TRUE(server->start());
    // Nothing goes before its time; then the retry sends it whole.
    up->retryTick();
    EXPECT_FALSE(up->busy());
    now += 5s;
    up->retryTick();
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }, 10000));
    EXPECT_EQ(results.back(), UploadResult::Sent);
    // The retry rewrites the whole file over the partial one.
    EXPECT_EQ(test::FileBytes(root + "/first.jpg"), test::FileBytes(first));

    // Down again: the next image waits in the queue while the program ends and starts again.
    server->kill();
    const QString second = image("second.jpg", 3000);
    ASSERT_TRUE(up->add(second, second, to(port), false));
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 3; }, 10000));
    EXPECT_EQ(results.back(), UploadResult::Failed);
    // The uploader is destroyed with second.jpg still queued, and its source is then removed. Only
    // the queue's own copy is left to send.
    up.reset();
    QFile::remove(second);
    server = std::make_unique<FtpTestServer>(root, back);
    ASSERT_TRUE(server->start());
    std::unique_ptr<Uploader> restarted = uploader();
    bool idle = false;
    QObject::connect(restarted.get(), &Uploader::idle, [&] { idle = true; });
    // start() alone sends what the previous instance left waiting.
    restarted->start();
    ASSERT_TRUE(WaitUntil([&] { return idle; }, 10000));
    EXPECT_EQ(results.back(), UploadResult::Sent);
    EXPECT_EQ(QFile(root + "/second.jpg").size(), 3000);
    EXPECT_EQ(restarted->FTPStatusText(), "FTP Connection Closed.");
    EXPECT_EQ(restarted->queueText(), "");
}

TEST_F(UploaderTest, TheWindowShowsTheUploadAndItsCloseButtonEndsItAtOnce) {
    FtpTestServer::Options slow;
    slow.readLimit = 2000;
    FtpTestServer server(root, slow);
    ASSERT_TRUE(server.start());
    std::unique_ptr<Uploader> up = uploader();
    // More than the loopback's socket buffers take: the transfer cannot end before the server reads it.
    const QString big = image("big.jpg", 16 << 20);
    const QString next = image("next.jpg", 500);
    auto* window = new FTPImage(*up);
    // The guard turns null if the window deletes itself, so the final delete is harmless either
    // way.
    QPointer<FTPImage> watched(window);
    window->show();
    ASSERT_TRUE(up->add(big, big, to(server.port()), false));
    ASSERT_TRUE(up->add(next, next, to(server.port()), false));
    // The label changes inside add(), before any wait.
    EXPECT_EQ(window->Remotefile->text(), "Uploading big.jpg");
    ASSERT_TRUE(WaitUntil([&] { return up->FTPStatusText().startsWith("Transfering: "); }, 10000));
    // A percent strictly between 1 and 100 proves the check below happens mid-transfer.
    ASSERT_TRUE(WaitUntil([&] { return up->FTPPercent() > 1; }, 10000));
    ASSERT_LT(up->FTPPercent(), 100);
    // The widgets are refreshed only by this tick, so the test calls it by hand.
    window->statusTick();
    EXPECT_TRUE(window->Status->text().startsWith("Transfering: ")) << window->Status->text().toStdString();
    EXPECT_GT(window->ProgressBar->value(), 1);
    EXPECT_EQ(window->QueueStatus->text(), "1 image waits to be sent");

    QElapsedTimer clock;
    clock.start();
    window->Command1->click();
    EXPECT_FALSE(window->isVisible());
    // The Aborted result is already recorded when the click returns, and in under 100 ms, so
    // closing does not wait for the transfer.
    ASSERT_FALSE(results.empty());
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(results.front(), UploadResult::Aborted);
    // The closed upload is not tried again; the next image goes on.
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }, 10000));
    EXPECT_EQ(results.back(), UploadResult::Sent);
    EXPECT_EQ(test::FileBytes(root + "/next.jpg"), test::FileBytes(next));
    // The aborted image left the queue instead of waiting for a retry.
    EXPECT_EQ(up->queue().size(), 0);
    delete watched.data();
}

TEST_F(UploaderTest, DialUpIsHungUpOnceNothingWaitsWhenAsked) {
    FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    const QString bin = tempPath("bin");
    const QString log = tempPath("nmcli.log");
    // A single gsm connection, so a hang-up writes exactly one down command.
    ASSERT_TRUE(test::WriteFakeNmcli(bin, log, "u-mobile:gsm\\n"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);

    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp);
        std::unique_ptr<Uploader> up = uploader();
        up->setHangUp(hangUp);
        bool idle = false;
        QObject::connect(up.get(), &Uploader::idle, [&] { idle = true; });
        const QString picture = image(QStringLiteral("door%1.jpg").arg(hangUp), 300);
        ASSERT_TRUE(up->add(picture, picture, to(server.port()), false));
        ASSERT_TRUE(WaitUntil([&] { return idle; }, 10000));
        // Without hang-up, nmcli is never run, so the log does not exist yet after the first pass.
        EXPECT_EQ(QFile::exists(log), hangUp);
    }
    qputenv("PATH", path);
    EXPECT_EQ(test::FileBytes(log), "-t -f UUID,TYPE connection show --active\nconnection down uuid u-mobile\n");
}

TEST_F(UploaderTest, InternetSettingsEditTheFtpGlobals) {
    Vars.FTPServer = "cam.example";
    Vars.FTPUsername = "ann";
    Vars.FTPPassword = "pw";
    Vars.FTPDirectory = "";
    auto* settings = new NetConfig;
    // Port 0 shows empty.
    EXPECT_EQ(settings->frmFTP_Port->text(), "");
    EXPECT_EQ(settings->frmFTP_Address->text(), "cam.example");
    EXPECT_EQ(settings->frmFTP_Password->echoMode(), QLineEdit::Password);
    settings->frmFTP_Address->setText("ftps://127.0.0.1");
    // Edits followed by Cancel must leave the globals untouched.
    settings->frmFTP_Port->setText("2121.5");
    settings->frmFTP_Directory->setText("shots");
    settings->cancelButton->click();
    EXPECT_EQ(Vars.FTPServer, "cam.example");

    settings = new NetConfig;
    settings->frmFTP_Address->setText("ftps://127.0.0.1");
    // 50021.5 rounds to 50022. That is above 32767, so FTPPort, stored as short, is read back
    // through quint16.
    settings->frmFTP_Port->setText("50021.5");
    settings->frmFTP_Directory->setText("shots");
    settings->okButton->click();
    EXPECT_EQ(Vars.FTPServer, "ftps://127.0.0.1");
    EXPECT_EQ(quint16(Vars.FTPPort), 50022);
    // A field left unedited keeps its global value.
    EXPECT_EQ(Vars.FTPUsername, "ann");
    EXPECT_EQ(Vars.FTPDirectory, "shots");
    settings = new NetConfig;
    // A new window reads the stored port back as 50022.
    EXPECT_EQ(settings->frmFTP_Port->text(), "50022");
    settings->close();
}
