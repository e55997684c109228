// The capture modes: the switch between them, the record button and what start and stop mean.

#include "master.h"
#include "status_monitor.h"

#include "capture/device_toolbar.h"
#include "capture/video_screen.h"
#include "detectors/autostart.h"
#include "imaging/image_window.h"
#include "imaging/insertion.h"

#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

// Mode names are lowercased first, so "Movie" and "movie" pick the same band, button and layout.
// The lowercased key is what Vars.CaptureMode keeps and what StartStopCapture compares against.
void Master::SetCaptureMode(const QString& mode) {
    const QString key = mode.toLower();
    Vars.CaptureMode = key;
    // Only the button whose key equals the new mode ends up checked. Keys with no button in the
    // main toolbar are skipped.
    for (const char* modeKey : ModeBandKeys) {
        if (QAction* button = FindKeyed<QAction>(mainToolbar_, QString::fromLatin1(modeKey))) {
            button->setChecked(key == QLatin1String(modeKey));
        }
    }
    const ModeLayout layout = LayoutForMode(key, toolbarTicks());
    // Every mode band is hidden before the layout's one is shown, so at most one band is visible.
    // recordClicked and finishMovie rely on that visibility to tell the mode.
    for (const char* bandKey : ModeBandKeys) band(QString::fromLatin1(bandKey))->hide();
    operationBar_->setVisible(layout.operationShown);
    if (!layout.modeBand.isEmpty()) band(layout.modeBand)->show();
    // Web sharing is always switched off first, so leaving a sharing mode stops it. A sharing mode
    // then restarts it on the stored port, or on 80 when none is stored.
    switchWebShare(false);
    if (layout.webShare) {
        switchWebShare(true, GetSetting(SettingsAppTitle(), QStringLiteral("WebShare"), QStringLiteral("Port"), QStringLiteral("80")).toInt());
    }
    // Entering movie mode clears "No Limit" and sets the movie rate to the preview rate, e.g.
    // preview index 14 gives 15 fps. That setValue runs movieFrameRateChanged when the value
    // changes.
    if (key == QLatin1String("movie")) {
        movieDisableLimit_->setChecked(false);
        movieFrameRate_->setValue(previewRate_->currentIndex() + 1);
    }
    ClearAVIBuilderBuffer();
    if (!layout.recordImage.isEmpty()) setRecordImage(layout.recordImage);
    if (!layout.recordCaption.isEmpty()) recordButton()->setText(layout.recordCaption);
    // A toolbar item whose layout entry is empty keeps its current enabled state; only items with
    // a value are changed.
    for (int i = 0; i < ToolbarItemCount; ++i) {
        if (layout.enableItems[i]) toolbarsItems_[i]->setEnabled(*layout.enableItems[i]);
    }
    if (layout.statusPanel) statusPanelAction_->setVisible(*layout.statusPanel);

    // The extension is applied last, after the bands and record button. applyCaptureParameters
    // restores a loaded file name after this call.
    ApplyCaptureExtension();
}

void Master::setRecordImage(const QString& imageKey) { SetImageKey(recordButton(), imageKey); }

void Master::StartStopCapture(bool start) {
    // Any open autostart window is closed and a minimised window restored before a capture starts
    // or stops.
    if (autostart_) autostart_->close();
    if (isMinimized()) showNormal();
    Vars.MotionMultiple = false;
    Vars.MotionTriggered = false;
    // A running motion timer means detection was armed. MotionTriggered is set so a movie start
    // skips the overwrite question, and the timer and status text are cleared.
    if (motionTimer_.isActive()) {
        Vars.MotionTriggered = true;
        motionTimer_.stop();
        statusString_->clear();
    }
    if (Vars.CaptureMode == QLatin1String("movie")) {
        // The capture frame rate is taken from the spin box on both start and stop;
        // ShowCaptureProgress passes it on to CaptureProgress.
        Vars.CaptureFrameRate = movieFrameRate_->value();
        if (start) {
            const bool ask = GetSetting(SettingsAppVC, QStringLiteral("MD"), QStringLiteral("OQ"), QStringLiteral("1")) ==
                             QLatin1String("1");
            // With the question enabled (setting "1", the default), an existing file prompts. Any
            // answer but Yes returns with nothing started.
            if (ask && !Vars.MotionTriggered && QFile::exists(Vars.CaptureFileName) &&
                MsgBox(OverwriteQuestionText(Vars.CaptureFileName), PromptIcon::Exclamation, PromptButtons::YesNo) !=
                    PromptAnswer::Yes) {
                return;
            }
            Vars.EstimatedFileSize = 0;
            // Both free-space values start equal and the estimated size starts at zero, so
            // progress counts from this recording.
            Vars.RecordStartFreeSpace = Vars.CurrentFreeSpace = freeSpace(Vars.CaptureFileName);
            // Cleared so that finishMovie may open the viewer once for this recording.
            Vars.ViewerOpen = false;
            videoScreen_->Record(movieSettings());
        } else {
            // A stop is only requested when the screen reports that it stops on request.
            if (videoScreen_->StopsOnRequest()) videoScreen_->StopCapture();
        }
    } else if (Vars.CaptureMode == QLatin1String("image")) {
        // Image mode ignores start. Each call re-enables the motion button, saves one still and
        // opens it in the editor, and the record button shows "pause".
        FindKeyed<QAction>(operationBar_, QStringLiteral("motion"))->setEnabled(true);
        videoScreen_->SaveStill(QString(), 0, true);
        setRecordImage(QStringLiteral("pause"));
        captureIntoEditor();
    } else if (Vars.CaptureMode == QLatin1String("multiple")) {
        startStopSeries(start);
    }
}

// The editor is created on first use and reused for later stills.
void Master::captureIntoEditor() {
    if (imageEditor_ == nullptr) {
        imageEditor_ = new Image(this);
        imageEditor_->setWindowFlag(Qt::Window);
    }
    // The still moves into the editor and its slot is emptied, so a later call does not show the
    // same still again.
    imageEditor_->setPicture(StillSlot());
    StillSlot() = QImage();
    imageEditor_->setWindowTitle(Translate("Untitled "));
    // The editor is placed only when hidden, so a window the user has moved stays where it is.
    if (!imageEditor_->isVisible()) placeEditor(*imageEditor_);
    imageEditor_->show();
    // The image band's insertion (element 0) is stamped onto the still before the reset picture is
    // taken, so a reset keeps the stamp.
    if (insertDown(0)) {
        QImage stamped = imageEditor_->picture();
        ApplyInsertionFile(stamped, Vars.InsertionFileName);
        imageEditor_->setPicture(stamped);
    }
    imageEditor_->setResetPicture(imageEditor_->picture());
}

// The visible band decides the mode, and the record button's image key decides start or stop. In
// movie mode "record" starts, and anything else stops and shows "record". In image mode "pause"
// starts, and anything else stops and shows "pause". In multiple mode "record" starts and anything
// else stops.
void Master::recordClicked() {
    QAction* record = recordButton();
    if (band(QStringLiteral("movie"))->isVisibleTo(this)) {
        if (ImageKey(record) == QLatin1String("record")) {
            StartStopCapture(true);
        } else {
            motionTimer_.stop();
            StartStopCapture(false);
            setRecordImage(QStringLiteral("record"));
        }
    } else if (band(QStringLiteral("image"))->isVisibleTo(this)) {
        if (ImageKey(record) == QLatin1String("pause")) {
            StartStopCapture(true);
        } else {
            StartStopCapture(false);
            setRecordImage(QStringLiteral("pause"));
        }
    } else if (band(QStringLiteral("multiple"))->isVisibleTo(this)) {
        StartStopCapture(ImageKey(record) == QLatin1String("record"));
    }
}

void Master::RecordNow() { recordClicked(); }

// The motion timer stops before StartStopCapture, so the stop is not taken as a motion trigger;
// this matches a stop click on the movie band.
void Master::StopMovieRecord() {
    motionTimer_.stop();
    StartStopCapture(false);
    setRecordImage(QStringLiteral("record"));
}

// In overlay the user is warned, but arming still goes ahead. The record button shows "stop" and
// the motion button is disabled; an image-mode capture enables it again.
void Master::armMotion() {
    if (QToolButton* overlay = deviceToolbar_->button(QStringLiteral("overlay")); overlay && overlay->isChecked()) {
        CurrentPrompts().message(
            Translate("Overlay Mode detected. Some devices can only detect movement under Preview Mode."),
            PromptIcon::Exclamation, PromptButtons::Ok, Translate("Warning"));
    }
    setRecordImage(QStringLiteral("stop"));
    FindKeyed<QAction>(operationBar_, QStringLiteral("motion"))->setEnabled(false);
    armMotionDetector();
}

// The average and previous sample are reset before the timer starts, so a new arming does not
// compare against an old frame.
void Master::armMotionDetector() {
    Vars.MotionAverage = 0.0;
    Vars.MotionPrevious = QVariant();
    motionDetector_.reset();
    motionTimer_.start();
}

// Enables or disables the device toolbar, the preview rate, the movie band and every listed movie,
// audio and series control together.
void Master::AllControls(bool enable) {
    deviceToolbar_->setEnabled(enable);
    previewRate_->setEnabled(enable);
    band(QStringLiteral("movie"))->setEnabled(enable);
    for (QWidget* control : std::initializer_list<QWidget*>{
             movieFrameRate_, movieDisableLimit_, movieHours_, movieMinutes_, movieSeconds_, movieToolbar_, audioChannels_,
             audioBits_, audioRate_, multipleImageModeList_, TriggerType, multipleImageHours_, multipleImageMinutes_,
             multipleImageSeconds_, mainToolbar_}) {
        control->setEnabled(enable);
    }
}

}  // namespace kestrova
