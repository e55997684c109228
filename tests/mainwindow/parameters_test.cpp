// Capture parameters files through the real main window: a file saved in each mode loads back to
// the same controls and saves again to the same lines; files that are not parameters files; the
// device's file.

#include "mainwindow/master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "persistence/capture_parameters.h"
#include "platform/capture_window.h"
#include "ui/keyed.h"

#include "kestrova_test.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

#include <memory>

using namespace kestrova;

namespace {

// Each test gets Vars pointing at the test home folder and a capture file name in the temp folder.
// The Master is built only after those globals are set.
class Parameters : public test::KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        Vars.AppFolder = homeFolder();
        Vars.CaptureFileName = tempPath("door.avi");
        master = std::make_unique<Master>();
    }
    void TearDown() override {
        // The Master is destroyed before the base fixture's own teardown runs.
        master.reset();
        KestrovaTest::TearDown();
    }
    // The lines that are the set-up's (the date, version and device lines are the moment's).
    static QStringList setUp(const QString& path) {
        QFile file(path);
        // EXPECT rather than ASSERT: if the file cannot be opened, readAll gives an empty array.
        // Splitting that yields one empty line, so the later comparison fails instead of the test
        // stopping here.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QStringList lines;
        // Lines are split on CRLF only. A file with other endings comes back as a single element,
        // and none of its moment-specific lines would be filtered out.
        for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n")) {
            if (!line.startsWith("; Created") && !line.contains(" Version ") && !line.startsWith("Device Description")) lines << line;
        }
        return lines;
    }
    // Looks up an action on the given toolbar by its key string, such as "audio", through
    // FindKeyed.
    QAction* tool(QToolBar* bar, const char* key) const { return FindKeyed<QAction>(bar, key); }

    std::unique_ptr<Master> master;
};

}  // namespace

// Each mode goes through save, wipe globals, load into a new Master that starts in image mode,
// then save again. The two files must agree after setUp filtering. Starting in image mode means a
// mode that failed to load shows up in the CaptureMode check (except for image itself).
TEST_F(Parameters, EachModeLoadsBackToTheSameControlsAndLines) {
    // Each lambda moves that mode's controls and globals away from their defaults. The empty
    // lambdas check that the defaults alone round-trip.
    const std::vector<std::pair<const char*, std::function<void(Master&)>>> modes = {
        {"movie",
         [](Master& m) {
             m.AudioOnOff(true);
             m.audioChannels()->setCurrentIndex(1);
             m.audioRate()->setCurrentIndex(3);
             m.movieFrameRateControl()->setValue(25);
             m.movieDisableLimit()->setChecked(true);
             m.movieHoursControl()->setValue(1);
             // These are globals, not controls, so the file has to carry Vars fields as well as
             // panel settings.
             Vars.AVIInfo[1] = "Ann";
             Vars.DisableWriteCache = true;
         }},
        {"image", [](Master&) {}},
        {"multiple",
         [](Master& m) {
             m.multipleImageModeList()->setCurrentIndex(2);
             // Both the list index and the click handler are set. Type 2 leads to the door.JPG
             // name checked at the end.
             m.multipleImageModeClicked(2);
             // Index 11 is expected to read back as " 12 FPS", leading space included.
             m.multipleImageFrameRate()->setCurrentIndex(11);
             m.triggerTypeClicked("timer");
             m.multipleImageHoursControl()->setValue(1);
             m.multipleImageMinutesControl()->setValue(1);
             // With one minute set, a zero seconds value is kept. The interval is not zero as a
             // whole, so it reads back as 0.
             m.multipleImageSecondsControl()->setValue(0);
             Vars.FTPServer = "ftp.example.org";
             Vars.FTPPort = 2121;
         }},
        {"avibuilder", [](Master&) {}},
        {"webshare", [](Master&) {}},
    };
    for (const auto& [mode, set] : modes) {
        SCOPED_TRACE(mode);
        // A fresh Master per mode keeps controls from leaking between modes. Vars at this point
        // are whatever the previous mode's file loaded.
        master = std::make_unique<Master>();
        master->SetCaptureMode(mode);
        set(*master);
        const QString first = tempPath(QString("first-%1.vcp").arg(mode));
        master->SaveCaptureParameters(first);

        // Globals go back to defaults so every checked value must come from the file.
        // CaptureFileName is not restored, so the final door.JPG check proves the name was read
        // from the file.
        Vars = GlobalState{};
        Vars.AppFolder = homeFolder();
        master = std::make_unique<Master>();
        master->SetCaptureMode("image");
        // A failed ASSERT here returns from the whole test, so the remaining modes are not run.
        ASSERT_TRUE(master->LoadCaptureParameters(first));
        const QString second = tempPath(QString("second-%1.vcp").arg(mode));
        EXPECT_EQ(Vars.CaptureMode, mode);
        master->SaveCaptureParameters(second);
        // Compared as joined text so a mismatch prints both files in full.
        EXPECT_EQ(setUp(second).join('\n').toStdString(), setUp(first).join('\n').toStdString());
        // Only the multiple mode is checked control by control. The other modes rely on the line
        // comparison.
        if (QLatin1String(mode) != QLatin1String("multiple")) continue;
        EXPECT_EQ(master->chosenTrigger(), "timer");
        EXPECT_EQ(master->multipleImageHoursControl()->value(), 1);
        EXPECT_EQ(master->multipleImageMinutesControl()->value(), 1);
        EXPECT_EQ(master->multipleImageSecondsControl()->value(), 0);
        EXPECT_EQ(master->multipleImageModeList()->currentIndex(), 2);
        EXPECT_EQ(master->multipleImageFrameRate()->currentText(), " 12 FPS");
        EXPECT_EQ(Vars.FTPPort, 2121);
        EXPECT_EQ(Vars.CaptureFileName, tempPath("door.JPG"));
    }
}

// A hand-written file checks each key's effect. The comma must survive in the file name. Duration
// 36000 seconds is 10 h 0 min 0 s. Preview Rate 1 maps to index 0, and Audio Channels 2 maps to
// index 1.
TEST_F(Parameters, AMovieFileSetsTheMoviePanel) {
    const QString path = tempPath("movie.vcp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Filename=/shots/a,b.avi\r\nPreview Rate= 1\r\nCapture=Movie\r\nAudio=yes\r\nAudio Channels= 2\r\n"
               "Frame Rate= 29.97\r\nLimit=No\r\nDuration(Seconds)= 36000\r\nWrite Cache=No\r\nCopyright=(c) 2026\r\n");
    file.close();
    ASSERT_TRUE(master->LoadCaptureParameters(path));
    EXPECT_EQ(Vars.CaptureFileName, "/shots/a,b.avi");
    EXPECT_EQ(master->statusBarPanel("filename")->text(), "Filename: /shots/a,b.avi");
    EXPECT_EQ(master->previewRate()->currentIndex(), 0);
    EXPECT_TRUE(tool(master->movieToolbar(), "audio")->isChecked());
    EXPECT_EQ(master->audioChannels()->currentIndex(), 1);
    EXPECT_EQ(master->movieFrameRateDisplay()->text(), " 29.97");
    // "Limit=No" ends up as the disable-limit box checked, and "Write Cache=No" sets
    // DisableWriteCache.
    EXPECT_TRUE(master->movieDisableLimit()->isChecked());
    EXPECT_EQ(master->movieHoursControl()->value(), 10);
    EXPECT_EQ(master->movieMinutesControl()->value(), 0);
    EXPECT_EQ(master->movieSecondsControl()->value(), 0);
    EXPECT_TRUE(Vars.DisableWriteCache);
    EXPECT_EQ(Vars.AVIInfo[0], "(c) 2026");
}

TEST_F(Parameters, AFileThatIsNoParametersFileChangesNothing) {
    master->SetCaptureMode("image");
    const QString name = Vars.CaptureFileName;
    const QString path = tempPath("photo.vcp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
    file.close();
    // Loading reports failure and leaves the mode and the capture file name as they were before
    // the call.
    EXPECT_FALSE(master->LoadCaptureParameters(path));
    EXPECT_EQ(Vars.CaptureMode, "image");
    EXPECT_EQ(Vars.CaptureFileName, name);
    // Only the start of the status is fixed, since the message may continue after the path.
    EXPECT_TRUE(master->statusString()->text().startsWith("Not a capture parameters file: " + path)) << master->statusString()->text().toStdString();
}

TEST_F(Parameters, TheDeviceKeepsItsOwnFileWithoutTheAdvancedSettings) {
    master->SetCaptureMode("webshare");
    // Nothing connected: nothing to keep.
    master->videoScreen()->ConnectVideoCaptureDevice(capDriverCount() - 1, "vfw", "Test Pattern(VFW)");
    EXPECT_FALSE(QFileInfo::exists(Master::deviceParametersPath()));
    EXPECT_EQ(Vars.CaptureMode, "webshare");
    // Disconnecting is what writes the device file. It holds the mode as "Capture=Web Share" but
    // no advanced-settings section.
    master->videoScreen()->Disconnect();
    const QStringList kept = setUp(Master::deviceParametersPath());
    EXPECT_FALSE(kept.contains("; Advanced Settings"));
    EXPECT_TRUE(kept.contains("Capture=Web Share"));
    // Connecting again gives the driver its file; the web share mode stays.
    master->videoScreen()->ConnectVideoCaptureDevice(capDriverCount() - 1, "vfw", "Test Pattern(VFW)");
    EXPECT_EQ(Vars.CaptureMode, "webshare");

    master->SetCaptureMode("movie");
    // The value is set to 33 before the save and 44 before the load. It stays 44 because the
    // device file neither writes nor restores it.
    Vars.DropErrorPercent = 33;
    master->videoScreen()->Disconnect();
    EXPECT_TRUE(setUp(Master::deviceParametersPath()).contains("Capture=Movie"));
    Vars.DropErrorPercent = 44;
    master->LoadCaptureParameters(Master::deviceParametersPath());
    EXPECT_EQ(Vars.DropErrorPercent, 44) << "the device's file keeps the advanced settings as they are";
}
