/*
 * Tests the Preferences dialog through its named child controls. LoadValues fills the controls
 * from stored settings and from Vars. OK writes the compression, sensitivity, overwrite-question
 * and hang-up values to settings, and puts the compression and sensitivity and the three check-box
 * flags into Vars. Cancel changes neither settings nor Vars. Some tests call ReadStartPreferences
 * first to act as a first run. The captions test never calls LoadValues, so it sees the dialog
 * exactly as constructed.
 */
#include "mainwindow/preferences.h"

#include "core/global_state.h"
#include "core/settings.h"
#include "core/startup.h"
#include "detectors/motion_detector.h"

#include "kestrova_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace kestrova;
using kestrova::test::KestrovaTest;

namespace {

class PreferencesWindow : public KestrovaTest {
protected:
    // Finds a child by object name. A missing control is reported with its name and comes back as
    // null.
    template <typename T>
    T* control(const char* name) {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Reads a VC setting. "absent" is the default, so a key that was never written is told apart
    // from any stored value.
    QString stored(const char* section, const char* key) { return GetSetting(SettingsAppVC, section, key, "absent"); }

    // The dialog is a fixture member, so it is built when gtest constructs the fixture, before
    // SetUp runs.
    Preferences window;
};

}  // namespace

// On a first run with no stored compression, the slider shows 90 while Vars keeps 100. The dialog
// and the program start from different defaults.
TEST_F(PreferencesWindow, FirstRunShowsJpeg90WhileTheProgramUses100) {
    ReadStartPreferences();
    window.LoadValues();
    EXPECT_EQ(Vars.JpegQuality, 100);
    EXPECT_EQ(control<QSlider>("JpegCompression")->value(), 90);
    EXPECT_EQ(control<QSlider>("Motion")->value(), 5);
    EXPECT_TRUE(control<QCheckBox>("OverwriteQuestion")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("HangUp")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("ESounds")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("PopUpViewer")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("Autoplay")->isChecked());
}

// After OK the dialog hides itself. The three check boxes go to AVIInfo slots 7 to 9 as "1" or
// "0". Compression and sensitivity go to both Vars and settings, and overwrite question and
// hang-up are stored as "0".
TEST_F(PreferencesWindow, OkStoresFiveSettingsAndSetsTheFlagsInMemory) {
    ReadStartPreferences();
    window.LoadValues();
    window.show();
    control<QCheckBox>("PopUpViewer")->setChecked(true);
    control<QCheckBox>("Autoplay")->setChecked(true);
    control<QCheckBox>("ESounds")->setChecked(false);
    control<QSlider>("JpegCompression")->setValue(55);
    control<QSlider>("Motion")->setValue(12);
    control<QCheckBox>("OverwriteQuestion")->setChecked(false);
    control<QCheckBox>("HangUp")->setChecked(false);
    control<QPushButton>("ok")->click();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Vars.AVIInfo[7], QStringLiteral("1"));
    EXPECT_EQ(Vars.AVIInfo[8], QStringLiteral("1"));
    EXPECT_EQ(Vars.AVIInfo[9], QStringLiteral("0"));
    EXPECT_EQ(Vars.JpegQuality, 55);
    EXPECT_EQ(Vars.MotionTolerance, 12);
    EXPECT_EQ(stored("JPEG", "Compression"), QStringLiteral("55"));
    EXPECT_EQ(stored("MD", "SENSE"), QStringLiteral("12"));
    EXPECT_EQ(stored("MD", "OQ"), QStringLiteral("0"));
    EXPECT_EQ(stored("NET", "HANGUP"), QStringLiteral("0"));
    // The flags wait for the main window to close.
    EXPECT_EQ(stored("VC", "PUMV"), QStringLiteral("absent"));

    // A second dialog reads the flags back from Vars, since they are not stored yet, and the rest
    // from settings. All seven values must match what was set.
    Preferences reopened;
    reopened.LoadValues();
    const PreferenceValues expected{true, true, false, 55, 12, 0, 0};
    EXPECT_EQ(reopened.values(), expected);
}

TEST_F(PreferencesWindow, CancelStoresNothingAndKeepsTheFlags) {
    Vars.AVIInfo[7] = "1";
    Vars.AVIInfo[8] = "yes";  // anything but "1" is off
    Vars.AVIInfo[9] = "1";
    Vars.JpegQuality = 100;
    // LoadValues without ReadStartPreferences, so the controls come from the Vars set above and
    // from empty settings.
    window.LoadValues();
    EXPECT_FALSE(control<QCheckBox>("Autoplay")->isChecked());
    window.show();
    control<QCheckBox>("PopUpViewer")->setChecked(false);
    control<QSlider>("JpegCompression")->setValue(10);
    // The cancel button's object name is "cancelar".
    control<QPushButton>("cancelar")->click();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Vars.AVIInfo[7], QStringLiteral("1"));
    EXPECT_EQ(Vars.AVIInfo[8], QStringLiteral("yes"));
    EXPECT_EQ(Vars.JpegQuality, 100);
    // "absent" shows Cancel wrote nothing, not even the value that was already in Vars.
    EXPECT_EQ(stored("JPEG", "Compression"), QStringLiteral("absent"));
}

// A stored "no" reads as 0 just like "0". A key never stored, here the compression, falls back to
// 90.
TEST_F(PreferencesWindow, StoredValuesThatAreNotNumbersReadAsZero) {
    SaveSetting(SettingsAppVC, "MD", "OQ", "no");
    SaveSetting(SettingsAppVC, "NET", "HANGUP", "0");
    SaveSetting(SettingsAppVC, "MD", "SENSE", "15");
    const PreferenceValues v = LoadPreferenceValues();
    EXPECT_EQ(v.overwriteQuestion, 0);
    EXPECT_EQ(v.hangUp, 0);
    EXPECT_EQ(v.motion, 15);
    EXPECT_EQ(v.jpegCompression, 90);
}

// Checks the dialog as constructed: exact captions (including the two trailing spaces on Autoplay
// and the spelling "Sensivity"), slider ranges 1–100 and 1–15 with page steps 10 and 5, tab order,
// and a frameless, always-on-top window.
TEST_F(PreferencesWindow, CaptionsRangesAndGroups) {
    EXPECT_EQ(control<QCheckBox>("PopUpViewer")->text(), QStringLiteral("Pop-Up Movie Viewer after capture"));
    EXPECT_EQ(control<QCheckBox>("Autoplay")->text(), QStringLiteral("Autoplay  "));
    EXPECT_EQ(control<QCheckBox>("ESounds")->text(), QStringLiteral("Enable system sounds"));
    EXPECT_EQ(control<QCheckBox>("OverwriteQuestion")->text(), QStringLiteral("Pop-Up overwrite file question"));
    EXPECT_EQ(control<QCheckBox>("HangUp")->text(), QStringLiteral("Hang Up when image upload is finished"));
    auto* jpeg = control<QSlider>("JpegCompression");
    EXPECT_EQ(std::make_tuple(jpeg->minimum(), jpeg->maximum(), jpeg->pageStep()), std::make_tuple(1, 100, 10));
    auto* motion = control<QSlider>("Motion");
    EXPECT_EQ(std::make_tuple(motion->minimum(), motion->maximum(), motion->pageStep()), std::make_tuple(1, 15, 5));

    QStringList groups;
    auto* tabs = control<QTabWidget>("Tabs");
    for (int i = 0; i < tabs->count(); ++i) groups << tabs->tabText(i);
    EXPECT_EQ(groups, (QStringList{"Movie Viewer", "Sound", "Motion Detector Tolerance", "Other",
                                   "Internet Broadcast", "JPEG Compression"}));
    QStringList labels;
    // findChildren searches recursively, so labels on every tab page are collected.
    for (const QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
    for (const char* text : {"More Quality", "More Compression", "Increase Sensivity", "Decrease Sensivity"}) {
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    }
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// With no stored method the combo shows index 0, "Average". After choosing index 1 and OK, "1" is
// stored under MD/Method, and both StoredMotionMethod and a fresh dialog read it back.
TEST_F(PreferencesWindow, TheMotionDetectorMethodIsChosenBesideTheTolerance) {
    window.LoadValues();
    auto* method = control<QComboBox>("MotionMethod");
    EXPECT_EQ(method->currentText(), QStringLiteral("Average"));
    EXPECT_EQ(method->itemText(1), QStringLiteral("Changed pixels"));
    auto* tabs = control<QTabWidget>("Tabs");
    // indexOf only finds the combo's parent if that parent is the tab page itself. Otherwise it
    // returns -1 and tabText gives an empty string.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(method->parentWidget())), QStringLiteral("Motion Detector Tolerance"));
    QStringList labels;
    for (const QLabel* label : method->parentWidget()->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Detector:")));

    window.show();
    method->setCurrentIndex(1);
    control<QPushButton>("ok")->click();
    EXPECT_EQ(stored("MD", "Method"), QStringLiteral("1"));
    EXPECT_EQ(StoredMotionMethod(), MotionMethod::ChangedPixels);
    Preferences reopened;
    reopened.LoadValues();
    EXPECT_EQ(reopened.findChild<QComboBox*>("MotionMethod")->currentIndex(), 1);
}
