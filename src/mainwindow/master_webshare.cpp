// The web share band: the port, the picture quality, the page address and the streaming status;
// the server goes on with the "webshare" mode and off with every other. Its "Publish..." button sends
// the live picture to a streaming server instead, in any mode, until it is pressed again.

#include "master.h"

#include "capture/video_screen.h"
#include "core/folders.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "network/webshare.h"
#include "platform/capture_control.h"
#include "platform/capture_window.h"
#include "platform/media/devices.h"
#include "platform/media/media_session.h"
#include "platform/media/publisher.h"
#include "platform/media/test_pattern.h"
#include "platform/prompts.h"
#include "platform/stream_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

namespace kestrova {

namespace {

const QString WebShareSection = QStringLiteral("WebShare");
constexpr int DesignQuality = 75;

// The open source's session: the capture control's, else the capture-window driver's.
media::MediaSession* liveSession(const VideoScreen& screen) {
    if (media::MediaSession* session = screen.wdmX()->session()) return session;
    CaptureWindow* vfw = CaptureWindow::find(Vars.CaptureWindow);
    return vfw ? vfw->driver().session() : nullptr;
}

// The time of the newest frame of the open source, which tells its frames apart (the frame numbers
// start again with every source). Unknown without a source: then every request takes a still.
std::optional<std::int64_t> liveFrame(const VideoScreen& screen) {
    media::MediaSession* session = liveSession(screen);
    if (!session) return std::nullopt;
    return session->runner().latest().take().taken.time_since_epoch().count();
}

}  // namespace

void Master::buildWebShareBar() {
    QToolBar* bar = addBand(QStringLiteral("webshare"), Translate("Web Share"));
    auto* panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("WebSharePanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 0, 4, 0);
    webSharePortBox_ = new QLineEdit(QStringLiteral("80"), panel);
    webSharePortBox_->setObjectName(QStringLiteral("WebShare_Port"));
    webSharePortBox_->setMaximumWidth(70);
    webShareQuality_ = new QSlider(Qt::Horizontal, panel);
    webShareQuality_->setObjectName(QStringLiteral("WebShare_Quality"));
    webShareQuality_->setRange(1, 100);
    webShareQuality_->setValue(DesignQuality);
    webShareQuality_->setToolTip(Translate("Image Quality"));
    webShareUrl_ = new QLabel(panel);
    webShareUrl_->setObjectName(QStringLiteral("WebShare_Url"));
    webShareUrl_->setCursor(Qt::PointingHandCursor);
    webShareStatus_ = new QLabel(Translate("Stand by"), panel);
    webShareStatus_->setObjectName(QStringLiteral("Labels_14"));
    grid->addWidget(new QLabel(Translate("Streaming Port:"), panel), 0, 0);
    grid->addWidget(webSharePortBox_, 1, 0);
    grid->addWidget(new QLabel(Translate("Image Quality"), panel), 0, 1);
    grid->addWidget(webShareQuality_, 1, 1);
    grid->addWidget(webShareUrl_, 0, 2);
    grid->addWidget(webShareStatus_, 1, 2);
    publishButton_ = new QPushButton(Translate("Publish..."), panel);
    publishButton_->setObjectName(QStringLiteral("WebShare_Publish"));
    publishButton_->setToolTip(Translate("Send the live picture to a streaming server"));
    connect(publishButton_, &QPushButton::clicked, this, &Master::publishClicked);
    grid->addWidget(publishButton_, 0, 3, 2, 1);
    grid->setColumnStretch(2, 1);
    bar->addWidget(panel);

    stream_ = new StreamServer(this);
    WebShareResponder::Sources sources;
    sources.templateFile = DataFilePath(QStringLiteral("webshare.html"));
    sources.imageFile = Vars.AppFolder + QStringLiteral("qorb-stream.jpg");
    sources.homePage = Vars.HomePageAddress;
    sources.frame = [this] { return liveFrame(*videoScreen_); };
    // The still goes through the video window, which knows what each kind of source shows, into a
    // folder of our own: a fixed name in the shared temporary folder could be another user's link.
    auto folder = std::make_shared<QTemporaryDir>(TempFolder() + QStringLiteral("kestrova-XXXXXX"));
    sources.encode = [this, folder](int quality) {
        if (!folder->isValid()) return QByteArray();
        const QString still = folder->filePath(QStringLiteral("webshare.jpg"));
        videoScreen_->SaveStill(still, quality, false);
        QFile file(still);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.remove();
        return bytes;
    };
    sources.quality = [this] { return webShareQuality_->value(); };
    auto* responder = new WebShareResponder(*stream_, sources, this);
    connect(responder, &WebShareResponder::statusText, webShareStatus_, &QLabel::setText);
    // Applied when the editing ends (Enter, or the box losing the focus): every keystroke of "8080"
    // would open 8, 80 and 808 on the way.
    connect(webSharePortBox_, &QLineEdit::editingFinished, this, [this] {
        const int port = webSharePortBox_->text().toInt();
        if (Vars.CaptureMode != QLatin1String("webshare")) {
            stream_->setPort(port);
            return;
        }
        if (port == stream_->port() && stream_->active()) return;
        switchWebShare(false);
        switchWebShare(true, port);
    });
}

void Master::loadWebShareSettings() {
    webSharePortBox_->setText(GetSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("Port"), QStringLiteral("80")));
    // The server takes the box's port at once, so that closing stores it even if the mode never ran.
    stream_->setPort(webSharePortBox_->text().toInt());
    webShareQuality_->setValue(
        GetSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("Quality"), QString::number(webShareQuality_->value()))
            .toInt());
}

void Master::storeWebShareSettings() {
    SaveSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("Port"), QString::number(stream_->port()));
    SaveSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("Quality"), QString::number(webShareQuality_->value()));
}

void Master::switchWebShare(bool on, int port) {
    if (port >= 0) stream_->setPort(port);
    if (!on) {
        stream_->setActive(false);
        return;
    }
    if (stream_->setActive(true)) {
        webShareStatus_->setText(Translate("Stand by"));
    } else {
        webShareStatus_->setText(Translate("Cannot listen on port ") + QString::number(stream_->port()) +
                                 QStringLiteral(": ") + stream_->errorString());
    }
}

bool Master::webShareOn() const { return stream_->active(); }

int Master::webSharePort() const { return stream_->port(); }

StreamServer& Master::stream() const { return *stream_; }

void Master::publishClicked() {
    if (publisher_) {
        stopPublishing();
        webShareStatus_->setText(Translate("Publishing stopped"));
        return;
    }
    QPointer<media::MediaSession> session = liveSession(*videoScreen_);
    const QSize size = session ? session->runner().size() : QSize();
    if (size.isEmpty()) {
        webShareStatus_->setText(Translate("No picture to publish"));
        return;
    }
    const QString stored = GetSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("PublishUrl"), QString());
    const std::optional<QString> answer = CurrentPrompts().input(
        Translate("Streaming server (rtmp://HOST/APP/KEY or srt://HOST:PORT):"), Translate("Publish"), stored);
    // The box may have been open while the source went away or the program began to end.
    if (!answer || Vars.ShuttingDown || !session || session != liveSession(*videoScreen_)) return;
    const QString url = answer->trimmed();
    if (const QString wrong = media::CheckPublishUrl(url); !wrong.isEmpty()) {
        webShareStatus_->setText(Translate("Cannot publish: ") + wrong);
        return;
    }
    SaveSetting(SettingsAppTitle(), WebShareSection, QStringLiteral("PublishUrl"), url);

    media::PublisherSettings settings;
    settings.url = url;
    settings.size = size;
    const double fps = session->runner().settings().fps;
    settings.fps = fps > 0 ? fps : media::TestPatternRate;
    if (movieSettings().audio) {
        const std::vector<media::AudioDevice> devices = media::AudioDevices();
        const int chosen = videoScreen_->wdmX()->AudioDeviceIndex();
        settings.audio = chosen >= 0 && chosen < int(devices.size()) ? devices[size_t(chosen)] : devices.back();
    }
    // Events come from the publisher's thread; each is shown only while its publisher is the one running.
    const QString shown = media::PublishUrlForDisplay(url);
    auto current = std::make_shared<const media::Publisher*>(nullptr);
    QPointer<Master> self(this);
    auto show = [self, current](const QString& text) {
        QMetaObject::invokeMethod(qApp, [self, current, text] {
            if (self && self->publisher_ && self->publisher_.get() == *current) self->webShareStatus_->setText(text);
        }, Qt::QueuedConnection);
    };
    media::PublisherEvents events;
    events.connected = [show, shown] { show(Translate("Publishing to ") + shown); };
    events.lost = [show, shown](const QString& why, bool wasConnected, std::chrono::seconds retry) {
        const QString what = wasConnected ? Translate("Server lost") : Translate("Cannot reach ") + shown;
        show(what + QStringLiteral(": ") + why + QStringLiteral("; ") + Translate("retrying in %1 s").arg(retry.count()));
    };
    auto publisher = std::make_shared<media::Publisher>(settings, events);
    *current = publisher.get();
    if (const QString failed = publisher->start(); !failed.isEmpty()) {
        webShareStatus_->setText(Translate("Cannot publish: ") + failed);
        return;
    }
    publisher_ = publisher;
    publishSession_ = session;
    session->runner().attach(publisher_->queue());
    publishButton_->setText(Translate("Stop Publishing"));
    webShareStatus_->setText(Translate("Connecting to ") + shown);
}

void Master::stopPublishing() {
    if (!publisher_) return;
    if (publishSession_) publishSession_->runner().detach(publisher_->queue());
    publisher_->stop();
    publisher_.reset();
    publishSession_.clear();
    publishButton_->setText(Translate("Publish..."));
}

QString Master::webShareAddress() const {
    const int port = stream_->active() ? stream_->boundPort() : stream_->port();
    return QStringLiteral("http://") + stream_->localAddress() + (port == 80 ? QString() : u':' + QString::number(port));
}

}  // namespace kestrova
