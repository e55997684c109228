/*
 * Runs the video window. It builds the hidden capture control, the status bar with its audio and
 * zoom buttons, the DV tape transport and labels, and two status timers, then hands every
 * operation to the back-end of the connected source's kind. A connect disconnects the old source,
 * replaces the back-end and starts its Initialize, which keeps a wait cursor and an
 * "Initializing..." caption until commonEnd. The engine's opened and failed signals go on to the
 * current back-end. Disconnect saves settings and falls back to the None back-end, and a press on
 * the picture drags the window through the event filter.
 */
#include "video_screen.h"

#include "device_choice.h"
#include "source_backend.h"
#include "video_info.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/capture_window.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

namespace {

// The window's size with no source connected, both at start and after each Disconnect.
constexpr int DisconnectedWidth = 320;
constexpr int DisconnectedHeight = 260;

}  // namespace

// A function-local static: it is created on the first call and stays the same image for the whole
// program.
QImage& StillSlot() {
    static QImage still;
    return still;
}

// Eight bars of 720 / 8 = 90 pixels fill the top two thirds (384 rows), and a black-to-white ramp
// fills the last 192 rows. A 400 x 80 black box at (160, 220), centred across since 160 + 400 +
// 160 = 720, carries the name.
QImage MakeTestCard() {
    QImage card(720, 576, QImage::Format_RGB32);
    QPainter painter(&card);
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    const int barWidth = card.width() / 8;
    for (int i = 0; i < 8; ++i) painter.fillRect(i * barWidth, 0, barWidth, card.height() * 2 / 3, bars[i]);
    QLinearGradient ramp(0, 0, card.width(), 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    painter.fillRect(0, card.height() * 2 / 3, card.width(), card.height() / 3, ramp);
    painter.fillRect(QRect(160, 220, 400, 80), Qt::black);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(160, 220, 400, 80), Qt::AlignCenter, QStringLiteral("Video Kestrova"));
    return card;
}

VideoScreen::VideoScreen(QWidget* parent)
    : QWidget(parent), wdmX_(new CaptureControl(this)), statusBar_(new QStatusBar(this)), mira_(MakeTestCard()) {
    setObjectName(QStringLiteral("VideoScreen"));
    wdmX_->setObjectName(QStringLiteral("wdmX"));
    wdmX_->hide();
    // The capture control stays hidden until a back-end shows it. The filter lets eventFilter move
    // the window while the picture is dragged.
    wdmX_->installEventFilter(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    resolutionPanel_ = new QLabel(statusBar_);
    statusBar_->addWidget(resolutionPanel_, 1);
    audioPanel_ = new QToolButton(statusBar_);
    audioPanel_->setObjectName(QStringLiteral("audio"));
    audioPanel_->setCheckable(true);
    audioPanel_->setText(u' ' + Translate("Audio") + u' ');
    connect(audioPanel_, &QToolButton::clicked, this, [this] {
        // Preview is stopped around the audio change. Afterwards the button takes the control's
        // actual state, not its own toggle, and only then is the picture laid out again.
        wdmX_->setPreviewOn(false);
        wdmX_->setAudioPreview(!wdmX_->AudioPreview());
        wdmX_->setPreviewOn(true);
        audioPanel_->setChecked(wdmX_->AudioPreview());
        ResizeWDM();
        SizeVideoWindow();
    });
    statusBar_->addPermanentWidget(audioPanel_);
    const std::array<std::pair<const char*, double>, 5> zooms = {
        {{"1/3", 0.33}, {"1/2", 0.5}, {"1x", 1}, {"2x", 2}, {"3x", 3}}};
    for (const auto& [text, zoom] : zooms) {
        auto* panel = new QToolButton(statusBar_);
        // The name comes from the zoom written with two decimals, the dot turned into an
        // underscore: 0.33 gives size_0_33 and 1 gives size_1_00, the name looked up below to
        // check 1x to start with.
        panel->setObjectName(QStringLiteral("size_%1").arg(zoom, 4, 'f', 2).replace(u'.', u'_'));
        panel->setText(QString::fromLatin1(text));
        panel->setCheckable(true);
        panel->setAutoExclusive(true);
        // Auto-exclusive buttons uncheck one another. The click checks this one and sets the zoom,
        // which lays the picture out again.
        connect(panel, &QToolButton::clicked, this, [this, panel, zoom = zoom] {
            panel->setChecked(true);
            setWinVideoSize(zoom);
        });
        statusBar_->addPermanentWidget(panel);
    }
    statusBar_->findChild<QToolButton*>(QStringLiteral("size_1_00"))->setChecked(true);
    // Hidden until a back-end shows it; Disconnect hides it again.
    statusBar_->hide();
    wdmStatus_.setObjectName(QStringLiteral("WDMStatus"));
    // Each 100 ms tick runs WDMStatusTick and is also passed on as statusTick; the DV timer below
    // does the same every 40 ms.
    wdmStatus_.setInterval(100);
    connect(&wdmStatus_, &QTimer::timeout, this, &VideoScreen::WDMStatusTick);
    connect(&wdmStatus_, &QTimer::timeout, this, &VideoScreen::statusTick);
    dvStatus_.setObjectName(QStringLiteral("DVStatus"));
    dvStatus_.setInterval(40);
    connect(&dvStatus_, &QTimer::timeout, this, &VideoScreen::DVStatusTick);
    connect(&dvStatus_, &QTimer::timeout, this, &VideoScreen::dvStatusTick);
    mastertoolbar_ = new QToolBar(this);
    mastertoolbar_->setObjectName(QStringLiteral("Mastertoolbar"));
    // The keys are the buttons' captions too.
    const std::array<std::pair<const char*, int>, 5> transport = {
        {{QT_TR_NOOP("play"), 1}, {QT_TR_NOOP("pause"), 3}, {QT_TR_NOOP("stop"), 2}, {QT_TR_NOOP("rew"), 6}, {QT_TR_NOOP("fwd"), 5}}};
    for (const auto& [key, command] : transport) {
        QAction* button = mastertoolbar_->addAction(Translate(key));
        button->setObjectName(QString::fromLatin1(key));
        connect(button, &QAction::triggered, this, [this, command = command] { wdmX_->DVTransport(command); });
    }
    mastertoolbar_->hide();
    dvPos_ = new QLabel(this);
    dvPos_->setObjectName(QStringLiteral("DVpos"));
    dvPos_->hide();
    dvTaken_ = new QLabel(this);
    dvTaken_->setObjectName(QStringLiteral("DVtaken"));
    dvTaken_->hide();
    // The engine's answers to an open come back here and go on to whichever back-end is current at
    // that moment.
    connect(wdmX_, &CaptureControl::opened, this, &VideoScreen::engineOpened);
    connect(wdmX_, &CaptureControl::openFailed, this, &VideoScreen::engineFailed);
    connect(wdmX_, &CaptureControl::sourceLost, this, &VideoScreen::statusText);
    connectCaptureNotifications();
    connect(wdmX_, &CaptureControl::mouseButtonPressed, this, [this](int button) {
        if (button == 1) DragWindow();
    });
    setWindowTitle(SettingsAppTitle());
    resize(DisconnectedWidth, DisconnectedHeight);
    // A None back-end from the start, so each forwarding call below has one before any connect.
    backend_ = MakeBackend(SourceKind::None, *this);
}

VideoScreen::~VideoScreen() = default;

SourceKind VideoScreen::Kind() const { return backend_->kind(); }

bool VideoScreen::initializing() const { return backend_->initializing(); }

// The old back-end may be in the middle of one of its operations (a connect asking for an address
// while the program closes): it goes with the next turn of the loop.
void VideoScreen::connectKind(SourceKind kind) {
    // release gives up ownership without deleting, and deleteLater deletes on a later turn of the
    // event loop, so the old back-end outlives any of its operations still on the stack.
    backend_.release()->deleteLater();
    backend_ = MakeBackend(kind, *this);
}

void VideoScreen::setCaption(const QString& caption) { setWindowTitle(caption); }

void VideoScreen::applyControls() { emit controlsChanged(controls_); }

void VideoScreen::setWinVideoSize(double size) {
    winVideoSize_ = size;
    ResizeWDM();
    SizeVideoWindow();
}

// The window is an MDI child: its frame is what gets the size.
void VideoScreen::resizeFrame(int width, int height) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The frame's extra size is its title bar and borders, never below zero. A 340 x 290 frame
        // around a 320 x 260 widget adds 20 x 30, so asking for 640 x 480 gives a 660 x 510 frame.
        const QSize extra = frame->size() - size();
        frame->resize(width + std::max(0, extra.width()), height + std::max(0, extra.height()));
    }
    resize(width, height);
}

void VideoScreen::setBusy(bool busy) {
    // The override cursor is a stack. This guard keeps it to one push for each busy period, so a
    // single restore ends it.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void VideoScreen::ConnectVideoCaptureDevice(int deviceId, const QString& systemType, const QString& deviceName) {
    switch (CommandOfTag(systemType)) {
    case DeviceCommand::Connect:
        // Only a tag naming a kind connects; None, Failed and a tag with no kind leave the current
        // source as it is.
        if (const std::optional<SourceKind> kind = KindOfTag(systemType); kind && *kind != SourceKind::None && *kind != SourceKind::Failed) {
            deviceCaption_ = deviceName;
            // The old source is disconnected first, which saves its settings and drops to the None
            // back-end. The device index is set before the new back-end is made and initialized.
            Disconnect();
            Vars.DeviceIndex = deviceId;
            connectKind(*kind);
            Vars.CurrentDeviceID = QString::number(deviceId);
            Vars.CurrentSystemType = systemType;
            Initialize();
            deviceCaption_ = deviceName;
            if (*kind != SourceKind::Wms) SaveSetting(SettingsAppTitle(), QStringLiteral("System"), QStringLiteral("LastDevice"), deviceName);
        }
        break;
    case DeviceCommand::Unplug:
        setCaption(Translate("Disconnected"));
        Disconnect();
        MsgBox(Translate("Device Driver Disconnected.") + QStringLiteral("\r\n") +
                   Translate("Can be now removed if is a USB/Firewire device..."),
               PromptIcon::Information);
        break;
    case DeviceCommand::Info:
        showVideoInfo();
        break;
    case DeviceCommand::Heading:
        break;
    }
}

void VideoScreen::showVideoInfo() {
    // The source's window is refreshed before the information lines are read from the window title
    // and the driver.
    backend_->RefreshWindow();
    // One information window: a second open brings the first forward.
    for (VideoInfo* open : window()->findChildren<VideoInfo*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A hidden information window is passed over, so only a visible one is brought forward.
        if (!open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return;
    }
    auto* info = new VideoInfo(VideoInfoLines(Tag(), windowTitle(), capDriverVersion(Vars.DeviceIndex), Vars.DriverCaps), window());
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->show();
}

void VideoScreen::Initialize() {
    mastertoolbar_->hide();
    // The wait cursor and the caption stay until commonEnd clears them at the end of the connect.
    setBusy(true);
    setCaption(Translate("Initializing..."));
    backend_->Initialize();
}

// The connect goes on here once the engine has opened the source, or failed to.
void VideoScreen::engineOpened() { backend_->opened(); }

void VideoScreen::engineFailed(const QString& reason) {
    // The reason reaches the status line before the back-end's failed runs.
    emit statusText(reason);
    backend_->failed();
}

void VideoScreen::commonEnd() {
    setBusy(false);
    setCaption(deviceCaption_);
    emit initialized();
}

void VideoScreen::Disconnect() {
    dvStatus_.stop();
    mastertoolbar_->hide();
    dvPos_->hide();
    dvTaken_->hide();
    setCaption(SettingsAppTitle());
    grabPending_ = false;
    // These three values are saved for every kind, a None source included.
    SaveSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("PUMV"), Vars.AVIInfo[7]);
    SaveSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("AP"), Vars.AVIInfo[8]);
    SaveSetting(SettingsAppVC, QStringLiteral("VC"), QStringLiteral("ES"), Vars.AVIInfo[9]);
    // Only a device has a set-up of its own to keep.
    if (Kind() != SourceKind::None && Kind() != SourceKind::Failed) emit parametersFile(true);
    // The kind check above has to come before connectKind at the end, after which Kind() is None.
    backend_->Disconnect();
    statusBar_->hide();
    resizeFrame(DisconnectedWidth, DisconnectedHeight);
    connectKind(SourceKind::None);
}

// Each operation is the connected source's.
void VideoScreen::Overlay() { backend_->Overlay(); }
void VideoScreen::Preview(int frameRate) { backend_->Preview(frameRate); }
void VideoScreen::Record(const MovieSettings& movie) { backend_->Record(movie); }
void VideoScreen::SaveStill(const QString& fileName, int quality, bool onClipboard) { backend_->SaveStill(fileName, quality, onClipboard); }
void VideoScreen::SetCaptureParameters() { backend_->SetCaptureParameters(); }
void VideoScreen::RefreshWindow() { backend_->RefreshWindow(); }
void VideoScreen::VideoSource() { backend_->VideoSource(); }
void VideoScreen::VideoFormat() { backend_->VideoFormat(); }
void VideoScreen::VideoDisplay() { backend_->VideoDisplay(); }
void VideoScreen::WDMCaptureDialog() { backend_->WDMCaptureDialog(); }
void VideoScreen::VideoCompressionDialog(bool audio) { backend_->VideoCompressionDialog(audio); }
void VideoScreen::ResizeWDM() { backend_->ResizeWDM(); }
void VideoScreen::SizeVideoWindow() { backend_->SizeVideoWindow(); }
QString VideoScreen::GetFilename() const { return backend_->GetFilename(); }
QImage VideoScreen::CurrentFrame() const { return backend_->currentFrame(); }
void VideoScreen::OpenMultipleImage() { backend_->OpenMultipleImage(); }
void VideoScreen::CloseMultipleCapture() { backend_->CloseMultipleCapture(); }
// A movie counts as running when either the capture control or the back-end reports one.
bool VideoScreen::Capturing() const { return wdmX_->Capturing() || backend_->capturing(); }
bool VideoScreen::ProgressThroughCallback() const { return backend_->progressThroughCallback(); }
bool VideoScreen::StopsOnRequest() const { return backend_->stopsOnRequest(); }
bool VideoScreen::PreviewFollowsMovieRate() const { return backend_->previewFollowsMovieRate(); }
bool VideoScreen::FullScreenInPlace() { return backend_->FullScreenInPlace(); }
bool VideoScreen::ChooseAudioDevice(int position) { return backend_->chooseAudioDevice(position); }
void VideoScreen::ChooseAudioInput(int position) { backend_->chooseAudioInput(position); }

void VideoScreen::StopCapture() {
    backend_->StopCapture();
    // "Stopped" is shown whatever the back-end's StopCapture did, the default "not supported"
    // answer included.
    emit statusText(Translate("Stopped"));
}

void VideoScreen::SetFilename(const QString& fileName) {
    backend_->SetFilename(fileName);
    emit panelText(QStringLiteral("filename"), Translate("Filename: ") + values.commonDialogFileName);
}

void VideoScreen::CaptureSingle() {
    if (backend_->CaptureSingle()) emit statusText(Translate("Capturing Frame"));
}

void VideoScreen::AudioVFW(bool x) { emit audioMenuEnabled(x); }

void VideoScreen::connectCaptureNotifications() {
    // The 100 ms status timer runs only between the control's start and end of a capture.
    connect(wdmX_, &CaptureControl::captureStarted, this, [this] { wdmStatus_.start(); });
    connect(wdmX_, &CaptureControl::captureEnded, this, [this](const QString& reason) {
        wdmStatus_.stop();
        // An empty reason is a normal end and is not shown. movieStopRequested is held back while
        // a still grab is pending, but movieFinished always goes out with the reason.
        if (!reason.isEmpty()) emit statusText(reason);
        if (!grabPending_) emit movieStopRequested();
        emit movieFinished(reason);
    });
}

void VideoScreen::closeEvent(QCloseEvent* event) {
    // The video window lives as long as the program; only the program's end closes it.
    if (Vars.ShuttingDown) {
        event->accept();
    } else {
        event->ignore();
    }
}

// The MDI frame when the window sits in one, else the window itself; drags and resizes act on
// that.
QWidget* VideoScreen::frame() { return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this; }

// A press on the picture moves the window until the button is released, as a drag of its caption would.
void VideoScreen::DragWindow() {
    dragging_ = true;
    // The offset keeps the grab point under the cursor. A cursor at (500, 300) over a frame at
    // (400, 250) gives (100, 50), and a move to (520, 310) then puts the frame at (420, 260).
    dragOffset_ = QCursor::pos() - frame()->pos();
    // The move cursor is only set for back-ends whose picture goes through the capture control.
    if (backend_->throughControl()) wdmX_->setCursor(Qt::SizeAllCursor);
}

bool VideoScreen::eventFilter(QObject* watched, QEvent* event) {
    // The capture window is looked up from Vars.CaptureWindow on each event. When there is none,
    // only the capture control's events count.
    const QWidget* capture = CaptureWindow::find(Vars.CaptureWindow);
    if (watched == wdmX_ || (capture != nullptr && watched == capture)) {
        if (event->type() == QEvent::MouseMove && dragging_) {
            frame()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
        } else if (event->type() == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            // The release ends the drag and clears the cursor on whichever watched widget received
            // it.
            static_cast<QWidget*>(watched)->unsetCursor();
        }
    }
    // Events are always passed on, so the watched widget still gets every move and release.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
