#include "webshare.h"

#include "core/text_files.h"
#include "core/translate.h"
#include "platform/stream_server.h"

#include <QFile>

namespace kestrova {

WebShareResponder::WebShareResponder(StreamServer& server, Sources sources, QObject* parent)
    : QObject(parent), server_(server), sources_(std::move(sources)) {
    connect(&server_, &StreamServer::requestReceived, this, &WebShareResponder::answer);
}

void WebShareResponder::answer(StreamRequest* request) {
    const QString text = request->text();
    if (IsPageRequest(text)) {
        // Read afresh for every page, so an edited template shows at the next reload.
        QFile file(sources_.templateFile);
        const QString page = file.open(QIODevice::ReadOnly) ? DecodeText(file.readAll()) : QString();
        const int port = server_.boundPort();
        const QString self = server_.localAddress() + (port == 80 ? QString() : u':' + QString::number(port));
        request->sendText(PageReply(text, page, QDate::currentDate(), self, sources_.homePage));
        return;
    }
    // The status texts show on the next turn of the loop.
    emit statusText(Translate("Streaming."));
    const QByteArray jpeg = picture();
    emit statusText(Translate("Streaming.."));
    if (jpeg.isEmpty()) {
        request->sendNotFound();
    } else {
        request->sendContent("image/jpeg", jpeg);
    }
    emit statusText(Translate("Streaming"));
}

QByteArray WebShareResponder::picture() {
    const std::optional<std::int64_t> frame = sources_.frame();
    const int quality = sources_.quality();
    if (frame && frame == encodedFrame_ && quality == encodedQuality_ && !encoded_.isEmpty()) return encoded_;
    encoded_ = sources_.encode(quality);
    encodedFrame_ = frame;
    encodedQuality_ = quality;
    // For anyone who reads the file: whole, once per encoding. Replaced many times a second, it is
    // left to the system to put on the disk.
    if (!encoded_.isEmpty()) WriteFileAtomically(sources_.imageFile, encoded_, false, nullptr, Durability::Unsynced);
    return encoded_;
}

}  // namespace kestrova
