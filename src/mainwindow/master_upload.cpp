// The uploads of a series' images: the "netset" button's Internet Settings, the uploader that the
// multiple-image step hands its files to, and the upload window that shows them being sent.

#include "master.h"

#include "controller/series.h"
#include "core/folders.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "network/ftp_windows.h"
#include "network/uploader.h"
#include "ui/keyed.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace kestrova {

namespace {

const QString NetSection = QStringLiteral("NET");

// The destination that the Internet Settings name now; port 0 is the FTP port.
UploadDestination SettingsDestination() {
    UploadDestination destination;
    destination.server = Vars.FTPServer.trimmed();
    destination.port = Vars.FTPPort == 0 ? 21 : int(quint16(Vars.FTPPort));
    destination.username = Vars.FTPUsername;
    destination.directory = Vars.FTPDirectory;
    destination.caFile = GetSetting(SettingsAppVC, NetSection, QStringLiteral("CAFILE"));
    return destination;
}

QString UploadingText() { return Translate("Uploading Image..."); }

}  // namespace

void Master::setUpUploads() {
    const QString home = Vars.AppFolder.isEmpty() ? ResolveAppFolder() : Vars.AppFolder;
    // The queue keeps no password: an image waiting for the server of the settings gets theirs.
    uploader_ = new Uploader(home + QStringLiteral("upload-queue/"), [](const UploadDestination& destination) {
        const UploadDestination now = SettingsDestination();
        const bool same = destination.server == now.server && destination.port == now.port && destination.username == now.username;
        return same ? Vars.FTPPassword : QString();
    }, this);
    connect(this, &Master::uploadWanted, this, &Master::uploadImage);
    connect(uploader_, &Uploader::uploadStarted, this, [this] { statusString_->setText(UploadingText()); });
    connect(uploader_, &Uploader::idle, this, [this] {
        if (statusString_->text() == UploadingText()) statusString_->clear();
        if (ftpImage_) ftpImage_->close();
    });
    connect(FindKeyed<QAction>(MultipleImageToolbar, QStringLiteral("netset")), &QAction::triggered, this, &Master::showInternetSettings);
    // What an earlier run left waiting goes once the last run's settings are loaded.
    QTimer::singleShot(0, uploader_, &Uploader::start);
}

void Master::uploadImage(const QString& localFile, const QString& remoteName) {
    const UploadDestination destination = SettingsDestination();
    if (destination.server.isEmpty()) {
        statusString_->setText(Translate("Not uploaded: no server in the Internet Settings"));
        return;
    }
    uploader_->setHangUp(GetSetting(SettingsAppVC, NetSection, QStringLiteral("HANGUP"), QStringLiteral("1")) == QLatin1String("1"));
    const int type = multipleImageMode();
    const bool refreshed = type == SeriesRefreshedBitmap || type == SeriesRefreshedJpeg;
    if (!uploader_->add(localFile, remoteName, destination, refreshed)) {
        statusString_->setText(uploader_->queueText());
        return;
    }
    if (!ftpImage_) ftpImage_ = new FTPImage(*uploader_, this);
    ftpImage_->show();
}

void Master::showInternetSettings() {
    if (!netConfig_) netConfig_ = new NetConfig(this);
    netConfig_->show();
    netConfig_->raise();
    netConfig_->activateWindow();
}

FTPImage* Master::uploadWindow() const { return ftpImage_; }

NetConfig* Master::internetSettingsWindow() const { return netConfig_; }

}  // namespace kestrova
