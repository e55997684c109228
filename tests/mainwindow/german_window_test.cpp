// The main window with the German catalogue: the texts it builds, lists and asks with are German,
// the device names and the file patterns stay as they are.

#include "mainwindow/master.h"

#include "capture/device_toolbar.h"
#include "capture/video_settings.h"
#include "core/global_state.h"
#include "core/translate.h"
#include "ui/keyed.h"

#include "kestrova_test.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace kestrova;

namespace {

class GermanWindow : public kestrova::test::KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        // Before the window is made: its captions are set as it is built.
        ASSERT_TRUE(LoadTranslations(QLocale(QLocale::German, QLocale::Germany)));
        Vars.NewerWindows = true;
        master = std::make_unique<Master>();
        master->show();
    }
    void TearDown() override {
        Vars.ShuttingDown = true;
        master.reset();
        LoadTranslations(QLocale::c());
        KestrovaTest::TearDown();
    }

    std::unique_ptr<Master> master;
};

}  // namespace

TEST_F(GermanWindow, TheDeviceListAndTheCaptureSettingsAreGermanAroundTheDevicesOwnNames) {
    master->deviceToolbar()->BuildDeviceMenu({}, true, {"Test Pattern"});
    QStringList entries;
    for (QAction* action : master->deviceToolbar()->dropDown("device")->actions()) {
        if (!action->isSeparator()) entries << action->text();
    }
    EXPECT_EQ(entries, (QStringList{"keine Video-for-Windows-Geräte gefunden", "Test Pattern",
                                    "Videostream aufnehmen... (Windows Media Stream)", "IP-Kamera... (JPEG HTTP)",
                                    "Informationen zum Videogerät...", "Treiber trennen, um ein externes Gerät abzuziehen"}));

    VideoSettings settings(master.get());
    EXPECT_EQ(settings.windowTitle(), "Videoeinstellungen");
    EXPECT_EQ(settings.findChild<QComboBox*>("DroppedFrames")->itemText(25), "Warnen, wenn 25 % der Bilder verloren gehen");
    QStringList captions;
    for (const QLabel* label : settings.findChildren<QLabel*>()) captions << label->text();
    EXPECT_TRUE(captions.contains("Speicher & Festplatte:")) << captions.join(" | ").toStdString();
}

TEST_F(GermanWindow, MessagesFileDialogsAndTheStatusBarAreGerman) {
    master->SetCaptureMode("movie");
    prompts->fileAnswers = {tempPath("film.avi")};
    FindKeyed<QAction>(master->movieToolbar(), "filename")->trigger();
    ASSERT_EQ(prompts->shown.size(), 1u);
    // The pattern stays: it filters the dialog and gives a bare name its extension.
    EXPECT_EQ(prompts->shown[0].text, "Filmclips (*.AVI)");
    EXPECT_EQ(master->statusBarPanel("filename")->text(), "Dateiname: " + tempPath("film.avi"));

    prompts->messageAnswers.push_back(PromptAnswer::No);
    EXPECT_FALSE(master->close());
    ASSERT_EQ(prompts->shown.size(), 2u);
    EXPECT_EQ(prompts->shown[1].text, master->windowTitle() + "\r\n\r\nMöchten Sie das Programm wirklich beenden?");
}
