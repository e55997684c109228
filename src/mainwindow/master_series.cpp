// The multiple-image series: its start and stop, one image per trigger (MultipleImageStep), the
// timer trigger and the multiple-image toolbar's buttons.

#include "master.h"

#include "capture/video_screen.h"
#include "controller/series.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "core/translate.h"
#include "detectors/autostart.h"
#include "imaging/image_window.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

namespace kestrova {

namespace {

// Looks up the keyed action on the bar and treats a missing button the same as an unchecked one,
// so callers never need to check for null.
bool Down(QToolBar* bar, const char* key) {
    auto* button = FindKeyed<QAction>(bar, QString::fromLatin1(key));
    return button != nullptr && button->isChecked();
}

}  // namespace

// Both paths reset the image counter and take the frame rate from the rate list, so every series
// numbers its images from 1 whichever way it was left.
void Master::startStopSeries(bool start) {
    // The rate list holds 1 to 30 FPS in order (fillSeriesLists), so index plus one is the rate:
    // the default index 10 gives 11 frames a second.
    Vars.CaptureFrameRate = multipleImageFrameRate_->currentIndex() + 1;
    Vars.ImageCounter = 0;
    const int type = multipleImageMode();
    // Both actions are used below without a null check, so operationBar_ must already hold keyed
    // "autostart" and "motion" buttons.
    QAction* autostart = FindKeyed<QAction>(operationBar_, QStringLiteral("autostart"));
    QAction* motion = FindKeyed<QAction>(operationBar_, QStringLiteral("motion"));
    // Stopping gives back everything the start took: the record picture, the trigger buttons, the
    // controls and the timer. Only a movie has a capture to close. The still window is closed but
    // the pointer is kept.
    if (!start) {
        setRecordImage(QStringLiteral("record"));
        autostart->setEnabled(true);
        motion->setEnabled(true);
        multipleImageTimer_.stop();
        AllControls(true);
        // The frame rate counts for a movie only, as the output type's rule has it.
        multipleImageFrameRate_->setEnabled(type == SeriesMovie);
        Shooter->setEnabled(false);
        if (type == SeriesMovie) videoScreen_->CloseMultipleCapture();
        if (MultiImage) MultiImage->close();
        return;
    }

    // The overwrite question needs every condition here: the setting reads "1" (a missing setting
    // also counts as "1"), a movie is chosen, the file exists, and the start did not come from
    // motion. Any answer but Yes leaves the series unstarted with nothing changed.
    const bool ask = GetSetting(SettingsAppVC, QStringLiteral("MD"), QStringLiteral("OQ"), QStringLiteral("1")) == QLatin1String("1");
    if (type == SeriesMovie && QFile::exists(Vars.CaptureFileName) && !Vars.MotionTriggered && ask &&
        MsgBox(OverwriteQuestionText(Vars.CaptureFileName), PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes) {
        return;
    }
    // Names that cannot be written are refused before the first image, not found at it.
    SeriesSettings settings;
    settings.outputType = type;
    settings.captureFileName = Vars.CaptureFileName;
    settings.counterOffset = Vars.ImageCounterOffset;
    settings.counterMask = Vars.ImageCounterMask;
    // An empty problem text means the name can be written; any other text is shown and the start
    // stops here, before controls are locked.
    if (const QString problem = SeriesNameProblem(settings); !problem.isEmpty()) {
        statusString_->setText(Translate("Cannot start the series: ") + problem);
        return;
    }
    // From here the series runs: the controls are locked and the Shooter is enabled, which
    // joystickEvent, CTRL+F12 and the serial shutter all require before they take an image.
    AllControls(false);
    Shooter->setEnabled(true);
    multipleImageFrameRate_->setEnabled(false);
    autostart->setEnabled(false);
    motion->setEnabled(false);
    setRecordImage(QStringLiteral("stop"));
    const QString trigger = chosenTrigger();
    // The motion trigger sets MotionMultiple so that motionTimerTick takes one image per detection
    // instead of starting a capture. The timer trigger sums the three spin boxes into seconds and
    // restarts the tick count. The manual and joystick triggers need nothing here.
    if (trigger == QLatin1String("motion")) {
        Vars.MotionMultiple = true;
        armMotionDetector();
    } else if (trigger == QLatin1String("timer")) {
        Vars.TimerInterval = TotalSeconds(multipleImageHours_->value(), multipleImageMinutes_->value(),
                                          multipleImageSeconds_->value());
        Vars.TimerCount = 0;
        multipleImageTimer_.start();
    }
    if (type == SeriesMovie) videoScreen_->OpenMultipleImage();
}

// The counter is raised before use, so the first image after a start is number 1, and that number
// is both shown and passed to WriteSeriesImage.
void Master::MultipleImageStep() {
    ++Vars.ImageCounter;
    statusString_->setText(ImageNumberText(Vars.ImageCounter));
    const int type = multipleImageMode();
    // A movie appends one frame to the capture that startStopSeries opened; no file or window work
    // follows.
    if (type == SeriesMovie) {
        videoScreen_->CaptureSingle();
        return;
    }

    // The still passes inside the program; only output type 5 touches the system's clipboard.
    videoScreen_->SaveStill(QString(), 0, true);
    // The still window is made on the first still only and then reused, so each image replaces the
    // last one in the same window.
    if (MultiImage == nullptr) {
        MultiImage = new Image(this);
        MultiImage->setWindowFlag(Qt::Window);
        MultiImage->setWindowTitle(Translate("Untitled "));
    }
    // A still that could not be taken leaves the last picture, and the file is written from it.
    QImage picture = StillSlot().isNull() ? MultiImage->picture() : StillSlot();
    // The slot is emptied once it has been read, so a later still that fails is not mistaken for
    // this one.
    StillSlot() = QImage();

    SeriesSettings settings;
    settings.outputType = type;
    settings.captureFileName = Vars.CaptureFileName;
    settings.counterOffset = Vars.ImageCounterOffset;
    settings.counterMask = Vars.ImageCounterMask;
    settings.jpegQuality = Vars.JpegQuality;
    // The insertion file goes into the settings only while insertDown(1) holds; otherwise it stays
    // unset.
    if (insertDown(1)) settings.insertionFile = Vars.InsertionFileName;
    const SeriesFile file = WriteSeriesImage(picture, settings, Vars.ImageCounter);
    if (!file.status.isEmpty()) statusString_->setText(file.status);

    MultiImage->setPicture(picture);
    // Placement happens only when the window is hidden, so a window the user has moved stays where
    // it is.
    if (!MultiImage->isVisible()) placeEditor(*MultiImage);
    MultiImage->show();
    // The clipboard type writes no file caption, does no failure check and sends no upload.
    if (type == SeriesClipboard) {
        QGuiApplication::clipboard()->setImage(picture);
        MultiImage->setWindowTitle(Translate("Clipboard"));
        return;
    }
    MultiImage->setWindowTitle(file.caption);
    // A failed write stops the whole series through seriesFailed, and the upload is skipped.
    if (!file.failure.isEmpty()) {
        seriesFailed(Translate("cannot write ") + file.name + QStringLiteral(": ") + file.failure);
        return;
    }
    // The upload is sent only while the toolbar's checkable ftp button is down, with the written
    // name as both arguments.
    if (Down(MultipleImageToolbar, "ftp")) emit uploadWanted(file.name, file.name);
}

void Master::seriesFailed(const QString& why) {
    // The reason is written after the stop and is prefixed so it shows why the series ended.
    StartStopCapture(false);
    statusString_->setText(Translate("Series stopped: ") + why);
}

void Master::multipleImageTimerTick() {
    // Runs once a second (the interval set in buildSeriesBands). The count and the interval
    // seconds go to MultipleImageTimerTick, which decides whether this tick takes an image. Its
    // status is shown on every tick.
    const TimerTick tick = MultipleImageTimerTick(Vars.TimerCount, Vars.TimerInterval.toInt());
    statusString_->setText(tick.status);
    if (tick.capture) MultipleImageStep();
}

// Runs every 600 ms while the motion timer is running. A detection either takes one series image
// or starts a capture.
void Master::motionTimerTick() {
    const SourceKind kind = videoScreen_->Kind();
    const QImage frame = currentFrame();
    // A source that is opening has no picture yet: there is nothing to compare.
    if (frame.isNull() && kind != SourceKind::None && kind != SourceKind::Failed) return;
    // A null frame that got past the check above has a source of None or Failed. It is turned into
    // an error reading, which stops the capture and the motion timer below.
    const MotionReading reading = frame.isNull() ? MotionReading{Translate("Motion Detector Error"), false, true}
                                                 : motionDetector_.tick(frame, StoredMotionMethod(), Vars.MotionTolerance);
    if (reading.error) {
        StartStopCapture(false);
        motionTimer_.stop();
        statusString_->setText(reading.status);
        return;
    }
    if (!reading.status.isEmpty()) statusString_->setText(reading.status);
    if (!reading.detected) return;
    // MotionMultiple is set only by startStopSeries when the motion trigger is chosen.
    if (Vars.MotionMultiple) {
        MultipleImageStep();
    } else {
        StartStopCapture(true);
    }
}

void Master::joystickEvent(int buttonsDown) {
    // An image is taken only when joystickEdge_ reports a press, given whether the joystick
    // trigger is chosen, and the Shooter is enabled, which means a series is running.
    if (joystickEdge_.press(buttonsDown, chosenTrigger() == QLatin1String("joystick")) && Shooter->isEnabled()) MultipleImageStep();
}

void Master::showAutostart() {
    // Only one autostart window exists at a time; a second request brings the open one to the
    // front.
    if (autostart_) {
        autostart_->raise();
        autostart_->activateWindow();
        return;
    }
    autostart_ = new Autostart(this);
    // Queued: the start may ask a question, and it closes this window.
    connect(autostart_, &Autostart::fire, this, [this] { StartStopCapture(true); }, Qt::QueuedConnection);
    autostart_->show();
}

Autostart* Master::autostartWindow() const { return autostart_; }

void Master::multipleImageToolbarClicked(const QString& key) {
    // Keys with no branch here (writeinfo, netset, ftp, effects) do nothing on a click; ftp's
    // checked state is read in MultipleImageStep and effects opens its menu.
    if (key == QLatin1String("filename")) {
        setMultipleFileName();
    } else if (key == QLatin1String("otherinfo")) {
        showOtherInfo();
    } else if (key == QLatin1String("vidcompression")) {
        showVideoCompression();
    } else if (key == QLatin1String("record")) {
        // The record button's picture key holds the state: "record" means idle, so the click
        // starts; "stop" means running, so the click stops.
        StartStopCapture(ImageKey(recordButton()) == QLatin1String("record"));
    } else if (key == QLatin1String("motion")) {
        // Reached from the filename button's drop-down entry; the detector is armed and the record
        // button shows stop.
        armMotionDetector();
        setRecordImage(QStringLiteral("stop"));
    } else if (key == QLatin1String("autostart")) {
        showAutostart();
    }
}

void Master::setMultipleFileName() {
    // The filter follows the current name's last three letters, in any case: "capture.avi" gives
    // "AVI" and the movie filter. Any other ending leaves the filter empty.
    const QString ending = Vars.CaptureFileName.right(3).toUpper();
    QString filter;
    if (ending == QLatin1String("AVI")) filter = QStringLiteral(QT_TR_NOOP("Movie Clips (*.AVI)") "|*.avi");
    if (ending == QLatin1String("BMP")) filter = QStringLiteral(QT_TR_NOOP("Bitmap Image File (*.BMP)") "|*.BMP");
    if (ending == QLatin1String("JPG")) filter = QStringLiteral(QT_TR_NOOP("JPEG Image File (*.JPG)") "|*.JPG");
    const QString name = CurrentPrompts().saveFile(Translate("Save as..."), QtFileFilter(filter), Vars.CaptureFileName);
    // An empty name means the dialog was cancelled, and the old name and the panel stay as they
    // were.
    if (name.isEmpty()) return;
    Vars.CaptureFileName = name;
    statusBarPanel(QStringLiteral("filename"))->setText(Translate("Filename: ") + name);
}

}  // namespace kestrova
