// The multiple-image series through the real main window and Test Pattern: the band per trigger and
// output type, images by the Shooter, CTRL+F12 and the timer, a movie series, the clipboard, a
// series that cannot write its files, and its uploads to an FTP server on 127.0.0.1.

#include "mainwindow/master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "detectors/autostart.h"
#include "imaging/image_window.h"
#include "network/ftp_windows.h"
#include "network/uploader.h"
#include "platform/capture_control.h"
#include "platform/joystick.h"
#include "ui/keyed.h"

#include "ftp_test_server.h"
#include "kestrova_test.h"
#include "media_test_support.h"
#include "movie_probe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include <SDL.h>

#include <chrono>
#include <memory>

using namespace kestrova;
using kestrova::test::KestrovaTest;
using kestrova::test::WaitUntil;

namespace {

// Each test starts in multiple-image mode with the window shown. Counter offset 0 and mask
// "#000000" give six-digit numbered names such as door000001.jpg.
class Series : public KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        Vars.AppFolder = homeFolder();
        Vars.CaptureFileName = tempPath("door.avi");
        Vars.ImageCounterOffset = 0;
        Vars.ImageCounterMask = "#000000";
        Vars.JpegQuality = 80;
        master = std::make_unique<Master>();
        master->show();
        master->SetCaptureMode("multiple");
    }
    void TearDown() override {
        master.reset();
        KestrovaTest::TearDown();
    }

    // Connects the last WDM device, the Test Pattern. It then waits up to 5 s for the initialized
    // signal, connected beforehand so it cannot be missed, and up to 3 s for a first picture.
    void connectTestPattern() {
        bool done = false;
        QObject::connect(master->videoScreen(), &VideoScreen::initialized, [&] { done = true; });
        CaptureControl& control = *master->videoScreen()->wdmX();
        master->videoScreen()->ConnectVideoCaptureDevice(control.VideoDeviceCount() - 1, "wdm", "Test Pattern");
        ASSERT_TRUE(WaitUntil([&] { return done; }, 5000));
        ASSERT_TRUE(WaitUntil([&] { return !control.CurrentPicture().isNull(); }, 3000));
    }
    // Sets the list index and also calls the click handler, so the toolbar and file name follow
    // the type.
    void chooseType(int type) {
        master->multipleImageModeList()->setCurrentIndex(type);
        master->multipleImageModeClicked(type);
    }
    QAction* tool(const char* key) const { return FindKeyed<QAction>(master->multipleImageToolbar(), key); }
    QString status() const { return master->statusString()->text(); }
    // The record button's image key reads "record" while idle and "stop" while a series runs.
    QString recordImage() const { return ImageKey(master->recordButton()); }

    std::unique_ptr<Master> master;
};

}  // namespace

// For every trigger exactly one trigger button is down. The shooter shows only for joystick and
// manual, the interval only for timer, and the motion label only for motion. The label's text
// stays the same even while hidden.
TEST_F(Series, EachTriggerShowsItsControls) {
    struct Case {
        const char* trigger;
        bool shooter;
        bool interval;
        bool motionLabel;
    };
    const std::vector<Case> cases = {
        {"timer", false, true, false}, {"motion", false, false, true}, {"joystick", true, false, false}, {"manual", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        master->triggerTypeClicked(c.trigger);
        EXPECT_EQ(master->chosenTrigger(), c.trigger);
        int down = 0;
        for (QAction* button : master->triggerType()->actions()) down += button->isChecked() ? 1 : 0;
        EXPECT_EQ(down, 1);
        EXPECT_EQ(master->shooter()->isVisibleTo(master.get()), c.shooter);
        EXPECT_EQ(master->multipleImageSecondsControl()->isVisibleTo(master.get()), c.interval);
        EXPECT_EQ(master->findChild<QLabel*>("MultipleImageHoursDisplay")->isVisibleTo(master.get()), c.interval);
        EXPECT_EQ(master->motionLabel()->isVisibleTo(master.get()), c.motionLabel);
        EXPECT_EQ(master->motionLabel()->text(), "Trigged by Motion");
    }
}

// Types 1–4 alternate .BMP and .JPG names from the base name door. Type 5 clears the file-name
// panel and disables ftp and filename. Type 0 gives .AVI, enables the frame rate and movie tools,
// disables effects, and shows the "filename" image instead of "save".
TEST_F(Series, TheOutputTypeSetsTheToolbarAndTheFileName) {
    struct Case {
        int type;
        const char* file;  // empty: the panel is cleared
        bool frameRate;
        bool movieTools;  // otherinfo, writeinfo, vidcompression
        bool ftp;
        bool filename;
    };
    const std::vector<Case> cases = {
        {1, "door.BMP", false, false, true, true}, {2, "door.JPG", false, false, true, true},
        {3, "door.BMP", false, false, true, true}, {4, "door.JPG", false, false, true, true},
        {5, "", false, false, false, false},       {0, "door.AVI", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        chooseType(c.type);
        const QString panel = master->statusBarPanel("filename")->text();
        if (*c.file) {
            EXPECT_EQ(panel, "Filename: " + tempPath(c.file));
        } else {
            EXPECT_EQ(panel, "");
        }
        EXPECT_EQ(master->multipleImageFrameRate()->isEnabled(), c.frameRate);
        for (const char* key : {"otherinfo", "writeinfo", "vidcompression"}) EXPECT_EQ(tool(key)->isEnabled(), c.movieTools) << key;
        EXPECT_EQ(tool("ftp")->isEnabled(), c.ftp);
        EXPECT_EQ(tool("effects")->isEnabled(), c.type != 0);
        EXPECT_EQ(tool("filename")->isEnabled(), c.filename);
        EXPECT_EQ(ImageKey(tool("filename")), c.type == 0 ? "filename" : "save");
    }
}

// Minutes show as two digits. Seconds may be 0 while minutes is 5, but once minutes also drops to
// 0 the seconds are raised to 1.
TEST_F(Series, TheIntervalShowsTwoDigitsAndIsNeverZero) {
    master->multipleImageMinutesControl()->setValue(5);
    EXPECT_EQ(master->findChild<QLabel*>("MultipleImageMinutesDisplay")->text(), "05");
    master->multipleImageSecondsControl()->setValue(0);
    master->multipleImageMinutesControl()->setValue(0);
    EXPECT_EQ(master->multipleImageSecondsControl()->value(), 1);
    EXPECT_EQ(master->findChild<QLabel*>("MultipleImageSecondsDisplay")->text(), "01");
}

// In manual mode the shooter is disabled until RecordNow starts the series. While it runs, the
// type list and the motion action are locked.
TEST_F(Series, TheShooterCtrlF12AndTheTimerTakeNumberedImages) {
    connectTestPattern();
    chooseType(2);
    master->triggerTypeClicked("manual");
    EXPECT_FALSE(master->shooter()->isEnabled());
    master->RecordNow();
    EXPECT_EQ(recordImage(), "stop");
    EXPECT_TRUE(master->shooter()->isEnabled());
    EXPECT_FALSE(master->multipleImageModeList()->isEnabled());
    EXPECT_FALSE(FindKeyed<QAction>(master->operationBar(), "motion")->isEnabled());

    master->shooter()->click();
    EXPECT_EQ(status(), "Image no. 1");
    QApplication::setActiveWindow(master.get());
    ASSERT_TRUE(master->isActiveWindow());
    // CTRL+F12 goes to the MDI area while the window is active. The image is only taken at the
    // next master timer tick.
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
    QApplication::sendEvent(master->mdiArea(), &f12);
    master->masterTimerTick();
    EXPECT_EQ(status(), "Image no. 2");
    ASSERT_NE(master->multiImage(), nullptr);
    // The image window's title is the last file written: lower-case .jpg and six digits, although
    // the panel showed door.JPG.
    EXPECT_EQ(master->multiImage()->windowTitle(), tempPath("door000002.jpg"));
    EXPECT_EQ(master->multiImage()->picture().size(), QSize(640, 480));
    master->RecordNow();
    EXPECT_EQ(recordImage(), "record");
    EXPECT_FALSE(master->shooter()->isEnabled());
    EXPECT_TRUE(master->multipleImageModeList()->isEnabled());
    EXPECT_FALSE(master->multiImage()->isVisible());

    // A restart numbers from 1 again; the timer takes an image every interval.
    master->triggerTypeClicked("timer");
    // With a 2-second interval, the first tick reports one second left and the second takes an
    // image. The count restarts at 1, so door000001.jpg is rewritten and exactly two files remain.
    master->multipleImageSecondsControl()->setValue(2);
    master->RecordNow();
    EXPECT_TRUE(master->multipleImageTimer().isActive());
    master->multipleImageTimerTick();
    EXPECT_EQ(status(), " 1 seconds to capture another frame");
    master->multipleImageTimerTick();
    EXPECT_EQ(status(), "Image no. 1");
    master->RecordNow();
    EXPECT_FALSE(master->multipleImageTimer().isActive());
    EXPECT_EQ(QDir(tempPath("")).entryList({"door*.jpg"}), (QStringList{"door000001.jpg", "door000002.jpg"}));
    for (const char* name : {"door000001.jpg", "door000002.jpg"}) EXPECT_EQ(QImage(tempPath(name)).size(), QSize(640, 480));
}

// Type 0 with index 4: four shooter clicks make a movie of four decoded frames at 5 FPS.
// captureEnded is connected before the start, and the wait is up to 10 s.
TEST_F(Series, AMovieSeriesPlaysWithItsImagesAtTheBandsRate) {
    connectTestPattern();
    chooseType(0);
    master->multipleImageFrameRate()->setCurrentIndex(4);  // 5 FPS
    bool ended = false;
    QObject::connect(master->videoScreen()->wdmX(), &CaptureControl::captureEnded, [&] { ended = true; });
    master->RecordNow();
    for (int i = 0; i < 4; ++i) master->shooter()->click();
    master->RecordNow();
    const QString movie = tempPath("door.AVI");
    ASSERT_TRUE(WaitUntil([&] { return ended; }, 10000));
    const test::MovieProbe probe = test::ProbeMovie(movie, true);
    EXPECT_EQ(probe.decodedFrames, 4);
    EXPECT_DOUBLE_EQ(probe.frameRate, 5);
}

// Type 5 sends the image to the clipboard at 640×480, and the image window is titled "Clipboard".
TEST_F(Series, TheClipboardTypeAndTheFtpButton) {
    connectTestPattern();
    chooseType(5);
    QApplication::clipboard()->clear();
    master->RecordNow();
    master->shooter()->click();
    EXPECT_EQ(master->multiImage()->windowTitle(), "Clipboard");
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(640, 480));
    master->RecordNow();

    // With "ftp" down each written file is handed on for upload under its own name.
    chooseType(4);
    tool("ftp")->setChecked(true);
    QStringList uploads;
    // Type 4 writes the same door.jpg each time, so two clicks emit two uploads of that one path,
    // with the local and remote names equal.
    QObject::connect(master.get(), &Master::uploadWanted, [&](const QString& local, const QString& remote) {
        EXPECT_EQ(local, remote);
        uploads << local;
    });
    master->RecordNow();
    master->shooter()->click();
    master->shooter()->click();
    master->RecordNow();
    EXPECT_EQ(uploads, QStringList(2, tempPath("door.jpg")));
}

// A directory made at the second numbered name makes the second write fail. The series ends, the
// shooter is disabled, and the status names that path, while the first image stays written.
TEST_F(Series, ASeriesThatCannotWriteEndsAndSaysWhy) {
    connectTestPattern();
    chooseType(1);
    ASSERT_TRUE(QDir().mkpath(tempPath("door000002.bmp")));
    master->RecordNow();
    master->shooter()->click();
    master->shooter()->click();
    EXPECT_EQ(recordImage(), "record");
    EXPECT_FALSE(master->shooter()->isEnabled());
    EXPECT_TRUE(status().startsWith("Series stopped: cannot write " + tempPath("door000002.bmp"))) << status().toStdString();
    EXPECT_FALSE(QImage(tempPath("door000001.bmp")).isNull());

    // A name with nothing before its extension is refused before the first image.
    Vars.CaptureFileName = tempPath(".bmp");
    chooseType(3);
    master->RecordNow();
    EXPECT_EQ(recordImage(), "record");
    EXPECT_TRUE(status().startsWith("Cannot start the series: ")) << status().toStdString();
}

TEST_F(Series, AnExistingMovieIsReplacedOnlyWhenTheUserSaysSo) {
    connectTestPattern();
    chooseType(0);
    QFile existing(tempPath("door.AVI"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Answering No to the single overwrite prompt, which has no icon, leaves the series unstarted
    // and the existing file in place.
    prompts->messageAnswers.push_back(PromptAnswer::No);
    master->RecordNow();
    ASSERT_EQ(prompts->messages().size(), 1);
    EXPECT_EQ(prompts->shown.back().icon, PromptIcon::None);
    EXPECT_EQ(recordImage(), "record");
    EXPECT_FALSE(master->shooter()->isEnabled());
}

// currentFrame is replaced so the test chooses each frame. The first tick stores the reference,
// and an identical frame reports " 0% Image changed". Grey to bright is a change, and bright back
// to grey is one too, giving two images.
TEST_F(Series, TheMotionTriggerTakesAnImageForEachChangeItSees) {
    connectTestPattern();
    QImage grey(320, 240, QImage::Format_BGR888);
    grey.fill(QColor(100, 100, 100));
    QImage bright = grey;
    bright.fill(QColor(160, 160, 160));
    QImage shown = grey;
    master->currentFrame = [&] { return shown; };
    chooseType(2);
    master->triggerTypeClicked("motion");
    master->RecordNow();
    ASSERT_TRUE(master->motionTimer().isActive());
    EXPECT_TRUE(Vars.MotionMultiple);

    master->motionTimerTick();  // the reference
    master->motionTimerTick();
    EXPECT_EQ(status(), " 0% Image changed");
    shown = bright;
    master->motionTimerTick();
    EXPECT_EQ(status(), "Image no. 1");
    EXPECT_TRUE(master->motionTimer().isActive()) << "a series stays armed";
    shown = grey;
    master->motionTimerTick();
    EXPECT_EQ(status(), "Image no. 2");
    master->RecordNow();
    EXPECT_FALSE(master->motionTimer().isActive());
    EXPECT_EQ(QDir(tempPath("")).entryList({"door*.jpg"}).size(), 2);

    // Armed once from the toolbar's drop-down, the first change starts the series itself.
    master->triggerTypeClicked("manual");
    // Arming from the toolbar shows "stop" at once, but the shooter stays disabled until a change
    // starts the series and stops the motion timer.
    master->multipleImageToolbarClicked("motion");
    EXPECT_EQ(recordImage(), "stop");
    master->motionTimerTick();
    EXPECT_FALSE(master->shooter()->isEnabled());
    shown = bright;
    master->motionTimerTick();
    EXPECT_TRUE(master->shooter()->isEnabled()) << "the series runs";
    EXPECT_FALSE(master->motionTimer().isActive()) << "a single use disarms";
    master->RecordNow();
}

TEST_F(Series, WithoutASourceTheMotionDetectorStopsWithAnError) {
    // A null frame makes the next tick stop the detector and report the error in the status.
    master->currentFrame = [] { return QImage(); };
    master->armMotion();
    master->motionTimerTick();
    EXPECT_FALSE(master->motionTimer().isActive());
    EXPECT_EQ(status(), "Motion Detector Error");
}

TEST_F(Series, AJoystickButtonIsTheShooterOnePressAnImage) {
    connectTestPattern();
    chooseType(2);
    master->triggerTypeClicked("joystick");
    ASSERT_TRUE(master->joystick().running()) << "read while its trigger is chosen";
    // A virtual gamepad with 0 axes, 2 buttons and 0 hats. Each press sets button 0 and polls
    // once.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 2, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    auto press = [&](bool down) {
        SDL_JoystickSetVirtualButton(pad, 0, down ? SDL_PRESSED : SDL_RELEASED);
        master->joystick().poll();
    };
    press(true);
    press(false);  // no series yet: nothing, but the release counts
    master->RecordNow();
    press(true);
    EXPECT_EQ(status(), "Image no. 1");
    // A second press without a release in between gives no image. Only a press after a release
    // counts.
    press(true);
    press(false);
    press(true);
    EXPECT_EQ(status(), "Image no. 2") << "held down gives no more";
    master->triggerTypeClicked("manual");
    EXPECT_FALSE(master->joystick().running());
    master->RecordNow();
    // The pad is closed and detached so it does not remain attached after this test.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
}

// The countdown reads a fixed time point that the test moves by hand. With 2 s set, one second in
// leaves the series off, and two seconds starts it. The QPointer goes null once the window deletes
// itself.
TEST_F(Series, TheScheduledStartStartsTheSeriesAndCloses) {
    connectTestPattern();
    chooseType(2);
    master->showAutostart();
    QPointer<Autostart> window = master->autostartWindow();
    ASSERT_NE(window, nullptr);
    auto now = std::chrono::steady_clock::now();
    window->steadyClock = [&] { return now; };
    window->findChild<QSpinBox*>("chor")->setValue(0);
    window->findChild<QSpinBox*>("cmin")->setValue(0);
    window->findChild<QSpinBox*>("csec")->setValue(2);
    window->findChild<QPushButton*>("start")->click();
    now += std::chrono::seconds(1);
    window->tcountdown_Timer();
    QApplication::processEvents();
    EXPECT_EQ(recordImage(), "record");
    now += std::chrono::seconds(1);
    window->tcountdown_Timer();
    ASSERT_TRUE(WaitUntil([&] { return recordImage() == "stop"; }, 2000));
    EXPECT_TRUE(master->shooter()->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, 2000)) << "the start closes the window";
    master->RecordNow();
}

TEST_F(Series, NetsetOpensTheInternetSettingsOnce) {
    chooseType(2);
    ASSERT_TRUE(tool("netset")->isVisible());
    ASSERT_TRUE(tool("netset")->isEnabled());
    // Triggering twice still leaves one visible NetConfig. OK copies its address into
    // Vars.FTPServer.
    tool("netset")->trigger();
    tool("netset")->trigger();
    NetConfig* settings = master->internetSettingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(master->findChildren<NetConfig*>().size(), 1);
    settings->frmFTP_Address->setText("127.0.0.1");
    settings->okButton->click();
    EXPECT_EQ(Vars.FTPServer, "127.0.0.1");
}

// Uploads to a local test FTP server whose root has a shots folder. The port is cast to short to
// fit Vars.FTPPort, and HANGUP is stored as "0" before the series. The upload window is open while
// the series runs, and the uploader's idle signal is awaited for up to 15 s.
TEST_F(Series, ItsImagesAreUploadedWhileItGoesOn) {
    const QString root = tempPath("server");
    ASSERT_TRUE(QDir().mkpath(root + "/shots"));
    test::FtpTestServer server(root, {});
    ASSERT_TRUE(server.start());
    Vars.FTPServer = "127.0.0.1";
    Vars.FTPPort = short(server.port());
    Vars.FTPUsername = "cam";
    Vars.FTPPassword = "secret";
    Vars.FTPDirectory = "shots";
    Vars.CaptureFileName = tempPath("door.jpg");
    SaveSetting(SettingsAppVC, "NET", "HANGUP", "0");
    connectTestPattern();
    chooseType(2);
    tool("ftp")->setChecked(true);
    bool idle = false;
    QObject::connect(&master->uploader(), &Uploader::idle, [&] { idle = true; });
    master->RecordNow();
    master->shooter()->click();
    master->shooter()->click();
    ASSERT_NE(master->uploadWindow(), nullptr);
    EXPECT_TRUE(master->uploadWindow()->isVisible());
    master->RecordNow();
    ASSERT_TRUE(WaitUntil([&] { return idle; }, 15000));
    // Both numbered files must arrive on the server as full 640×480 images.
    for (const char* name : {"door000001.jpg", "door000002.jpg"}) EXPECT_EQ(QImage(root + "/shots/" + name).size(), QSize(640, 480)) << name;
    // Done: the window has closed itself and the status is the series' own again.
    EXPECT_TRUE(master->uploadWindow() == nullptr || !master->uploadWindow()->isVisible());
    EXPECT_NE(status(), "Uploading Image...");
}
