// The AVI tools and the compression choice as the main window opens them.

#include "master.h"

#include "avitools/codecs_window.h"
#include "avitools/movie_viewer.h"
#include "avitools/other_info.h"
#include "avitools/what_codec.h"
#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace kestrova {

namespace {

// Showing, raising and activating lets a reused tool window come to the front instead of a second
// one opening.
template <typename Window>
void bringForward(Window* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

OtherInfo* Master::otherInfoWindow() const { return otherInfo_; }

void Master::showOtherInfo() {
    // The window is created on first use, and later calls reuse it while it exists.
    // WA_DeleteOnClose frees it when it is closed.
    if (!otherInfo_) {
        otherInfo_ = new OtherInfo(this);
        otherInfo_->setWindowFlag(Qt::Window);
        otherInfo_->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringForward(otherInfo_.data());
}

void Master::showVideoCompression() {
    const QAction* audio = FindKeyed<QAction>(movieToolbar_, QStringLiteral("audio"));
    // A movie toolbar with no audio button counts as audio off.
    videoScreen_->VideoCompressionDialog(audio && audio->isChecked());
}

void Master::showCodecs() {
    if (!codecs_) {
        codecs_ = new CodecsWindow(this);
        codecs_->setWindowFlag(Qt::Window);
        codecs_->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringForward(codecs_.data());
}

// Every call opens a separate viewer, and no existing one is reused. It sets the global ViewerOpen
// flag, and its status texts go to the status panel's StatusString label.
MovieViewer* Master::openMovieViewer(const QString& fileName) {
    auto* viewer = new MovieViewer(this);
    viewer->setWindowFlag(Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    Vars.ViewerOpen = true;
    viewer->setWindowTitle(QFileInfo(fileName).fileName());
    connect(viewer, &MovieViewer::statusText, statusString_, &QLabel::setText);
    // Each extracted frame opens its own image editor. The frame serves as both the picture and
    // the reset picture, so resetting returns to the extracted frame.
    connect(viewer, &MovieViewer::frameExtracted, this, [this](const QImage& frame, const QString& caption) {
        auto* editor = new Image(this);
        editor->setWindowFlag(Qt::Window);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setPicture(frame);
        editor->setResetPicture(frame);
        editor->setWindowTitle(caption);
        placeEditor(*editor);
        editor->show();
    });
    viewer->open(fileName);
    viewer->show();
    return viewer;
}

void Master::chooseMovieForViewer() {
    const QString name = CurrentPrompts().openFile(
        Translate("Open AVI"), QtFileFilter(QStringLiteral(QT_TR_NOOP("Movie File (*.avi)") "|*.avi|")), QString());
    // An empty name means the dialog was cancelled, and no viewer opens.
    if (!name.isEmpty()) openMovieViewer(name);
}

void Master::buildVideoSettingsMenu() {
    // The menu is appended at the end of the menu bar, unlike the audio menu, which is placed
    // before the Window menu.
    QMenu* video = menuBar()->addMenu(Translate("Video &Settings"));
    video->setObjectName(QStringLiteral("mnuVideoSettings"));
    auto item = [video](const char* name, const char* caption) {
        QAction* action = video->addAction(Translate(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(item("mnuVideoCompression", QT_TR_NOOP("Video Compression")), &QAction::triggered, this, &Master::showVideoCompression);
    connect(item("mnuVideoCodecs", QT_TR_NOOP("Video Codecs")), &QAction::triggered, this, &Master::showCodecs);
    connect(item("mnuWhatCodec", QT_TR_NOOP("What Codec...")), &QAction::triggered, this, [] { WhatCodec(); });
}

}  // namespace kestrova
