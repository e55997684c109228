// The movie, image-settings and audio panels through the real main window.

#include "mainwindow/master.h"

#include "capture/audio_format.h"
#include "capture/device_toolbar.h"
#include "capture/video_screen.h"
#include "controller/output_names.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "imaging/image_window.h"
#include "imaging/insertion.h"
#include "imaging/insertion_editor.h"
#include "imaging/insertion_window.h"
#include "ui/keyed.h"

#include "kestrova_test.h"
#include "media_test_support.h"
#include "movie_probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace kestrova;
using kestrova::test::KestrovaTest;
using kestrova::test::WaitUntil;

namespace {

// Fixture for the panel tests: each test gets a new main window, shown and switched to movie mode,
// with the capture file in the temp folder and the image counter reset, so tests that need image
// mode switch it themselves.
class Panels : public KestrovaTest {
protected:
    // The globals are set before the window is made, so whatever it reads from them while it is
    // built already holds this test's capture file, counter offset 0 and mask "#000000", not what
    // an earlier test left.
    void SetUp() override {
        KestrovaTest::SetUp();
        Vars.AppFolder = homeFolder();
        Vars.CaptureFileName = tempPath("capture.avi");
        Vars.ImageCounterOffset = 0;
        Vars.ImageCounterMask = "#000000";
        master = std::make_unique<Master>();
        master->show();
        master->SetCaptureMode("movie");
    }
    // The window goes before the base teardown, which is the reverse of the order SetUp made them
    // in.
    void TearDown() override {
        master.reset();
        KestrovaTest::TearDown();
    }

    // Connects the last listed video device as "Test Pattern" with the given kind; the slot is
    // hooked up first so an initialized signal sent during the connect is not missed.
    void connect(const char* kind) {
        bool done = false;
        QObject::connect(master->videoScreen(), &VideoScreen::initialized, [&] { done = true; });
        CaptureControl& control = *master->videoScreen()->wdmX();
        master->videoScreen()->ConnectVideoCaptureDevice(control.VideoDeviceCount() - 1, kind, "Test Pattern");
        // Only a "wdm" connection is waited on; any other kind returns at once without waiting for
        // the device or a picture.
        if (QLatin1String(kind) != QLatin1String("wdm")) return;
        // Up to 5 s for the screen to report itself initialized, then up to 3 s for a first frame,
        // so tests that grab a still have a picture; a failed ASSERT here only leaves this helper,
        // not the test.
        ASSERT_TRUE(WaitUntil([&] { return done; }, 5000));
        ASSERT_TRUE(WaitUntil([&] { return !control.CurrentPicture().isNull(); }, 3000));
    }

    // Finds a toolbar action by its key rather than by its caption, so it also works when the
    // caption differs.
    QAction* button(QToolBar* bar, const char* key) const { return FindKeyed<QAction>(bar, key); }
    // The name must match a QLabel child of the window.
    QString label(const char* name) const { return master->findChild<QLabel*>(name)->text(); }
    // Checked state of the four sample-rate menu items, in menu order, to compare with the rate
    // list's current entry.
    std::vector<bool> rateMarks() const {
        std::vector<bool> marks;
        for (int i = 0; i < 4; ++i) marks.push_back(master->sampleRateItem(i)->isChecked());
        return marks;
    }

    std::unique_ptr<Master> master;
};

}  // namespace

TEST_F(Panels, TheTimeLimitIsAtLeastOneSecondAndNoLimitDisablesIt) {
    QSpinBox* hours = master->movieHoursControl();
    QSpinBox* minutes = master->movieMinutesControl();
    QSpinBox* seconds = master->movieSecondsControl();
    // 2:00:00 is shown with two digits per field, "02" and "00".
    hours->setValue(2);
    minutes->setValue(0);
    seconds->setValue(0);
    EXPECT_EQ(label("MovieHoursDisplay"), "02");
    EXPECT_EQ(label("MovieMinutesDisplay"), "00");
    // Zeroing the hours would leave 0:00:00, so the seconds are raised to 1: a limit is never
    // shorter than one second.
    hours->setValue(0);
    EXPECT_EQ(seconds->value(), 1) << "0:00:00 becomes 0:00:01";
    EXPECT_EQ(label("MovieSecondsDisplay"), "01");
    // Setting 0 seconds again is refused the same way while hours and minutes are 0.
    seconds->setValue(0);
    EXPECT_EQ(seconds->value(), 1);
    minutes->setValue(59);
    EXPECT_EQ(label("MovieMinutesDisplay"), "59");

    // The three spin boxes and their three two-digit labels, which the no-limit box enables and
    // disables together.
    const std::vector<QWidget*> limit = {hours, minutes, seconds, master->findChild<QLabel*>("MovieHoursDisplay"),
                                         master->findChild<QLabel*>("MovieMinutesDisplay"),
                                         master->findChild<QLabel*>("MovieSecondsDisplay")};
    master->movieDisableLimit()->click();
    for (QWidget* control : limit) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    master->movieDisableLimit()->click();
    for (QWidget* control : limit) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // Left checked here, the no-limit box is cleared again by entering movie mode.
    master->movieDisableLimit()->click();
    master->SetCaptureMode("movie");
    EXPECT_FALSE(master->movieDisableLimit()->isChecked());
}

TEST_F(Panels, TheFrameRateLabelGives2997WithTheControlAt29) {
    // The mode switch set the control to the preview rate it already had: the rate holds all the same.
    EXPECT_EQ(Vars.MovieFrameRate.toDouble(), double(master->movieFrameRateControl()->value()));
    // The display is SignColumn of the control value plus " fps"; at 15 that gives " 15 fps", so
    // SignColumn(15.0) is " 15".
    EXPECT_EQ(master->movieFrameRateDisplay()->text(), SignColumn(double(master->movieFrameRateControl()->value())) + " fps");
    master->movieFrameRateControl()->setValue(15);
    EXPECT_EQ(master->movieFrameRateDisplay()->text(), " 15 fps");
    EXPECT_EQ(Vars.MovieFrameRate.toDouble(), 15.0);
    // A left press on the rate label selects the NTSC rate: the control shows 29 while the stored
    // rate is 29.97, and the label drops " fps".
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(master->movieFrameRateDisplay(), &press);
    EXPECT_EQ(master->movieFrameRateControl()->value(), 29);
    EXPECT_EQ(Vars.MovieFrameRate.toDouble(), 29.97);
    EXPECT_EQ(master->movieFrameRateDisplay()->text(), " 29.97");
    // The control tops out at 40.
    EXPECT_EQ(master->movieFrameRateControl()->maximum(), 40);
}

// With a vfw source a new movie rate leaves the preview list at entry 9; with a wdm source a rate
// of 12 moves it to entry 11.
TEST_F(Panels, AWdmDevicePreviewsAtTheMovieRateAndOtherSourcesDoNot) {
    master->previewRate()->setCurrentIndex(9);
    connect("vfw");
    master->movieFrameRateControl()->setValue(25);
    EXPECT_EQ(master->previewRate()->currentIndex(), 9);
    connect("wdm");
    master->movieFrameRateControl()->setValue(12);
    EXPECT_EQ(master->previewRate()->currentIndex(), 11);
}

// Records one second at the rate picked by the label press (10, then 29.97) and checks the file on
// disk.
TEST_F(Panels, AMovieIsRecordedAtThePanelsFrameRate) {
    connect("wdm");
    master->movieFrameRateControl()->setValue(10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(master->movieFrameRateDisplay(), &press);
    master->movieHoursControl()->setValue(0);
    master->movieMinutesControl()->setValue(0);
    master->movieSecondsControl()->setValue(1);
    // Free space is stubbed at 5 GB so the space check does not depend on the test machine's disk.
    master->freeSpace = [](const QString&) { return 5.0e9; };
    // Turns audio on and picks the last audio device, "Test Tone", so the file gets a sound track.
    button(master->movieToolbar(), "audio")->trigger();
    master->audioDevice()->setCurrentIndex(master->audioDevice()->count() - 1);  // Test Tone
    master->movieToolbarClicked("record");
    // While recording, the record button shows the "stop" image; it returns to "record" when the
    // one-second limit ends the capture.
    EXPECT_EQ(ImageKey(master->recordButton()), "stop");
    ASSERT_TRUE(WaitUntil([&] { return master->videoScreen()->wdmX()->Capturing(); }, 3000));
    ASSERT_TRUE(WaitUntil([&] { return ImageKey(master->recordButton()) == "record"; }, 5000)) << "ended by the limit";
    const kestrova::test::MovieProbe movie = kestrova::test::ProbeMovie(Vars.CaptureFileName);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    // The file's rate is 29.97 within 0.001, not the 10 the control held before the label press.
    EXPECT_NEAR(movie.frameRate, 29.97, 0.001);
    EXPECT_TRUE(movie.audio);

    // The toolbar's record key stops a running movie through StopMovieRecord.
    master->movieDisableLimit()->setChecked(true);
    // The earlier movie is still in the capture file, so the record prompt asks to replace it and
    // is answered Yes.
    prompts->messageAnswers.push_back(PromptAnswer::Yes);  // the movie of before is replaced
    master->movieToolbarClicked("record");
    ASSERT_TRUE(WaitUntil([&] { return master->videoScreen()->wdmX()->Capturing(); }, 3000));
    // With no limit, the capture runs until the second click, and it has stopped by the time the
    // click returns.
    master->movieToolbarClicked("record");
    EXPECT_FALSE(master->videoScreen()->wdmX()->Capturing());
    EXPECT_EQ(ImageKey(master->recordButton()), "record");
}

TEST_F(Panels, TheMovieFileIsChosenOnlyInMovieMode) {
    // The first dialog gets the path, the second an empty answer, which counts as cancelling.
    prompts->fileAnswers = {tempPath("chosen.avi"), ""};
    button(master->movieToolbar(), "filename")->trigger();
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].kind, "saveFile");
    EXPECT_EQ(prompts->shown[0].title, "Set Movie Clip filename...");
    EXPECT_EQ(prompts->shown[0].text, "Movie Clips (*.AVI)");
    EXPECT_EQ(Vars.CaptureFileName, tempPath("chosen.avi"));
    EXPECT_EQ(master->statusBarPanel("filename")->text(), "Filename: " + tempPath("chosen.avi"));
    button(master->movieToolbar(), "filename")->trigger();
    // A cancelled dialog keeps the file name chosen before.
    EXPECT_EQ(Vars.CaptureFileName, tempPath("chosen.avi")) << "cancelled";

    master->SetCaptureMode("image");
    button(master->movieToolbar(), "filename")->trigger();
    // Still two prompts, the chosen path and the cancel: in image mode the movie file action shows
    // no dialog and the status bar keeps the movie name.
    EXPECT_EQ(prompts->shown.size(), 2u);
    EXPECT_EQ(master->statusBarPanel("filename")->text(), "Filename: " + tempPath("chosen.avi"));
}

TEST_F(Panels, AudioOffDisablesEveryListAndTheMenuFollowsTheLists) {
    // The format entries count before a control source is connected.
    master->sampleRateItem(0)->trigger();
    master->sampleRateItem(2)->trigger();
    EXPECT_EQ(master->audioRate()->currentText(), "22050 Hz");
    EXPECT_EQ(rateMarks(), (std::vector<bool>{false, false, true, false}));
    // Picking rate entry 3 on the list moves the menu mark to item 3: menu and list follow each
    // other both ways.
    master->audioRate()->setCurrentIndex(3);
    EXPECT_EQ(rateMarks(), (std::vector<bool>{false, false, false, true}));

    // Menu items 3 and 4 match the channel list's entries 0 and 1, and items 6 and 7 the bit
    // list's entries 0 and 1.
    master->audioMenuItem(3)->trigger();
    EXPECT_EQ(master->audioChannels()->currentIndex(), 0);
    EXPECT_TRUE(master->audioMenuItem(3)->isChecked());
    EXPECT_FALSE(master->audioMenuItem(4)->isChecked());
    master->audioBits()->setCurrentIndex(0);
    EXPECT_TRUE(master->audioMenuItem(6)->isChecked());
    EXPECT_FALSE(master->audioMenuItem(7)->isChecked());
    master->audioMenuItem(7)->trigger();
    EXPECT_EQ(master->audioBits()->currentIndex(), 1);


    // With a control source connected the rate list and menu item 9 are disabled while the device
    // list stays usable, and the device list ends with "Test Tone" with a single input.
    connect("wdm");
    const std::vector<QComboBox*> lists = {master->audioBits(),   master->audioChannels(), master->audioRate(),
                                           master->audioDevice(), master->audioInput(),    master->audioLevel()};
    // A control source: device, input and level count, the format lists and menu entries do not.
    EXPECT_FALSE(master->audioRate()->isEnabled());
    EXPECT_TRUE(master->audioDevice()->isEnabled());
    EXPECT_FALSE(master->audioMenuItem(9)->isEnabled());
    ASSERT_GT(master->audioDevice()->count(), 0);
    EXPECT_EQ(master->audioDevice()->itemText(master->audioDevice()->count() - 1), "Test Tone");
    EXPECT_EQ(master->audioInput()->count(), 1);

    // The toolbar audio button and menu items 0 and 1 form an off/on pair: turning audio on
    // enables all six lists, and item 0 turns it off and disables them.
    button(master->movieToolbar(), "audio")->trigger();
    EXPECT_TRUE(master->audioMenuItem(1)->isChecked());
    EXPECT_FALSE(master->audioMenuItem(0)->isChecked());
    for (QComboBox* list : lists) EXPECT_TRUE(list->isEnabled()) << list->objectName().toStdString();
    master->audioMenuItem(0)->trigger();
    EXPECT_FALSE(button(master->movieToolbar(), "audio")->isChecked());
    EXPECT_TRUE(master->audioMenuItem(0)->isChecked());
    for (QComboBox* list : lists) EXPECT_FALSE(list->isEnabled()) << list->objectName().toStdString();

    // With audio off, the lists still reach the control: level entry 41 makes the control report
    // 42, and choosing the tone device sets its device index and input and keeps level 41.
    CaptureControl& control = *master->videoScreen()->wdmX();
    master->audioLevel()->setCurrentIndex(41);
    EXPECT_EQ(control.RecordingLevel(-1), 42);
    const int tone = master->audioDevice()->count() - 1;
    master->audioDevice()->setCurrentIndex(tone);
    EXPECT_EQ(control.AudioDeviceIndex(), tone);
    EXPECT_EQ(master->audioInput()->currentText(), "Test Tone");
    EXPECT_EQ(master->audioLevel()->currentIndex(), 41);

    // Item 15 toggles the control's audio preview on and off.
    master->audioMenuItem(15)->trigger();
    EXPECT_TRUE(control.AudioPreview());
    master->audioMenuItem(15)->trigger();
    EXPECT_FALSE(control.AudioPreview());
}

// PATH is pointed at an empty temp folder, so the mixer items are disabled when the menu opens;
// once an executable "pavucontrol" is in that folder, reopening the menu enables items 11 and 13.
TEST_F(Panels, TheMixerItemsNeedAMixerOnThePath) {
    const QByteArray path = qgetenv("PATH");
    const QString folder = tempPath("bin");
    QDir().mkpath(folder);
    qputenv("PATH", folder.toLocal8Bit());
    QMenu* menu = master->findChild<QMenu*>("AudioMenu");
    emit menu->aboutToShow();
    EXPECT_FALSE(master->audioMenuItem(11)->isEnabled());
    EXPECT_FALSE(master->audioMenuItem(13)->isEnabled());
    QFile mixer(folder + "/pavucontrol");
    ASSERT_TRUE(mixer.open(QIODevice::WriteOnly));
    mixer.write("#!/bin/sh\n");
    mixer.close();
    mixer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    emit menu->aboutToShow();
    EXPECT_TRUE(master->audioMenuItem(11)->isEnabled());
    EXPECT_TRUE(master->audioMenuItem(13)->isEnabled());
    // PATH is restored so later tests find their tools again.
    qputenv("PATH", path);
}

TEST_F(Panels, TheCounterDialogSetsMaskAndOffset) {
    // The "filenames" action on image settings page 1 is the counter, disabled until multiple
    // image mode 2 is chosen.
    QAction* counter = button(master->imageSettings(1), "filenames");
    EXPECT_EQ(counter->text(), "Counter");
    // The counter numbers files: a movie series has none.
    EXPECT_FALSE(counter->isEnabled());
    master->multipleImageModeClicked(2);
    ASSERT_TRUE(counter->isEnabled());
    // The first prompt gets "0000010"; the second answer is empty, so a further input prompt
    // counts as cancelled.
    prompts->inputAnswers = {QString("0000010"), std::nullopt};
    counter->trigger();
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].kind, "input");
    EXPECT_EQ(prompts->shown[0].text, ImageCounterPrompt());
    EXPECT_EQ(prompts->shown[0].title, master->windowTitle());
    // The seven-character answer makes a mask of "#" plus seven zeros and an offset of 10, so the
    // next file name gets 11 padded to seven digits.
    EXPECT_EQ(Vars.ImageCounterMask, "#0000000");
    EXPECT_EQ(Vars.ImageCounterOffset, 10);
    EXPECT_EQ(MultipleImageFileName("/c/kestrova.jpg", 2, 1, Vars.ImageCounterOffset, Vars.ImageCounterMask),
              "/c/kestrova0000011.jpg");

    // Page 0's filenames action sets mask "#" and offset 0, giving the bare "1".
    button(master->imageSettings(0), "filenames")->trigger();
    EXPECT_EQ(Vars.ImageCounterMask, "#");
    EXPECT_EQ(Vars.ImageCounterOffset, 0);
    EXPECT_EQ(MultipleImageFileName("/c/kestrova.jpg", 2, 1, Vars.ImageCounterOffset, Vars.ImageCounterMask), "/c/kestrova1.jpg");
}

TEST_F(Panels, PutOnClipboardLeavesThePictureOnTheClipboardAndInAnEditor) {
    connect("wdm");
    QGuiApplication::clipboard()->clear();
    // AVIInfo entry 9 turns the shutter sound on; the grab must still end within 3.5 s.
    Vars.AVIInfo[9] = "1";  // the shutter sound; skipped where no sound can be played
    QElapsedTimer took;
    took.start();
    master->SaveImage(true);
    EXPECT_LT(took.elapsed(), 3500);
    // The clipboard grab opens exactly one editor, titled "Image On Clipboard", holding the full
    // 640×480 frame.
    const QList<Image*> editors = master->findChildren<Image*>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->windowTitle(), "Image On Clipboard");
    EXPECT_TRUE(editors[0]->isVisible());
    EXPECT_EQ(editors[0]->picture().size(), QSize(640, 480));
    const QImage clipboard = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clipboard.size(), QSize(640, 480));
    // Compared after converting both to RGB32, so a different pixel format on the clipboard does
    // not fail an image whose pixels match.
    EXPECT_EQ(clipboard.convertToFormat(QImage::Format_RGB32), editors[0]->picture().convertToFormat(QImage::Format_RGB32));
    // No temporary file is left in the application folder.
    EXPECT_FALSE(QFile::exists(Vars.AppFolder + "qorbtmp.tmp"));

    Vars.AVIInfo[9] = "0";
    // With the sound off, the snapshot button opens a second editor, "Untitled", listed after the
    // clipboard one.
    master->deviceToolbar()->button("snapshot")->click();
    QStringList captions;
    for (Image* editor : master->findChildren<Image*>()) captions << editor->windowTitle();
    EXPECT_EQ(captions, (QStringList{"Image On Clipboard", "Untitled"}));
}

TEST_F(Panels, InsertOpensTheEditorOverAStillAndStampsImageModeStills) {
    connect("wdm");
    // The "temp" variable points at an empty folder made here, so the check below can see that the
    // still behind the editor was deleted.
    qputenv("temp", tempPath("temp").toLocal8Bit());
    QDir().mkpath(tempPath("temp"));
    const QString file = Vars.AppFolder + "default.iif";
    // One boxed text item at 100,100 is written to default.iif in the application folder, the file
    // the insert action loads.
    InsertionText text;
    text.x = 100;
    text.y = 100;
    text.box = true;
    text.text = "STAMP";
    ASSERT_TRUE(WriteInsertionFile(file, {text}));

    master->SetCaptureMode("image");
    master->RecordNow();
    const QImage plain = master->imageEditor()->picture();

    // Opening the editor gives a window as wide as the video screen and as tall as it plus the
    // toolbar, loads the one item and records the file name; insert key 0 reads as down and key 1
    // as up.
    button(master->imageSettings(0), "insert")->trigger();
    Insertion* insertion = master->insertionWindow();
    ASSERT_NE(insertion, nullptr);
    EXPECT_TRUE(insertion->isVisible());
    EXPECT_EQ(insertion->width(), master->videoScreen()->width());
    EXPECT_EQ(insertion->height(), master->videoScreen()->height() + insertion->toolbar()->sizeHint().height());
    EXPECT_EQ(insertion->editor()->items().size(), 1u);
    EXPECT_EQ(Vars.InsertionFileName, file);
    EXPECT_TRUE(QDir(tempPath("temp")).isEmpty()) << "the still behind the editor is gone";
    EXPECT_TRUE(master->insertDown(0));
    EXPECT_FALSE(master->insertDown(1));

    // With the editor open, an image-mode still carries the stamp, and its reset picture is the
    // stamped one too.
    master->RecordNow();
    EXPECT_NE(master->imageEditor()->picture(), plain) << "the still carries the stamp";
    EXPECT_EQ(master->imageEditor()->resetPicture(), master->imageEditor()->picture());

    // The file is deleted first, so its return shows that closing the editor saved it.
    QFile::remove(file);
    button(master->imageSettings(0), "insert")->trigger();
    EXPECT_FALSE(insertion->isVisible());
    EXPECT_TRUE(QFile::exists(file)) << "released, the editor saves";
    qunsetenv("temp");
}

TEST_F(Panels, RecordReadsThePanelAndTheCaptureWindowFormatComesFromTheLists) {
    // Item 7 picks bit entry 1, item 4 channel entry 1 and rate item 3 44100 Hz; with audio on, 12
    // fps and no limit, the panel reads 1:02:03 as 3723 s (3600 + 120 + 3).
    master->audioMenuItem(7)->trigger();
    master->audioMenuItem(4)->trigger();
    master->sampleRateItem(3)->trigger();
    master->AudioOnOff(true);
    master->movieFrameRateControl()->setValue(12);
    master->movieDisableLimit()->setChecked(true);
    master->movieHoursControl()->setValue(1);
    master->movieMinutesControl()->setValue(2);
    master->movieSecondsControl()->setValue(3);
    const MovieSettings movie = master->movieSettings();
    EXPECT_TRUE(movie.audio);
    EXPECT_TRUE(movie.noLimit);
    EXPECT_EQ(movie.hours * 3600 + movie.minutes * 60 + movie.seconds, 3723);
    EXPECT_EQ(movie.frameRate, 12.0);
    // From the list positions: 16 bit stereo is 2 bytes × 2 channels = 4 bytes a block, and 4 ×
    // 44100 = 176400 bytes a second.
    WAVEFORMATEX format;
    ApplyAudioFormat(movie.audioBitsPos, movie.audioChannelsPos, movie.audioRatePos, format);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);

    // A driver's format shown on the lists; a rate they do not hold leaves the rate list alone.
    WAVEFORMATEX driver;
    // An 8-bit mono format at 48000 Hz: bits and channels are shown, 48000 is not on the rate list
    // so it stays at 44100 Hz, and menu items 6 and 3 follow the lists.
    driver.wBitsPerSample = 8;
    driver.nChannels = 1;
    driver.nSamplesPerSec = 48000;
    master->ShowAudioFormat(driver);
    EXPECT_EQ(master->audioBits()->currentText(), "8 bit");
    EXPECT_EQ(master->audioChannels()->currentText(), "Mono");
    EXPECT_EQ(master->audioRate()->currentText(), "44100 Hz");
    EXPECT_TRUE(master->audioMenuItem(6)->isChecked());
    EXPECT_TRUE(master->audioMenuItem(3)->isChecked());
}
