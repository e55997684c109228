// One upload step by step against a real FTP server on 127.0.0.1: the texts of the connection, the
// directory change and the 100-byte chunks, the failures libcurl reports, the passive fallback, TLS
// checked against a certificate file, and the dial-up hang-up through a fake nmcli.

#include "network/ftp_upload.h"
#include "platform/dialup.h"

#include "ftp_test_server.h"
#include "kestrova_test.h"
#include "upload_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

using namespace kestrova;
using kestrova::test::FtpTestServer;
using kestrova::test::KestrovaTest;

namespace {

// Runs UploadImageByFTP one job at a time against a local FtpTestServer and records what it
// reports. SetUp makes a temporary "server" root with a "shots" folder. Each test starts its own
// server over that root, writes a picture with image() and builds the destination from the
// server's port and credentials with destination(). upload() collects every text passed to the
// status observer, plus the final FTPPercent, into a Run. The fixture's single FtpClient serves
// every upload of a test, so state it keeps, such as its connection or passive mode, carries over
// from one call to the next.
class FtpUpload : public KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        root = tempPath("server");
        ASSERT_TRUE(QDir().mkpath(root + "/shots"));
    }

    // WritePicture returns an empty string if the file cannot be written in full. Here the seed is
    // always 0.
    QString image(const QString& name, int size) { return test::WritePicture(tempPath(name), size); }

    FtpDestination destination(const FtpTestServer& server) const {
        // The server field has no scheme, so the session is plain FTP. The empty fifth field is
        // the certificate file, which the TLS test sets itself.
        return {QStringLiteral("127.0.0.1"), server.port(), server.options().user, server.options().password, QString()};
    }

    struct Run {
        UploadResult result;
        QStringList texts;
        int percent;
    };
    Run upload(const UploadJob& job) {
        UploadStatus status;
        QStringList texts;
        // Texts are kept in the order the upload emits them, which is the order the tests compare.
        status.observer = [&](const QString& text) { texts << text; };
        const UploadResult result = UploadImageByFTP(client, job, status);
        return {result, texts, status.FTPPercent()};
    }

    QString root;
    FtpClient client;
};

}  // namespace

TEST_F(FtpUpload, TheTextsStepByHundredBytesAndTheFileArrivesWhole) {
    FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    struct Case {
        int size;
        QStringList transfer;
        int percent;
    };
    // Only full 100-byte steps get a text. For 250 bytes that means 100 and 200, and the percent
    // stops at 200/250 = 80. For 300 bytes all three steps show and the percent reaches 100.
    const std::vector<Case> cases = {
        {250, {"Transfering:  100 bytes  of 250 bytes", "Transfering:  200 bytes  of 250 bytes"}, 80},
        // A multiple of 100 ends with an empty write: no text for it.
        {300, {"Transfering:  100 bytes  of 300 bytes", "Transfering:  200 bytes  of 300 bytes", "Transfering:  300 bytes  of 300 bytes"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString local = image(QStringLiteral("cam%1.jpg").arg(c.size), c.size);
        // Job fields: local path, remote name, destination and the directory to change into.
        const Run run = upload({local, QFileInfo(local).fileName(), destination(server), QStringLiteral("shots")});
        EXPECT_EQ(run.result, UploadResult::Sent);
        EXPECT_EQ(run.texts, QStringList({"Connecting...", "Connected", "Directory changed"}) + c.transfer + QStringList{"File Transfered."});
        EXPECT_EQ(run.percent, c.percent);
        // FileBytes gives "(missing)" for an absent file, so a file that never arrived fails this
        // comparison instead of matching an empty one.
        EXPECT_EQ(test::FileBytes(root + "/shots/" + QFileInfo(local).fileName()), test::FileBytes(local));
    }
    // The same client went on over one connection; closing it says so.
    UploadStatus status;
    // A fresh status is enough: the text comes from closing the connection the client still holds.
    CloseFTPConnection(client, status);
    EXPECT_EQ(status.FTPStatusText(), "FTP Connection Closed.");
}

TEST_F(FtpUpload, FailuresEndInLibcurlsMessage) {
    FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    const QString local = image("door.jpg", 120);
    FtpDestination wrongPassword = destination(server);
    wrongPassword.password = "guess";
    // A port that was just listened on and then closed has nobody listening, which is how the
    // connect failure is produced.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    FtpDestination unreachable = destination(server);
    unreachable.port = closed.serverPort();
    closed.close();
    struct Case {
        const char* name;
        FtpDestination to;
        QString error;
    };
    const std::vector<Case> cases = {{"wrong password", wrongPassword, "Error:Login denied"},
                                     {"nobody listening", unreachable, "Error:Couldn't connect to server"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = upload({local, "door.jpg", c.to, QString()});
        EXPECT_EQ(run.result, UploadResult::Failed);
        // A refused login reports the same "Cannot connect" text as an unreachable server. Only
        // the last text, prefixed with "Error:", tells the two apart.
        EXPECT_EQ(run.texts, QStringList({"Connecting...", "Cannot connect to FTP Server", c.error}));
    }
    // Neither failure may leave even a partial file in the server root.
    EXPECT_FALSE(QFile::exists(root + "/door.jpg"));
}

TEST_F(FtpUpload, AFailedDirectoryChangeLeavesTheFileInTheLoginDirectory) {
    FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    const QString local = image("door.jpg", 150);
    const Run run = upload({local, "door.jpg", destination(server), QStringLiteral("no/such/folder")});
    // A failed directory change does not stop the upload: the file still goes, into the root the
    // login landed in.
    EXPECT_EQ(run.result, UploadResult::Sent);
    EXPECT_EQ(run.texts.mid(0, 3), QStringList({"Connecting...", "Connected", "Can't change directory."}));
    EXPECT_EQ(test::FileBytes(root + "/door.jpg"), test::FileBytes(local));
}

TEST_F(FtpUpload, AServerThatRefusesActiveModeGetsTheFilePassively) {
    FtpTestServer::Options options;
    options.noActive = true;
    FtpTestServer server(root, options);
    ASSERT_TRUE(server.start());
    const QString local = image("door.jpg", 420);
    // The client starts in active mode. After the upload, passive mode has stayed switched on in
    // the client itself.
    EXPECT_FALSE(client.passive());
    const Run run = upload({local, "door.jpg", destination(server), QString()});
    EXPECT_EQ(run.result, UploadResult::Sent) << run.texts.join(" | ").toStdString();
    EXPECT_TRUE(client.passive());
    EXPECT_EQ(test::FileBytes(root + "/door.jpg"), test::FileBytes(local));
}

TEST_F(FtpUpload, TlsIsCheckedAgainstTheCertificateFile) {
    FtpTestServer::Options options;
    options.tls = true;
    FtpTestServer server(root, options);
    ASSERT_TRUE(server.start());
    const QString local = image("door.jpg", 250);
    FtpDestination secure = destination(server);
    secure.server = "ftps://127.0.0.1";
    // The system's certificates do not know the server's own.
    const Run refused = upload({local, "door.jpg", secure, QString()});
    EXPECT_EQ(refused.result, UploadResult::Failed);
    // Only the "Error:" prefix is checked, not the wording of the message.
    EXPECT_TRUE(refused.texts.last().startsWith("Error:")) << refused.texts.last().toStdString();
    EXPECT_FALSE(QFile::exists(root + "/door.jpg"));

    secure.caFile = server.certificate();
    // The second attempt uses a new client instead of the one that has just failed.
    FtpClient trusting;
    UploadStatus status;
    EXPECT_EQ(UploadImageByFTP(trusting, {local, "door.jpg", secure, QStringLiteral("shots")}, status), UploadResult::Sent)
        << status.FTPStatusText().toStdString();
    EXPECT_EQ(test::FileBytes(root + "/shots/door.jpg"), test::FileBytes(local));
}

TEST_F(FtpUpload, RemoteNamesAndTransferTexts) {
    // The part after the last "/" of the local path wins over the given name. The given name is
    // used only when no such part exists.
    EXPECT_EQ(RemoteFileName("/home/ann/shots/door000001.jpg", "ignored"), "door000001.jpg");
    EXPECT_EQ(RemoteFileName("door.jpg", "given.jpg"), "given.jpg");
    // A "/" at the very end is not searched.
    EXPECT_EQ(RemoteFileName("/", "given.jpg"), "given.jpg");
    // The format has two spaces after the colon and two before "of", which is exactly what the
    // transfer tests compare.
    EXPECT_EQ(TransferText(100, 2000), "Transfering:  100 bytes  of 2000 bytes");
}

TEST_F(FtpUpload, HangUpTakesDownOnlyDialUpConnectionsThroughNmcli) {
    // Lines are UUID:TYPE. gsm, pppoe, cdma and bluetooth count as dial-up, while ethernet,
    // wireless, the empty line and the line without a colon are dropped, leaving a1, c3, e5 and
    // f6.
    EXPECT_EQ(DialUpConnections("a1:gsm\nb2:802-3-ethernet\nc3:pppoe\nd4:802-11-wireless\ne5:cdma\nf6:bluetooth\n\nbroken\n"),
              QStringList({"a1", "c3", "e5", "f6"}));

    const QString bin = tempPath("bin");
    const QString log = tempPath("nmcli.log");
    // The doubled backslashes reach the script's printf as \n, which it turns into newlines.
    ASSERT_TRUE(test::WriteFakeNmcli(bin, log, "u-mobile:gsm\\nu-wired:802-3-ethernet\\nu-dsl:pppoe\\n"));
    const QByteArray path = qgetenv("PATH");
    // Prepending puts the fake ahead of any real nmcli.
    qputenv("PATH", bin.toUtf8() + ":" + path);
    HangUpDialUp();
    // Without nmcli there is nothing to hang up, and nothing goes wrong.
    qputenv("PATH", tempPath("nowhere").toUtf8());
    HangUpDialUp();
    // PATH is restored before the assertion, so a failing check cannot leave the broken PATH
    // behind.
    qputenv("PATH", path);
    // One listing, then a down only for the gsm and pppoe UUIDs. The run without nmcli added
    // nothing to the log.
    EXPECT_EQ(QString::fromUtf8(test::FileBytes(log)).split('\n', Qt::SkipEmptyParts),
              QStringList({"-t -f UUID,TYPE connection show --active", "connection down uuid u-mobile", "connection down uuid u-dsl"}));
}
