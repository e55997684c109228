// The File, Edit, View, Toolbars, Help and Window menus of the main window. Items whose windows come
// with later parts of the program are there, disabled.

#include "master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/picture_writer.h"
#include "platform/prompts.h"
#include "ui/splash_window.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>

namespace kestrova {

namespace {

// Each item gets an object name so other methods can find it with findChild; setUpDisplay does
// this for mnuView, mnuFullScreen and mnuOverlay.
QAction* addItem(QMenu* menu, const QString& name, const char* caption) {
    QAction* item = menu->addAction(Translate(caption));
    item->setObjectName(name);
    return item;
}

// Items are added disabled; setUpDisplay later enables mnuFullScreen.
QAction* laterItem(QMenu* menu, const QString& name, const char* caption) {
    QAction* item = addItem(menu, name, caption);
    item->setEnabled(false);
    return item;
}

}  // namespace

// Tiles the visible, non-minimized sub-windows in equal strips: columns for Horizontal, rows for
// Vertical. For example, a 1000-pixel-wide viewport with 3 windows gives widths of 333 at x 0, 333
// and 666, leaving the last pixel unused.
void ArrangeSubWindows(QMdiArea& area, Qt::Orientation orientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (window->isVisible() && !window->isMinimized()) windows << window;
    }
    // With no window to tile, this returns before count is used as a divisor.
    if (windows.isEmpty()) return;
    const QRect space = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        if (orientation == Qt::Horizontal) {
            const int width = space.width() / count;
            windows[i]->setGeometry(i * width, 0, width, space.height());
        } else {
            const int height = space.height() / count;
            windows[i]->setGeometry(0, i * height, space.width(), height);
        }
    }
}

// Lines minimized windows up along the bottom of the viewport from the left, each placed after the
// previous one's width. Other windows are not moved.
void ArrangeIcons(QMdiArea& area) {
    int left = 0;
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isMinimized()) continue;
        window->move(left, area.viewport()->height() - window->height());
        left += window->width();
    }
}

// Adds the menus File, Edit and View, then calls buildVideoSettingsMenu, then adds Toolbars,
// Scanner, Window and Help. setUpDisplay later appends more items to View, finding it by name.
void Master::buildMenus() {
    QMenu* file = menuBar()->addMenu(Translate("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    const std::array<std::pair<const char*, const char*>, 5> modes = {
        {{"movie", QT_TR_NOOP("Movie Capture... (CTRL+M)")},
         {"image", QT_TR_NOOP("Image Capture... (CTRL+I)")},
         {"multiple", QT_TR_NOOP("Multiple Image Capture... (CTRL+U)")},
         {"avibuilder", QT_TR_NOOP("AVI Builder... (CTRL+A)")},
         {"webshare", QT_TR_NOOP("Webcam Broadcast... (CTRL+W)")}}};
    // Each mode key becomes both the object name mnuMode_<key> and the argument to SetCaptureMode.
    // The CTRL keys appear only in the captions and no shortcut is set here.
    for (const auto& [key, caption] : modes) {
        const QString mode = QString::fromLatin1(key);
        connect(addItem(file, QStringLiteral("mnuMode_") + mode, caption), &QAction::triggered, this,
                [this, mode] { SetCaptureMode(mode); });
    }
    connect(addItem(file, QStringLiteral("mnuBroadcast"), QT_TR_NOOP("Windows Media Broadcast...")), &QAction::triggered,
            this, [] {
                // The broadcast program is started detached from the application folder, and only
                // a failure to start it is reported.
                if (!QProcess::startDetached(Vars.AppFolder + QStringLiteral("kestrova-broadcast"))) {
                    MsgBox(Translate("Error 02: Cannot run Video Kestrova Broadcast"), PromptIcon::Critical);
                }
            });
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuOpen"), QT_TR_NOOP("&Open Capture File...")), &QAction::triggered, this,
            &Master::openCaptureFile);
    connect(addItem(file, QStringLiteral("mnuSave"), QT_TR_NOOP("&Save Capture File...")), &QAction::triggered, this,
            &Master::saveParametersClicked);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuPreferences"), QT_TR_NOOP("&Preferences")), &QAction::triggered, this,
            [this] { showPreferences(); });
    // This item always shows the unavailable message.
    connect(addItem(file, QStringLiteral("mnuSystemInformation"), QT_TR_NOOP("&System Information...")),
            &QAction::triggered, this, [] {
                // No system information tool is known on this platform.
                MsgBox(Translate("System Information Is Unavailable At This Time"));
            });
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuExit"), QT_TR_NOOP("E&xit")), &QAction::triggered, this, &Master::exitProgram);

    QMenu* edit = menuBar()->addMenu(Translate("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // Capture Frame and Put On Clipboard both call SaveImage and differ only in the clipboard
    // flag.
    connect(addItem(edit, QStringLiteral("mnuCaptureFrame"), QT_TR_NOOP("Capture Frame")), &QAction::triggered, this,
            [this] { SaveImage(false); });
    edit->addSeparator();
    connect(addItem(edit, QStringLiteral("mnuOtherInformation"), QT_TR_NOOP("Other Information")), &QAction::triggered, this,
            &Master::showOtherInfo);
    edit->addSeparator();
    connect(addItem(edit, QStringLiteral("mnuPutOnClipboard"), QT_TR_NOOP("Put On Clipboard")), &QAction::triggered, this,
            [this] { SaveImage(true); });

    QMenu* view = menuBar()->addMenu(Translate("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // The enabled state of Overlay Mode follows the device, through setUpDisplay's controlsChanged
    // handler.
    connect(addItem(view, QStringLiteral("mnuOverlay"), QT_TR_NOOP("Overlay Mode")), &QAction::triggered, this,
            [this] { videoScreen_->Overlay(); });
    // The rate uses the combo index plus one, as previewRateClicked does.
    connect(addItem(view, QStringLiteral("mnuPreview"), QT_TR_NOOP("Preview Mode")), &QAction::triggered, this,
            [this] { videoScreen_->Preview(previewRate_->currentIndex() + 1); });
    view->addSeparator();
    laterItem(view, QStringLiteral("mnuFullScreen"), QT_TR_NOOP("Full Screen"));

    buildVideoSettingsMenu();

    QMenu* toolbars = menuBar()->addMenu(Translate("&Toolbars"));
    toolbars->setObjectName(QStringLiteral("mnuToolbars"));
    buildToolbarsMenu(toolbars);

    QMenu* scanner = menuBar()->addMenu(Translate("&Scanner"));
    scanner->setObjectName(QStringLiteral("TWAINx"));
    buildScannerMenu(scanner);

    QMenu* window = menuBar()->addMenu(Translate("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    connect(addItem(window, QStringLiteral("mnuTileHorizontally"), QT_TR_NOOP("Tile &Horizontally")), &QAction::triggered,
            this, [this] { ArrangeSubWindows(*mdiArea_, Qt::Horizontal); });
    connect(addItem(window, QStringLiteral("mnuTileVertically"), QT_TR_NOOP("Tile &Vertically")), &QAction::triggered,
            this, [this] { ArrangeSubWindows(*mdiArea_, Qt::Vertical); });
    // Cascade is connected straight to the QMdiArea slot.
    connect(addItem(window, QStringLiteral("mnuCascade"), QT_TR_NOOP("&Cascade")), &QAction::triggered, mdiArea_,
            &QMdiArea::cascadeSubWindows);
    connect(addItem(window, QStringLiteral("mnuArrangeIcons"), QT_TR_NOOP("&Arrange Icons")), &QAction::triggered, this,
            [this] { ArrangeIcons(*mdiArea_); });

    QMenu* help = menuBar()->addMenu(Translate("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* helpFile = addItem(help, QStringLiteral("mnuHelpFile"), QT_TR_NOOP("&Help"));
    helpFile->setShortcut(QKeySequence(Qt::Key_F1));
    // The application-wide context makes F1 work from any of the program's windows, not only this
    // one.
    helpFile->setShortcutContext(Qt::ApplicationShortcut);
    connect(helpFile, &QAction::triggered, this, &Master::showHelp);
    help->addSeparator();
    connect(addItem(help, QStringLiteral("mnuSplash"), QT_TR_NOOP("&Splash Window")), &QAction::triggered, this, [this] {
        // A new splash window is made on each click and deleted when it closes.
        auto* splash = new SplashWindow(Vars.VersionText, 3000, this);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
    });
    help->addSeparator();
    connect(addItem(help, QStringLiteral("mnuUpgrades"), QT_TR_NOOP("Check for Upgrades...")), &QAction::triggered, this,
            [] {
                // The update program receives one argument: a fixed prefix joined to this
                // program's path.
                QProcess::startDetached(Vars.AppFolder + QStringLiteral("kestrova-update"),
                                        {QStringLiteral("qorb&") + QCoreApplication::applicationFilePath()});
            });
    connect(addItem(help, QStringLiteral("mnuOnWeb"), QT_TR_NOOP("Video Kestrova on Web...")), &QAction::triggered, this,
            [this] { openInBrowser(Vars.HomePageAddress); });
    help->addSeparator();
    connect(addItem(help, QStringLiteral("mnuAbout"), QT_TR_NOOP("&About Video Kestrova...")), &QAction::triggered, this,
            &Master::showAbout);
}

void Master::openCaptureFile() {
    const QString name = CurrentPrompts().openFile(
        Translate("Open..."),
        QtFileFilter(QStringLiteral(QT_TR_NOOP("All files ") "|*.vcp;*.bmp;*.jpg;*.avi|" QT_TR_NOOP("Kestrova Parameters (*.vcp)") "|*.vcp|"
                                    QT_TR_NOOP("Movie File (*.avi)") "|*.avi|" QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|"
                                    QT_TR_NOOP("JPEG Image File (*.jpg)") "|*.jpg|")),
        QString());
    if (name.isEmpty()) return;
    // The file type is chosen by the last three characters in lower case. For example, "Clip.AVI"
    // gives "avi" and opens the movie viewer; any ending other than avi, vcp, bmp or jpg does
    // nothing.
    const QString ending = name.right(3).toLower();
    if (ending == QLatin1String("avi")) {
        openMovieViewer(name);
        return;
    }
    if (ending == QLatin1String("vcp")) {
        LoadCaptureParameters(name);
        return;
    }
    if (ending != QLatin1String("bmp") && ending != QLatin1String("jpg")) return;
    const QImage picture = ReadPicture(name);
    // An unreadable picture is reported, and the editor is left untouched.
    if (picture.isNull()) {
        CurrentPrompts().message(Translate("Bad file format."), PromptIcon::Critical, PromptButtons::Ok,
                                 SettingsAppTitle());
        return;
    }
    // Unlike SaveImage, opened pictures share one editor, which is created on first use.
    if (imageEditor_ == nullptr) {
        imageEditor_ = new Image(this);
        imageEditor_->setWindowFlag(Qt::Window);
    }
    imageEditor_->setPicture(picture);
    imageEditor_->setWindowTitle(name);
    // The editor is placed only when it is not already showing, so an open editor keeps its
    // position.
    if (!imageEditor_->isVisible()) placeEditor(*imageEditor_);
    imageEditor_->show();
}

}  // namespace kestrova
