#pragma once
// Publishing: the live picture sent to a streaming server that viewers watch through, RTMP as FLV or
// SRT as MPEG-TS. H.264 from libx264 tuned for latency (no B-frames, a key frame every 2 s) and, when
// asked, the sound as AAC, encoded and muxed on the publisher's own thread behind a bounded queue; a
// frame that does not fit the queue is dropped and counted. Every network call runs under a deadline,
// so a stalled server never holds the thread; a server that goes away is reached again with back-off
// (1, 2, 4 ... 30 s), and the events say so.

#include "devices.h"
#include "frame_queue.h"

#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova::media {

struct PublisherSettings {
    QString url;    // rtmp://HOST[:PORT]/APP/KEY or srt://HOST:PORT[?options]
    QSize size;     // the picture sent (made even); frames of another size are scaled
    double fps = 30;  // the source's rate, which spaces the key frames
    // Sound from this input as AAC; Test Tone when its format is empty; none without.
    std::optional<AudioDevice> audio;
    std::size_t queueCapacity = 8;
    std::chrono::milliseconds connectTimeout{5000};
    // A write that makes no progress for this long counts as a lost server.
    std::chrono::milliseconds writeTimeout{5000};
};

struct PublisherStatistics {
    std::int64_t frames = 0;   // pictures that reached the server's connection
    std::int64_t dropped = 0;  // frames the queue had no room for while connected
    std::int64_t bytes = 0;    // sent over every connection
    int connections = 0;       // successful connects, the first one included
    bool connected = false;
};

// Events arrive on the publisher's thread; a receiver hands them on to its own thread.
struct PublisherEvents {
    std::function<void()> connected;  // after every successful connect
    // A connect failed, or a connection broke (`wasConnected`); the next try follows after `retry`.
    std::function<void(const QString& reason, bool wasConnected, std::chrono::seconds retry)> lost;
};

// Empty when the publisher takes `url`, else what is wrong with it.
QString CheckPublishUrl(const QString& url);
// The URL to show: the RTMP stream key and the SRT options (a stream id, a passphrase) left out.
QString PublishUrlForDisplay(const QString& url);

// start() and stop() are called from the owner's thread; the rest from any thread.
class Publisher {
public:
    Publisher(PublisherSettings settings, PublisherEvents events);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Checks the settings and the encoders and starts the thread, which connects; empty on success,
    // else the reason. A publisher starts once.
    QString start();
    // Tells the thread to end without waiting for it: it closes the stream within a second and ends
    // on its own. No event is delivered after this returns.
    void stop();
    // After stop(): true once the thread has ended, waiting up to `timeout`.
    bool waitStopped(std::chrono::milliseconds timeout) const;

    // The queue a source runner feeds.
    std::shared_ptr<BoundedFrameQueue> queue() const;
    PublisherStatistics statistics() const;

    struct Shared;  // what the thread shares with the publisher; opaque

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace kestrova::media
