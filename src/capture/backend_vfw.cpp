// What a capture-window driver ("vfw") does for each of the video window's operations.

#include "audio_format.h"
#include "backends.h"
#include "capture_progress.h"
#include "video_screen.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/capture_window.h"
#include "platform/image_view.h"
#include "platform/picture_writer.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace kestrova {

namespace {

// Reads the stored yield from VKESTROVA/ADV/YIELD, with "1" when none is stored; Disconnect saves
// it under the same keys, so the choice outlives the connection.
QString YieldSetting() { return GetSetting(QStringLiteral("VKESTROVA"), QStringLiteral("ADV"), QStringLiteral("YIELD"), QStringLiteral("1")); }

}  // namespace

// Copies the Vars capture settings into the driver record, clamping before each unsigned cast: a
// drop percent of 150 becomes 100 and -5 becomes 0, and a negative buffer or index count becomes
// 0, so it cannot wrap to a huge unsigned value.
void ApplyVideoSettings(CAPTUREPARMS& parms) {
    parms.wPercentDropForError = uint32_t(std::clamp(Vars.DropErrorPercent, 0, 100));
    parms.fYield = Vars.CaptureYield;
    parms.dwIndexSize = uint32_t(std::max(0L, Vars.MaxIndexSize));
    parms.wChunkGranularity = uint32_t(std::max(0, Vars.ChunkGranularity));
    parms.fUsingDOSMemory = Vars.UseDOSBuffers;
    parms.wNumVideoRequested = uint32_t(std::max(0, Vars.VideoBuffers));
    parms.wNumAudioRequested = uint32_t(std::max(0, Vars.AudioBuffers));
    parms.fDisableWriteCache = Vars.DisableWriteCache;
}

// Connects the driver at Vars.DeviceIndex through a new 160x120 capture window. On failure the
// window handle is cleared, the controls are emptied and the kind becomes Failed. On success it
// reads the caps and status, sizes the window and picks overlay or preview. It then publishes the
// driver's audio, rate, time limit and file, hooks the mouse and copies the driver record into
// Vars.
void VfwBackend::Initialize() {
    control().hide();
    DeviceControls& shown = controls();
    shown.advancedSettings = true;
    shown.directX = false;
    shown.overlayImage = false;
    screen_.AudioVFW(true);
    // A driver left connected from an earlier session is disconnected before its handle is
    // replaced.
    if (Vars.CaptureWindow) capDriverDisconnect(Vars.CaptureWindow);
    Vars.CaptureResult = 0;
    Vars.CaptureWindow = capCreateCaptureWindow(QStringLiteral("VIDEO WINDOW"), &screen_, 0, 0, 160, 120);
    capSetCallbackOnStatus(Vars.CaptureWindow, StatusCallback);
    if (!capDriverConnect(Vars.CaptureWindow, Vars.DeviceIndex)) {
        capDriverDisconnect(Vars.CaptureWindow);
        Vars.CaptureWindow = 0;
        emit screen_.statusText(Translate("Not Connected"));
        setCaption(Translate("No Signal"));
        emit screen_.panelText(QStringLiteral("resolution"), Translate("N/A"));
        setBusy(false);
        shown.fullscreen = false;
        shown.formatItems.clear();
        shown.sourceItems.clear();
        applyControls();
        becomeKind(SourceKind::Failed);
        return;
    }
    emit screen_.statusText(Translate("Connected"));
    emit screen_.timeText(QStringLiteral("00:00:00.00"));
    shown.fullscreen = true;
    capDriverGetCaps(Vars.CaptureWindow, Vars.DriverCaps);
    SizeVideoWindow();
    capDriverGetCaps(Vars.CaptureWindow, Vars.DriverCaps);
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    capCaptureGetSetup(Vars.CaptureWindow, Vars.CaptureParms);
    shown.overlay = Vars.DriverCaps.fHasOverlay;
    shown.wdmSettings = false;
    shown.source = Vars.DriverCaps.fHasDlgVideoSource;
    shown.display = Vars.DriverCaps.fHasDlgVideoDisplay;
    shown.format = Vars.DriverCaps.fHasDlgVideoFormat;
    shown.formatItems.clear();
    shown.sourceItems.clear();
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    // Overlay is used only when the status says an overlay window is on and the driver has
    // overlay; every other case previews at Vars.PreviewRate.
    if (Vars.CaptureStatus.fOverlayWindow == 1 && Vars.DriverCaps.fHasOverlay == 1) {
        Overlay();
    } else {
        Preview(Vars.PreviewRate);
    }

    capGetAudioFormat(Vars.CaptureWindow, Vars.WaveFormat, 22);
    VfwDriverSettings driver;
    driver.waveFormat = Vars.WaveFormat;
    driver.audio = Vars.CaptureParms.fCaptureAudio;
    driver.frameRate = FramesPerSecondOfInterval(Vars.CaptureParms.dwRequestMicroSecPerFrame);
    // Any value other than 1 counts as no limit.
    driver.noLimit = Vars.CaptureParms.fLimitEnabled != 1;
    // A zero limit is raised to one second, and this also changes Vars.CaptureParms; e.g. 3725
    // seconds splits into 1 h, 2 min and 5 s.
    if (Vars.CaptureParms.wTimeLimit == 0) Vars.CaptureParms.wTimeLimit = 1;
    const int limit = int(Vars.CaptureParms.wTimeLimit);
    driver.hours = limit / 3600;
    driver.minutes = (limit / 60) % 60;
    driver.seconds = limit % 60;
    driver.captureFile = capFileGetCaptureFile(Vars.CaptureWindow);
    emit screen_.vfwSettingsRead(driver);
    emit screen_.panelText(QStringLiteral("filename"), Translate("Filename: ") + driver.captureFile);

    // The window procedure: a right click shows the menu, a left press drags the video window.
    auto* capture = static_cast<CaptureWindow*>(CaptureWindow::find(Vars.CaptureWindow));
    capture->installEventFilter(&screen_);
    VideoScreen* screen = &screen_;
    connect(capture, &CaptureWindow::mouseReleased, screen, [screen](Qt::MouseButton button) {
        if (button == Qt::RightButton) emit screen->captureWindowMenu();
    });
    connect(capture, &CaptureWindow::mousePressed, screen, [screen](Qt::MouseButton button) {
        if (button == Qt::LeftButton) screen->DragWindow();
    });

    // The driver's record carries the settings in force, except the stored yield and the index size.
    Vars.DropErrorPercent = int(Vars.CaptureParms.wPercentDropForError);
    Vars.ChunkGranularity = int(Vars.CaptureParms.wChunkGranularity);
    Vars.UseDOSBuffers = Vars.CaptureParms.fUsingDOSMemory;
    Vars.VideoBuffers = int(Vars.CaptureParms.wNumVideoRequested);
    Vars.AudioBuffers = int(Vars.CaptureParms.wNumAudioRequested);
    Vars.DisableWriteCache = Vars.CaptureParms.fDisableWriteCache;
    // Unlike the values above it, the yield comes from the stored setting.
    Vars.CaptureYield = ValInt(YieldSetting());
    emit screen_.parametersFile(false);
    Vars.MaxIndexSize = 324000;
    statusBar().hide();
    applyControls();
    commonEnd();
}

// Removes the status callback before disconnecting so it is not called for a dead window; the
// zeroed handle lets a later Initialize skip its own disconnect.
void VfwBackend::Disconnect() {
    SaveSetting(QStringLiteral("VKESTROVA"), QStringLiteral("ADV"), QStringLiteral("YIELD"), QString::number(Vars.CaptureYield));
    capSetCallbackOnStatus(Vars.CaptureWindow, nullptr);
    capDriverDisconnect(Vars.CaptureWindow);
    Vars.CaptureWindow = 0;
}

void VfwBackend::Overlay() {
    // Each mode switch re-reads the status through buttons so the overlay and preview buttons
    // match the driver.
    capOverlay(Vars.CaptureWindow);
    buttons();
}

void VfwBackend::Preview(int frameRate) {
    capPreview(Vars.CaptureWindow, frameRate);
    buttons();
}

// Sizes the capture window from the driver's current image size, zoomed by winVideoSize. It also
// shows the resolution, e.g. 320x240, and fits the frame around the picture. The frame gets the
// status bar's height only while that bar is visible.
void VfwBackend::SizeVideoWindow() {
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    const QSize picture = ZoomedSize(int(Vars.CaptureStatus.uiImageWidth), int(Vars.CaptureStatus.uiImageHeight), winVideoSize());
    if (QWidget* capture = CaptureWindow::find(Vars.CaptureWindow)) capture->resize(picture);
    setCaption(capDriverName(Vars.DeviceIndex));
    resolutionPanel().setText(Translate("Resolution:") +
                              QStringLiteral("%1x%2").arg(Vars.CaptureStatus.uiImageWidth).arg(Vars.CaptureStatus.uiImageHeight));
    emit screen_.panelText(QStringLiteral("resolution"), Translate("Connected"));
    // The MDI frame adds the caption bar and the borders.
    resizeFrame(picture.width(), picture.height() + (statusBar().isVisible() ? statusBar().sizeHint().height() : 0));
}

// Used after each driver dialog, so the window follows whatever image size the dialog left.
void VfwBackend::RefreshWindow() {
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    SizeVideoWindow();
}

// When neither live nor overlay is reported, the button flags are left as they were. When both are
// reported, overlay wins because it is checked second.
void VfwBackend::buttons() {
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    if (Vars.CaptureStatus.fLiveWindow == 1) {
        controls().overlayDown = false;
        controls().previewDown = true;
    }
    if (Vars.CaptureStatus.fOverlayWindow == 1) {
        controls().overlayDown = true;
        controls().previewDown = false;
    }
    applyControls();
}

// Builds the driver record for one movie. The limit is hours*3600+minutes*60+seconds, e.g. 1, 2, 5
// gives 3725, and a negative total becomes 0. A frame rate of 0 or less falls back to
// Vars.CaptureFrameRate. The audio format is set before the record is written, and any old file of
// the same name is deleted first.
void VfwBackend::Record(const MovieSettings& movie) {
    capFileSetCaptureFile(Vars.CaptureWindow, Vars.CaptureFileName);
    CAPTUREPARMS& parms = Vars.CaptureParms;
    ApplyVideoSettings(parms);
    parms.AVStreamMaster = 0;
    parms.fAbortLeftMouse = 1;
    parms.fAbortRightMouse = 1;
    parms.fCaptureAudio = movie.audio;
    if (movie.noLimit) {
        parms.fLimitEnabled = 0;
    } else {
        parms.fLimitEnabled = 1;
        parms.wTimeLimit = uint32_t(std::max(0, movie.hours * 3600 + movie.minutes * 60 + movie.seconds));
    }
    parms.dwRequestMicroSecPerFrame = FrameInterval(movie.frameRate > 0 ? movie.frameRate : Vars.CaptureFrameRate);
    parms.fMCIControl = 0;
    parms.fStepCaptureAt2x = 0;
    ApplyAudioFormat(movie.audioBitsPos, movie.audioChannelsPos, movie.audioRatePos, Vars.WaveFormat);
    capSetAudioFormat(Vars.CaptureWindow, Vars.WaveFormat, capGetAudioFormatSize(Vars.CaptureWindow));
    capCaptureSetSetup(Vars.CaptureWindow, parms);
    QFile::remove(Vars.CaptureFileName);
    emit screen_.statusText(Translate("Recording"));
    emit screen_.recordButtonImage(QStringLiteral("stop"));
    // A yield of 0 runs the capture as the exclusive task, so the time panel is cleared and the
    // dropped panel names the mode in place of a count.
    if (Vars.CaptureYield == 0) {
        emit screen_.timeText(QString());
        emit screen_.droppedText(Translate("Exclusive Task"));
    }
    // With the exclusive task this returns only when the movie has ended.
    Vars.CaptureResult = capCaptureSequence(Vars.CaptureWindow, values().stopButton);
}

void VfwBackend::StopCapture() { capCaptureStop(Vars.CaptureWindow); }

// For the clipboard the frame is copied into StillSlot, which starts as the test card. For a file,
// the test card is first written at quality 100 and the driver then overwrites it. The result is
// read back and deleted, then written again at the chosen quality.
void VfwBackend::SaveStill(const QString& fileName, int quality, bool onClipboard) {
    if (onClipboard) {
        StillSlot() = mira();
        capEditCopy(Vars.CaptureWindow, StillSlot());
        return;
    }
    // The test card stays when the driver cannot write a frame.
    WritePicture(ViewOf(mira().convertToFormat(QImage::Format_BGR888)), fileName, 100);
    capFileSaveDIB(Vars.CaptureWindow, fileName);
    streamPic() = ReadPicture(fileName);
    QFile::remove(fileName);
    if (streamPic().isNull()) streamPic() = mira();
    WritePicture(ViewOf(streamPic().convertToFormat(QImage::Format_BGR888)), fileName, quality);
}

QImage VfwBackend::currentFrame() const {
    QImage frame;
    capEditCopy(Vars.CaptureWindow, frame);
    return frame;
}

void VfwBackend::SetFilename(const QString& fileName) { capFileSetCaptureFile(Vars.CaptureWindow, fileName); }

QString VfwBackend::GetFilename() const { return capFileGetCaptureFile(Vars.CaptureWindow); }

void VfwBackend::OpenMultipleImage() {
    // Frame-rate position p asks for p+1 frames per second, e.g. position 0 gives 1; the record is
    // written before the single-frame file is opened.
    Vars.CaptureParms.dwRequestMicroSecPerFrame = FrameInterval(values().multipleImageFrameRatePosition + 1);
    SetCaptureParameters();
    capFileSetCaptureFile(Vars.CaptureWindow, Vars.CaptureFileName);
    Vars.CaptureResult = capCaptureSingleFrameOpen(Vars.CaptureWindow);
}

bool VfwBackend::CaptureSingle() {
    // The driver's result is kept in Vars.CaptureResult; the return value is true whatever that
    // result is.
    Vars.CaptureResult = capCaptureSingleFrame(Vars.CaptureWindow);
    return true;
}

void VfwBackend::CloseMultipleCapture() { capCaptureSingleFrameClose(Vars.CaptureWindow); }

void VfwBackend::SetCaptureParameters() { Vars.CaptureResult = capCaptureSetSetup(Vars.CaptureWindow, Vars.CaptureParms); }

// Reads the cached status, so it is only as fresh as the last capGetStatus.
bool VfwBackend::capturing() const { return Vars.CaptureStatus.fCapturingNow; }

void VfwBackend::VideoSource() {
    capDlgVideoSource(Vars.CaptureWindow);
    RefreshWindow();
}

void VfwBackend::VideoFormat() {
    capDlgVideoFormat(Vars.CaptureWindow);
    RefreshWindow();
}

void VfwBackend::VideoDisplay() {
    capDlgVideoDisplay(Vars.CaptureWindow);
    RefreshWindow();
}

void VfwBackend::VideoCompressionDialog(bool) { capDlgVideoCompression(Vars.CaptureWindow); }

}  // namespace kestrova
