// The main window's side of the video window: its MDI frame, the device tool bar, the chooser at
// start-up and the status texts it reports.

#include "master.h"

#include "capture/device_chooser.h"
#include "capture/device_toolbar.h"
#include "capture/video_screen.h"

#include "core/global_state.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QMenuBar>
#include <QSpinBox>

namespace kestrova {

void Master::setUpVideo() {
    videoScreen_ = new VideoScreen;
    // VideoScreen goes into an MDI sub-window with only a title and a minimize button, sized 320
    // by 260 at the top-left of the area.
    videoFrame_ = mdiArea_->addSubWindow(videoScreen_, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    videoFrame_->setObjectName(QStringLiteral("VideoScreenFrame"));
    videoFrame_->resize(320, 260);
    videoFrame_->move(0, 0);
    videoScreen_->show();

    deviceToolbar_ = new DeviceToolbar(*videoScreen_, this);
    addToolBar(Qt::TopToolBarArea, deviceToolbar_);
    // The device bar follows each controls change of the video window, as the tuner band does.
    connect(videoScreen_, &VideoScreen::controlsChanged, deviceToolbar_, &DeviceToolbar::applyControls);
    connect(deviceToolbar_, &DeviceToolbar::fullscreenClicked, this, &Master::ViewFullscreen);
    QToolButton* about = deviceToolbar_->button(QStringLiteral("about"));
    about->setEnabled(true);
    connect(about, &QToolButton::clicked, this, &Master::showAbout);
    connect(videoScreen_, &VideoScreen::timeText, this, [this](const QString& text) {
        // The status labels are looked up by object name in the status panel for each text that
        // arrives.
        statusPanel_->findChild<QLabel*>(QStringLiteral("StatusTime"))->setText(text);
    });
    connect(videoScreen_, &VideoScreen::droppedText, this, [this](const QString& text) {
        statusPanel_->findChild<QLabel*>(QStringLiteral("DroppedString"))->setText(text);
    });
    connect(videoScreen_, &VideoScreen::captureWindowMenu, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        // Pops up the menu of the menu bar's fourth entry at the mouse, but only when that entry
        // exists and has a menu.
        if (menus.size() > 3 && menus[3]->menu()) menus[3]->menu()->popup(QCursor::pos());
    });
    // The first picture is fitted once the video window reports that it is initialized.
    connect(videoScreen_, &VideoScreen::initialized, this, &Master::fitFirstPicture);
    // The device's own set-up: kept when it disconnects, given back to a capture-window driver
    // (a driver without a file yet keeps what the window has).
    connect(videoScreen_, &VideoScreen::parametersFile, this, [this](bool write) {
        if (write) {
            SaveCaptureParameters(deviceParametersPath());
        } else if (QFileInfo::exists(deviceParametersPath())) {
            LoadCaptureParameters(deviceParametersPath());
        }
    });
    connect(videoScreen_, &VideoScreen::vfwSettingsRead, this, [this](const VfwDriverSettings& driver) {
        // Settings read from a capture-window driver fill the movie widgets, then the audio format
        // and the audio switch.
        movieFrameRate_->setValue(driver.frameRate);
        movieDisableLimit_->setChecked(driver.noLimit);
        movieHours_->setValue(driver.hours);
        movieMinutes_->setValue(driver.minutes);
        movieSeconds_->setValue(driver.seconds);
        ShowAudioFormat(driver.waveFormat);
        AudioOnOff(driver.audio);
    });
}

ChooseDevice* Master::startDeviceChoice() {
    QStringList devices;
    CaptureControl& control = *videoScreen_->wdmX();
    // Only the capture control's video devices are gathered here; the capture-window driver names
    // come from VfwDriverNames, and both go into the device menu before the chooser reads its
    // entries.
    for (int i = 0; i < control.VideoDeviceCount(); ++i) devices << control.VideoDeviceName(i);
    deviceToolbar_->BuildDeviceMenu(VfwDriverNames(), Vars.NewerWindows, devices);
    auto* chooser = new ChooseDevice(deviceToolbar_->deviceEntries(), *videoScreen_, this);
    // The chooser deletes itself when it is closed, so the returned pointer is valid only while it
    // is open.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->show();
    return chooser;
}

}  // namespace kestrova
