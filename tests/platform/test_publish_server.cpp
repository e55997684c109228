/*
 * Supplies the publishing tests' servers and reader. TestRtmpServer writes an nginx configuration
 * into its temporary folder when it is built. up() forks and execs nginx with that folder as
 * prefix, then polls the port until it accepts; down() sends SIGTERM and then SIGKILL after 5 s,
 * reaping the child. FreeLocalPort binds port 0 to learn a free port and closes the socket.
 * ReadLiveStream opens a URL with libavformat under a deadline, decodes the first video stream it
 * meets, and records the container, codec names, picture size and count.
 */
#include "test_publish_server.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::test {

namespace {

using Clock = std::chrono::steady_clock;

// unavailable() checks this path before any server is built.
constexpr char NginxProgram[] = "/usr/sbin/nginx";

// Returns the first of the two module paths that exists, or an empty string when neither does.
QString rtmpModule() {
    for (const char* path : {"/usr/lib/nginx/modules/ngx_rtmp_module.so", "/usr/share/nginx/modules/ngx_rtmp_module.so"}) {
        if (QFile::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
    }
    return {};
}

// The port goes into network byte order.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// True when a TCP connect to the port succeeds; the connection is closed at once. up() uses it to
// know that nginx listens.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Deleters for unique_ptr. FFmpeg's close functions take a pointer to the pointer, so they are
// wrapped here.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct DecoderCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};

}  // namespace

QString TestRtmpServer::unavailable() {
    if (!QFile::exists(QString::fromLatin1(NginxProgram))) return QStringLiteral("nginx is not installed (nginx-light)");
    if (rtmpModule().isEmpty()) return QStringLiteral("nginx's RTMP module is not installed (libnginx-mod-rtmp)");
    return {};
}

// The port is chosen once and written into the configuration, so every up() uses the same one.
// With `daemon off` and `master_process off`, nginx stays a single foreground process: the forked
// child itself, which kill and waitpid reach.
TestRtmpServer::TestRtmpServer() : port_(FreeLocalPort(false)) {
    QFile config(folder_.filePath(QStringLiteral("nginx.conf")));
    if (!config.open(QIODevice::WriteOnly)) return;
    QTextStream(&config) << "load_module " << rtmpModule() << ";\n"
                         << "daemon off;\nmaster_process off;\n"
                         << "pid " << folder_.filePath(QStringLiteral("nginx.pid")) << ";\n"
                         << "error_log " << folder_.filePath(QStringLiteral("error.log")) << " info;\n"
                         << "events { worker_connections 64; }\n"
                         << "rtmp { server { listen 127.0.0.1:" << port_ << ";\n"
                         << "  application live { live on; wait_key on; wait_video on; } } }\n";
}

TestRtmpServer::~TestRtmpServer() { down(); }

// down() first, so a running instance frees the port before a new one binds it.
bool TestRtmpServer::up() {
    down();
    // The prefix ends in '/', so the file names below can be appended to it directly.
    const QByteArray prefix = (folder_.path() + u'/').toLocal8Bit();
    std::vector<QByteArray> words = {NginxProgram, "-p", prefix, "-c", prefix + "nginx.conf", "-e", prefix + "error.log"};
    std::vector<char*> argv;
    // argv points into `words`, which lives until execv in the child; the list ends with a null
    // pointer.
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Taken before the fork, so the child can tell whether its parent has already died.
    const pid_t test = ::getpid();
    process_ = ::fork();
    if (process_ == 0) {
        // nginx ends with the test, also when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl ran, the death signal would never come, so the child
        // gives up.
        if (::getppid() != test) ::_exit(1);
        ::execv(NginxProgram, argv.data());
        ::_exit(127);
    }
    if (process_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        // A non-zero result means the child has ended, or cannot be waited for.
        if (::waitpid(process_, nullptr, WNOHANG) != 0) {
            process_ = -1;  // it ended: the reason is in the log
            return false;
        }
        // Polls every 20 ms for up to 5 s.
        if (accepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On timeout process_ is still set, so a later down() or the destructor stops the child.
    return false;
}

// process_ is -1 when nothing runs, and also after a failed fork.
void TestRtmpServer::down() {
    if (process_ <= 0) return;
    ::kill(process_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Polls every 10 ms. After 5 s, SIGKILL and a blocking waitpid reap the child, so the port is
    // free on return.
    while (::waitpid(process_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    process_ = -1;
}

QString TestRtmpServer::url(const QString& key) const { return QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(port_).arg(key); }

QString TestRtmpServer::log() const {
    QFile file(folder_.filePath(QStringLiteral("error.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Returns 0 when bind or getsockname fails.
int FreeLocalPort(bool udp) {
    const int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The second argument 1 lists the protocols FFmpeg can write to.
bool FfmpegHasSrt() {
    void* opaque = nullptr;
    while (const char* name = avio_enum_protocols(&opaque, 1)) {
        if (std::strcmp(name, "srt") == 0) return true;
    }
    return false;
}

// The deadline lives on the stack, and the interrupt callback reads it through `opaque`. Once the
// timeout has passed, FFmpeg's blocking open, probe and read calls return with an error.
LiveStreamProbe ReadLiveStream(const QString& url, int frames, std::chrono::milliseconds timeout) {
    LiveStreamProbe probe;
    Clock::time_point deadline = Clock::now() + timeout;
    AVFormatContext* opening = avformat_alloc_context();
    opening->interrupt_callback.callback = [](void* opaque) { return Clock::now() > *static_cast<Clock::time_point*>(opaque) ? 1 : 0; };
    opening->interrupt_callback.opaque = &deadline;
    const bool srt = url.startsWith(QLatin1String("srt:"));
    AVDictionary* options = nullptr;
    // Asks the RTMP protocol for a live stream; SRT gets no such option.
    if (!srt) av_dict_set(&options, "rtmp_live", "live", 0);
    // An RTMP reader announces sound whether or not the stream has any: do not wait long for it.
    av_dict_set(&options, "analyzeduration", "1000000", 0);
    const QByteArray address = url.toUtf8();
    // For SRT the demuxer is forced to mpegts; for RTMP it is detected from the data.
    int result = avformat_open_input(&opening, address.constData(), srt ? av_find_input_format("mpegts") : nullptr, &options);
    av_dict_free(&options);
    // avformat_open_input frees the context when it fails, so it is wrapped only after success.
    if (result < 0) {
        probe.error = QStringLiteral("cannot open %1: %2").arg(url).arg(result);
        return probe;
    }
    std::unique_ptr<AVFormatContext, InputCloser> input(opening);
    probe.container = QString::fromLatin1(input->iformat->name);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
        probe.error = QStringLiteral("no stream information");
        return probe;
    }
    std::unique_ptr<AVCodecContext, DecoderCloser> decoder;
    int videoStream = -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    // Reading stops at `frames` pictures or on any read error, including the one the deadline
    // causes. A probe that times out therefore keeps an empty error and a count below `frames`.
    while (probe.decodedFrames < frames && av_read_frame(input.get(), packet) >= 0) {
        const AVCodecParameters* parameters = input->streams[packet->stream_index]->codecpar;
        // Any audio packet records the audio codec; audio is never decoded.
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) probe.audioCodec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        // Only the first video stream seen is decoded; packets of other video streams are skipped.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && (videoStream < 0 || videoStream == packet->stream_index)) {
            if (!decoder) {
                videoStream = packet->stream_index;
                probe.videoCodec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
                decoder.reset(avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id)));
                avcodec_parameters_to_context(decoder.get(), parameters);
                // If the decoder cannot be opened, reading ends and the probe keeps only the codec
                // name.
                if (avcodec_open2(decoder.get(), decoder->codec, nullptr) < 0) break;
            }
            if (avcodec_send_packet(decoder.get(), packet) >= 0) {
                // One packet can yield several pictures; the size is taken from the last one.
                while (avcodec_receive_frame(decoder.get(), picture) >= 0) {
                    ++probe.decodedFrames;
                    probe.size = QSize(picture->width, picture->height);
                }
            }
        }
        // Each packet is released before the next read reuses it.
        av_packet_unref(packet);
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    return probe;
}

}  // namespace kestrova::test
