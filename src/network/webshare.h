#pragma once
// The web share: a page whose image reloads itself, and a JPEG of the current frame for every other
// request, encoded once per frame and quality and shared by every request until the next frame.

#include "webshare_page.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrova {

class StreamRequest;
class StreamServer;

// Answers the server's requests: the page from the template, the image from the last encoding of
// the current frame.
class WebShareResponder final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        QString templateFile;  // "webshare.html"
        QString imageFile;     // AppFolder + "qorb-stream.jpg", replaced whole at each new encoding
        QString homePage;
        // Tells frames apart: the same value while the current frame stays the same. Empty when the
        // source cannot tell; every image request then encodes the picture afresh.
        std::function<std::optional<std::int64_t>()> frame;
        // The frame that frame() named as a JPEG at the quality; empty when there is no picture.
        std::function<QByteArray(int quality)> encode;
        std::function<int()> quality;
    };
    WebShareResponder(StreamServer& server, Sources sources, QObject* parent = nullptr);

signals:
    // "Streaming.", "Streaming..", "Streaming": they cycle with every image request.
    void statusText(const QString& text);

private:
    void answer(StreamRequest* request);
    // The JPEG of the current frame at the current quality, encoded only when one of them changed.
    QByteArray picture();

    StreamServer& server_;
    Sources sources_;
    std::optional<std::int64_t> encodedFrame_;
    int encodedQuality_ = 0;
    QByteArray encoded_;
};

}  // namespace kestrova
