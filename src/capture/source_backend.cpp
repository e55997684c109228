/*
 * Picks the source backend for each kind and implements the behaviour all backends share.
 * SourceBackend's default actions report an unsupported mode. Its accessors reach into the owning
 * VideoScreen's widgets, timers and images, so backends change the screen only through them.
 * ControlBackend serves backends that open through the CaptureControl. pending_ marks an open
 * still in progress; opened or failed ends it once, and later opened signals only resize.
 * ControlBackend also handles stills, frame-by-frame capture, the picture layout and the controls
 * for network sources.
 */
#include "backends.h"
#include "capture_progress.h"
#include "video_screen.h"

#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/image_view.h"
#include "platform/picture_writer.h"
#include "platform/prompts.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace kestrova {

std::unique_ptr<SourceBackend> MakeBackend(SourceKind kind, VideoScreen& screen) {
    switch (kind) {
    case SourceKind::Vfw: return std::make_unique<VfwBackend>(screen);
    case SourceKind::Wdm: return std::make_unique<WdmBackend>(screen);
    case SourceKind::Wms: return std::make_unique<StreamBackend>(screen);
    case SourceKind::Http: return std::make_unique<CameraBackend>(screen);
    case SourceKind::None:
    case SourceKind::Failed: break;
    }
    // None, Failed and any kind not matched above get a NoneBackend that keeps the kind it was
    // asked for.
    return std::make_unique<NoneBackend>(screen, kind);
}

// The default open has nothing to connect and goes straight to the common finish.
void SourceBackend::Initialize() { commonEnd(); }

void SourceBackend::Record(const MovieSettings&) { notSupported(); }
void SourceBackend::StopCapture() { notSupported(); }
void SourceBackend::OpenMultipleImage() { notSupported(); }
void SourceBackend::CloseMultipleCapture() { notSupported(); }

bool SourceBackend::CaptureSingle() {
    notSupported();
    return false;
}

void SourceBackend::SaveStill(const QString&, int, bool onClipboard) {
    // Without a device the still is the test card, and only the clipboard slot receives it; the
    // file name and quality are ignored.
    if (onClipboard) StillSlot() = mira();
}

void SourceBackend::notSupported() {
    CurrentPrompts().message(Translate("Capture Mode not supported"), PromptIcon::Critical, PromptButtons::Ok,
                             windowTitle());
}

// True only while the screen still holds this object as its backend, so work can stop once the
// source has been replaced.
bool SourceBackend::current() const { return screen_.backend_.get() == this; }
void SourceBackend::becomeKind(SourceKind kind) const { screen_.connectKind(kind); }

CaptureControl& SourceBackend::control() const { return *screen_.wdmX_; }
DeviceControls& SourceBackend::controls() const { return screen_.controls_; }
const MainWindowValues& SourceBackend::values() const { return screen_.values; }
QStatusBar& SourceBackend::statusBar() const { return *screen_.statusBar_; }
QToolBar& SourceBackend::tapeTransport() const { return *screen_.mastertoolbar_; }
QLabel& SourceBackend::resolutionPanel() const { return *screen_.resolutionPanel_; }
QToolButton& SourceBackend::audioPanel() const { return *screen_.audioPanel_; }
QTimer& SourceBackend::wdmStatus() const { return screen_.wdmStatus_; }
QTimer& SourceBackend::dvStatus() const { return screen_.dvStatus_; }
QLabel& SourceBackend::dvPos() const { return *screen_.dvPos_; }
QLabel& SourceBackend::dvTaken() const { return *screen_.dvTaken_; }
const QImage& SourceBackend::mira() const { return screen_.mira_; }
QImage& SourceBackend::streamPic() const { return screen_.streamPic_; }
bool& SourceBackend::grabPending() const { return screen_.grabPending_; }
double SourceBackend::winVideoSize() const { return screen_.winVideoSize_; }
QString SourceBackend::windowTitle() const { return screen_.windowTitle(); }
void SourceBackend::setCaption(const QString& caption) const { screen_.setCaption(caption); }
void SourceBackend::setBusy(bool busy) const { screen_.setBusy(busy); }
void SourceBackend::applyControls() const { screen_.applyControls(); }
void SourceBackend::resizeFrame(int width, int height) const { screen_.resizeFrame(width, height); }
void SourceBackend::commonEnd() const { screen_.commonEnd(); }

void ControlBackend::opened() {
    if (!pending_) {
        ResizeWDM();  // a new format or preview rate
        return;
    }
    // The flag is cleared before finishing, so only the first opened signal after a connect runs
    // finishOpen and commonEnd.
    pending_ = false;
    finishOpen();
    commonEnd();
}

void ControlBackend::failed() {
    // std::exchange reads and clears the flag in one step, so a failure with no open pending, or a
    // second failure, does nothing.
    if (!std::exchange(pending_, false)) return;
    commonEnd();
}

void ControlBackend::Disconnect() {
    if (std::exchange(pending_, false)) setBusy(false);  // the source went before it opened
    // The control is disconnected and hidden in every case, pending or not.
    control().setConnected(false);
    control().hide();
}

void ControlBackend::SaveStill(const QString& fileName, int quality, bool onClipboard) {
    const QImage picture = control().CurrentPicture();
    // grabPending is raised whether the still goes to the clipboard or to a file.
    grabPending() = true;
    if (onClipboard) {
        StillSlot() = picture.isNull() ? mira() : picture;
        return;
    }
    // Without a frame yet the test card is the still, as when a driver cannot copy one.
    streamPic() = picture.isNull() ? mira() : picture;
    // The old file is removed first, so a failed write cannot leave an earlier picture under this
    // name.
    QFile::remove(fileName);
    // The picture is converted to 24-bit BGR before it reaches the writer.
    WritePicture(ViewOf(streamPic().convertToFormat(QImage::Format_BGR888)), fileName, quality);
}

QImage ControlBackend::currentFrame() const { return control().CurrentPicture(); }

void ControlBackend::SetFilename(const QString& fileName) { control().setCaptureFile(fileName); }

void ControlBackend::stopMovie() {
    control().StopCapture();
    emit screen_.recordButtonImage(QStringLiteral("record"));
}

void ControlBackend::openFrames() {
    grabPending() = false;
    control().setCaptureFile(Vars.CaptureFileName);
    // The value passed is the 0-based list position plus one: position 0 passes 1 and position 4
    // passes 5.
    control().OpenFrameCapture(values().multipleImageFrameRatePosition + 1);
    // The status timer runs only between openFrames and closeFrames; closeFrames stops it before
    // closing the capture.
    wdmStatus().start();
}

bool ControlBackend::captureFrame() {
    grabPending() = true;
    control().CaptureFrame();
    // Always reports success once the request has been made.
    return true;
}

void ControlBackend::closeFrames() {
    grabPending() = false;
    wdmStatus().stop();
    control().CloseFrameCapture();
}

void ControlBackend::layOutDevicePicture() {
    control().QueryVideoSize();
    control().setScalePreview(true);
    // For example, 640x480 at a window zoom of 1.5 gives 960x720. An empty size returns before
    // anything is moved.
    const QSize picture = ZoomedSize(control().VideoWidth(), control().VideoHeight(), winVideoSize());
    if (picture.isEmpty()) return;
    // Tape bar, picture and status bar are stacked at the picture's width. With a 30-pixel tape
    // bar and a 20-pixel status bar, a 960x720 picture makes a 960x770 frame. The tape bar counts
    // whenever it would show inside the screen, even while the screen itself is hidden.
    const int tape = tapeTransport().isVisibleTo(&screen_) ? tapeTransport().sizeHint().height() : 0;
    tapeTransport().setGeometry(0, 0, picture.width(), tape);
    control().setGeometry(0, tape, picture.width(), picture.height());
    const int bar = statusBar().isVisible() ? statusBar().sizeHint().height() : 0;
    statusBar().setGeometry(0, tape + picture.height(), picture.width(), bar);
    resolutionPanel().setText(Translate("Resolution:") +
                              QStringLiteral("%1x%2 ").arg(control().VideoWidth()).arg(control().VideoHeight()));
    emit screen_.panelText(QStringLiteral("resolution"), Translate("Connected"));
    resizeFrame(picture.width(), tape + picture.height() + bar);
}

bool ControlBackend::askAddress(const QString& question, QString& address) {
    const std::optional<QString> url = CurrentPrompts().input(question, windowTitle(), QString());
    // The window may have been given another source, or the program closed, while the box was open.
    if (!url || url->isEmpty() || !current()) {
        setBusy(false);
        return false;
    }
    address = *url;
    return true;
}

void ControlBackend::networkControls(const QString& caption) {
    // shown is the screen's own DeviceControls, so these changes reach the toolbar only at
    // applyControls below.
    DeviceControls& shown = controls();
    shown.advancedSettings = false;
    shown.directX = false;
    shown.overlayImage = false;
    shown.wdmSettings = false;
    // As in openFrames, the stored list position plus one is the rate set on the control.
    control().setPreviewFrameRate(values().previewRatePosition + 1);
    screen_.AudioVFW(false);
    control().show();
    setCaption(caption);
    shown.fullscreen = true;
    shown.source = false;
    shown.display = false;
    shown.format = false;
    shown.formatItems.clear();
    shown.audioDevices.clear();
    shown.exportDv = false;
    shown.tunerVisible = false;
    applyControls();
}

}  // namespace kestrova
