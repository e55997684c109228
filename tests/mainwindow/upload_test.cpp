// The series' uploads through the real main window: the "netset" button's Internet Settings and the
// images of a running series arriving on an FTP server on 127.0.0.1 while the upload window shows them.

#include "mainwindow/master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "network/ftp_windows.h"
#include "network/uploader.h"
#include "platform/capture_control.h"
#include "ui/keyed.h"

#include "ftp_test_server.h"
#include "kestrova_test.h"
#include "wait_until.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace kestrova;
using kestrova::test::FtpTestServer;
using kestrova::test::KestrovaTest;
using kestrova::test::WaitUntil;

namespace {

// Drives the main window's multiple-image mode end to end. SetUp points the global Vars at the
// test's home folder and at a capture file "door.jpg" with a counter mask, then builds a Master,
// shows it and switches it to "multiple" before each test. Tests pick entry 2 of the mode list,
// use toolbar actions found by key through tool(), and check either the global FTP settings or the
// files that reach a local FtpTestServer. TearDown destroys the window before the base fixture's
// own teardown runs.
class Uploads : public KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        Vars.AppFolder = homeFolder();
        Vars.CaptureFileName = tempPath("door.jpg");
        // This mask is what gives the names door000001.jpg and door000002.jpg that the series test
        // looks for on the server.
        Vars.ImageCounterMask = "#000000";
        Vars.JpegQuality = 80;
        master = std::make_unique<Master>();
        master->show();
        master->SetCaptureMode("multiple");
    }
    void TearDown() override {
        // The window goes first, so it is destroyed while everything the base fixture set up is
        // still in place.
        master.reset();
        KestrovaTest::TearDown();
    }
    // Searches only the multiple-image toolbar. Callers use the result without a null check, so
    // the key must exist there.
    QAction* tool(const char* key) const { return FindKeyed<QAction>(master->multipleImageToolbar(), key); }

    std::unique_ptr<Master> master;
};

}  // namespace

TEST_F(Uploads, NetsetOpensTheInternetSettingsOnce) {
    // Sets the list and also calls its click handler with the same index. That is what the next
    // two assertions need before netset can be triggered.
    master->multipleImageModeList()->setCurrentIndex(2);
    master->multipleImageModeClicked(2);
    ASSERT_TRUE(tool("netset")->isVisible());
    ASSERT_TRUE(tool("netset")->isEnabled());
    tool("netset")->trigger();
    // The second trigger must reuse the open window: the child count below has to stay at exactly
    // one.
    tool("netset")->trigger();
    NetConfig* settings = master->internetSettingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(master->findChildren<NetConfig*>().size(), 1);
    settings->frmFTP_Address->setText("127.0.0.1");
    // OK copies the address field into Vars.FTPServer.
    settings->okButton->click();
    EXPECT_EQ(Vars.FTPServer, "127.0.0.1");
}

TEST_F(Uploads, ASeriesSendsItsImagesWhileItGoesOn) {
    const QString root = tempPath("server");
    // "shots" is created up front because Vars.FTPDirectory names it below.
    ASSERT_TRUE(QDir().mkpath(root + "/shots"));
    FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    Vars.FTPServer = "127.0.0.1";
    Vars.FTPPort = short(server.port());
    Vars.FTPUsername = "cam";
    Vars.FTPPassword = "secret";
    Vars.FTPDirectory = "shots";
    SaveSetting(SettingsAppVC, "NET", "HANGUP", "0");

    bool connected = false;
    QObject::connect(master->videoScreen(), &VideoScreen::initialized, [&] { connected = true; });
    CaptureControl& control = *master->videoScreen()->wdmX();
    // Connects the last video device under the name "Test Pattern". The wait gives it up to 8 s to
    // report initialized and deliver a non-null picture.
    master->videoScreen()->ConnectVideoCaptureDevice(control.VideoDeviceCount() - 1, "wdm", "Test Pattern");
    ASSERT_TRUE(WaitUntil([&] { return connected && !control.CurrentPicture().isNull(); }, 8000));
    master->multipleImageModeList()->setCurrentIndex(2);
    master->multipleImageModeClicked(2);
    tool("ftp")->setChecked(true);
    bool idle = false;
    // Connected before recording starts, so an idle signal sent during the series is not missed.
    QObject::connect(&master->uploader(), &Uploader::idle, [&] { idle = true; });
    master->RecordNow();
    master->shooter()->click();
    master->shooter()->click();
    ASSERT_NE(master->uploadWindow(), nullptr);
    EXPECT_TRUE(master->uploadWindow()->isVisible());
    master->RecordNow();
    ASSERT_TRUE(WaitUntil([&] { return idle; }, 15000));
    // A file that is missing or cut short loads as a null QImage, whose size fails the 640x480
    // check.
    for (const char* name : {"door000001.jpg", "door000002.jpg"}) {
        const QImage sent(root + "/shots/" + name);
        EXPECT_EQ(sent.size(), QSize(640, 480)) << name;
    }
    // Done: the window has closed itself and the status is the series' own again.
    EXPECT_TRUE(master->uploadWindow() == nullptr || !master->uploadWindow()->isVisible());
    // Once idle, the status label must no longer show the upload text.
    EXPECT_NE(master->statusString()->text(), "Uploading Image...");
}
