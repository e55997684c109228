#pragma once
// What the publishing tests publish to and read back with: nginx with its RTMP module on a free
// port of 127.0.0.1 (a private configuration in a temporary folder, in the foreground as a child of
// the test), and a reader of a live stream through libavformat. nginx is started with a plain fork:
// QProcess's vfork-style start shares the test's memory with the child, which ThreadSanitizer cannot
// follow.

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

#include <sys/types.h>

namespace kestrova::test {

class TestRtmpServer {
public:
    // Why no server can run here (nginx or its RTMP module missing); empty when one can.
    static QString unavailable();

    TestRtmpServer();
    ~TestRtmpServer();
    TestRtmpServer(const TestRtmpServer&) = delete;
    TestRtmpServer& operator=(const TestRtmpServer&) = delete;

    // Starts nginx and waits until it listens; the same port every time. False, with the reason in
    // log(), when it does not come up.
    bool up();
    // Stops it and waits for its end: the port is free again.
    void down();
    QString url(const QString& key) const;  // rtmp://127.0.0.1:PORT/live/KEY
    int port() const { return port_; }
    QString log() const;

private:
    QTemporaryDir folder_;
    int port_ = 0;
    pid_t process_ = -1;
};

// A free port of 127.0.0.1 for TCP or UDP, as the system hands one out.
int FreeLocalPort(bool udp);

// True when the installed FFmpeg writes and reads srt:// addresses.
bool FfmpegHasSrt();

struct LiveStreamProbe {
    QString error;       // empty when the stream opened
    QString container;   // the demuxer's name
    QString videoCodec;
    QSize size;          // of the decoded pictures
    int decodedFrames = 0;
    QString audioCodec;  // empty without sound
};

// Reads a live stream until `frames` pictures are decoded or `timeout` has passed. An SRT address
// with mode=listener waits there for the publisher to call.
LiveStreamProbe ReadLiveStream(const QString& url, int frames, std::chrono::milliseconds timeout);

}  // namespace kestrova::test
