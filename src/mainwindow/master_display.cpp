// The main window's display controls: full screen, the preview rate, the renderer, the picture laid
// over the live video, and the program's priority.

#include "master.h"

#include "capture/device_toolbar.h"
#include "capture/fullscreen_window.h"
#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/picture_writer.h"
#include "platform/process_priority.h"
#include "platform/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

namespace kestrova {

// Wires the display controls. The DirectX, Overlay Image, Clear and Priority items and the
// controlsChanged handler are added only when the View menu is found.
void Master::setUpDisplay() {
    // The priority setter is held in a member, and cpuPriorityClicked calls whatever it holds;
    // here that is the platform function.
    setPriority = SetProcessPriority;
    // buildMenus adds Full Screen disabled, so it is enabled and connected here only when it
    // exists.
    if (auto* fullscreen = findChild<QAction*>(QStringLiteral("mnuFullScreen"))) {
        fullscreen->setEnabled(true);
        connect(fullscreen, &QAction::triggered, this, &Master::ViewFullscreen);
    }
    // activated passes the chosen index, which previewRateClicked turns into a rate.
    connect(previewRate_, qOverload<int>(&QComboBox::activated), this, &Master::previewRateClicked);
    QMenu* view = findChild<QMenu*>(QStringLiteral("mnuView"));
    // Without the View menu, nothing below this line runs.
    if (!view) return;
    view->addSeparator();
    QAction* directX = view->addAction(Translate("DirectX"));
    directX->setObjectName(QStringLiteral("mnuDirectX"));
    directX->setCheckable(true);
    connect(directX, &QAction::triggered, this, &Master::toggleDirectX);
    QAction* overlay = view->addAction(Translate("Overlay Image"));
    overlay->setObjectName(QStringLiteral("mnuOverlayImage"));
    overlay->setCheckable(true);
    connect(overlay, &QAction::triggered, this, [this, overlay] {
        overlay->setChecked(!overlay->isChecked());  // the tick follows the choice, not the click
        // OverlayImage sets the tick itself, and only once both a picture and a colour have been
        // chosen.
        OverlayImage();
    });
    QAction* clear = view->addAction(Translate("Clear"));
    clear->setObjectName(QStringLiteral("mnuClear"));
    // Clearing sends a null image with zero offsets and a default colour to the same call that
    // lays a picture over the video.
    connect(clear, &QAction::triggered, this, [this] { videoScreen_->wdmX()->ImageOverlay(QImage(), 0, 0, QColor(), 0); });
    QAction* overlayMode = findChild<QAction*>(QStringLiteral("mnuOverlay"));
    // On each controls change, the items follow what the device offers. Clear is enabled only
    // while Overlay Image is ticked.
    connect(videoScreen_, &VideoScreen::controlsChanged, this, [directX, overlay, clear, overlayMode](const DeviceControls& controls) {
        if (overlayMode) overlayMode->setEnabled(controls.overlay);
        directX->setEnabled(controls.directX);
        directX->setChecked(controls.directXChecked);
        overlay->setEnabled(controls.overlayImage);
        clear->setEnabled(overlay->isChecked());
    });
    QMenu* priority = view->addMenu(Translate("Priority"));
    priority->setObjectName(QStringLiteral("cpu_priority"));
    const std::array<const char*, 3> captions = {QT_TR_NOOP("RealTime Priority"), QT_TR_NOOP("High Priority"),
                                                 QT_TR_NOOP("Normal Priority")};
    // Entries are added in the order RealTime, High, Normal, so each index matches NiceValues in
    // cpuPriorityClicked. Normal, entry 2, starts ticked.
    for (int entry = 0; entry < 3; ++entry) {
        QAction* item = priority->addAction(Translate(captions[size_t(entry)]));
        item->setCheckable(true);
        item->setChecked(entry == 2);
        connect(item, &QAction::triggered, this, [this, entry] { cpuPriorityClicked(entry); });
    }
}

void Master::cpuPriorityClicked(int entry) {
    // entry indexes this array directly, so it is in 0..2 as set by the menu entries.
    static constexpr int NiceValues[] = {PriorityRealTime, PriorityHigh, PriorityNormal};
    // The menu is found by the object name given in setUpDisplay, and its actions are the three
    // entries in order.
    const QList<QAction*> items = findChild<QMenu*>(QStringLiteral("cpu_priority"))->actions();
    // An empty string means the priority was set; any other text is the reason, which is shown to
    // the user.
    const QString refused = setPriority(NiceValues[entry]);
    if (!refused.isEmpty()) {
        // The tick stays where the priority is.
        items[entry]->setChecked(false);
        CurrentPrompts().message(Translate("The priority cannot be changed: ") + refused, PromptIcon::Critical,
                                 PromptButtons::Ok, SettingsAppTitle());
        return;
    }
    // On success exactly one entry is left ticked, so the three act as a radio group.
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == entry);
}

void Master::previewRateClicked(int position) {
    // Combo position 0 means rate 1, so position 4 stores 5.
    Vars.PreviewRate = short(position + 1);
    videoScreen_->Preview(Vars.PreviewRate);
    // When the driver ties the preview rate to the movie rate, the movie frame-rate spin box is
    // set to the same value.
    if (videoScreen_->PreviewFollowsMovieRate()) movieFrameRate_->setValue(Vars.PreviewRate);
}

void Master::ViewFullscreen() {
    // A driver that fills the screen in place needs none of the steps below.
    if (videoScreen_->FullScreenInPlace()) return;
    // A capture-window driver fills the screen in a window of its own. The video window's own caption names the device again; the main window's would be stored
    // as the last device.
    const QString device = videoScreen_->DeviceCaption();
    videoScreen_->Disconnect();
    // The device ID is set from DeviceIndex so that the reconnect after the window closes has a
    // value to read.
    Vars.CurrentDeviceID = QString::number(Vars.DeviceIndex);
    const QToolButton* overlay = deviceToolbar_->button(QStringLiteral("overlay"));
    // The overlay button's state is read before the device is handed over, so it can be passed in
    // Tag and restored afterwards.
    const bool overlayDown = overlay && overlay->isChecked();
    // The rate uses the same index-plus-one mapping as previewRateClicked.
    Fullscreen fullscreen(videoScreen_->mira(), previewRate_->currentIndex() + 1, this);
    fullscreen.Tag = overlayDown ? QStringLiteral("OVERLAY") : QString();
    fullscreenOpened(fullscreen);
    // exec blocks until the full-screen window closes.
    fullscreen.exec();
    if (Vars.ShuttingDown) return;  // the system closed the program while the picture filled the screen
    // The reconnect uses the ID as it stands after the window closes, with the caption saved
    // before disconnecting.
    videoScreen_->ConnectVideoCaptureDevice(Vars.CurrentDeviceID.toInt(), Vars.CurrentSystemType, device);
    if (overlayDown) videoScreen_->Overlay();
}

void Master::toggleDirectX(bool checked) {
    // The choice is stored as Yes or No under System/VMR.
    SaveSetting(SettingsAppTitle(), QStringLiteral("System"), QStringLiteral("VMR"), checked ? QStringLiteral("Yes") : QStringLiteral("No"));
    CaptureControl& control = *videoScreen_->wdmX();
    // The renderer is switched while disconnected: disconnect, set VMR9, reconnect, restart
    // preview, then resize.
    control.setConnected(false);
    control.setUseVMR9(checked);
    control.setConnected(true);
    control.setPreviewOn(true);
    videoScreen_->ResizeWDM();
}

void Master::OverlayImage() {
    auto* item = findChild<QAction*>(QStringLiteral("mnuOverlayImage"));
    const QString name = CurrentPrompts().openFile(
        Translate("Open..."),
        QtFileFilter(QStringLiteral(QT_TR_NOOP("All files ") "|*.bmp;*.jpg;*.gif|" QT_TR_NOOP("GIF File (*.gif)") "|*.gif|"
                                    QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|" QT_TR_NOOP("JPEG Image File (*.jpg)") "|*.jpg|")),
        QString());
    // When the file dialog is cancelled, the overlay and its tick are left as they were.
    if (name.isEmpty()) return;
    // The picture is kept in MotionPicture even if the colour choice is then cancelled.
    videoScreen_->MotionPicture = ReadPicture(name);
    const std::optional<QColor> colour = CurrentPrompts().chooseColor(Qt::black, Translate("Choose the transparency color..."));
    if (!colour) return;
    // The chosen colour is the transparent one, and the picture is laid at offset zero.
    videoScreen_->wdmX()->ImageOverlay(videoScreen_->MotionPicture, 0, 0, *colour, 0);
    item->setChecked(true);
    // Clear becomes usable as soon as an overlay is shown.
    findChild<QAction*>(QStringLiteral("mnuClear"))->setEnabled(true);
}

}  // namespace kestrova
