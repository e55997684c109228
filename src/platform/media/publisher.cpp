/*
 * Publishes frames from a BoundedFrameQueue to an RTMP or SRT server, encoding H.264 video and,
 * when sound is asked for, AAC from an AudioCapture or the Test Tone. start() checks the settings
 * and opens the capture, then runs Shared::run() on a detached thread. That loop makes a
 * Connection, opens it and streams until a stop or a failure, then waits a delay before the next
 * try. Each Connection owns its muxer and encoders, so every reconnect starts fresh at time 0.
 * Shared holds the atomics and events that the thread shares with the caller's stop(),
 * statistics() and waitStopped().
 */
#include "publisher.h"

#include "audio_capture.h"
#include "encoder_input.h"
#include "engine_threads.h"
#include "ffmpeg_handles.h"
#include "source_runner.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QUrl>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kestrova::media {

namespace {

using Clock = std::chrono::steady_clock;

// Key frames this far apart: a viewer joining waits at most this long for a picture.
constexpr double KeyFrameSeconds = 2;
// H.264 bits per pixel at most, before the server and the viewers' lines: sharp at 640 x 480 and
// 30 fps within about 1.4 Mbit/s.
constexpr double MaxBitsPerPixel = 0.15;
// How long a stop leaves the thread to close the stream politely.
constexpr auto CloseTimeout = std::chrono::seconds(1);
// A sound input whose clock drifts from the pictures' by more than this is pulled back in step.
constexpr int AudioSlackDivisor = 10;  // of a second

// The scheme tests ignore case, so an upper-case RTMP scheme also counts.
bool isRtmp(const QUrl& url) { return url.scheme().compare(QLatin1String("rtmp"), Qt::CaseInsensitive) == 0; }
bool isSrt(const QUrl& url) { return url.scheme().compare(QLatin1String("srt"), Qt::CaseInsensitive) == 0; }

}  // namespace

QString CheckPublishUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("\"%1\" is not a server address").arg(text);
    if (isRtmp(url)) {
        const QStringList path = url.path().split(u'/', Qt::SkipEmptyParts);
        if (path.size() < 2) return QStringLiteral("an RTMP address names the application and the stream key: rtmp://HOST/APP/KEY");
        return {};
    }
    if (isSrt(url)) {
        if (url.port() <= 0) return QStringLiteral("an SRT address names the port: srt://HOST:PORT");
        return {};
    }
    return QStringLiteral("the address must start with rtmp:// or srt://");
}

QString PublishUrlForDisplay(const QString& text) {
    QUrl url(text.trimmed());
    url.setUserInfo(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    if (isRtmp(url)) {
        QString path = url.path();
        path.truncate(path.lastIndexOf(u'/'));
        url.setPath(path);
    }
    return url.toString();
}

// Everything the publishing thread and the Publisher object both use. The thread keeps its own
// shared_ptr, so this outlives the Publisher.
struct Publisher::Shared {
    PublisherSettings settings;
    std::shared_ptr<BoundedFrameQueue> queue;
    std::unique_ptr<AudioCapture> capture;  // the sound input; none for the Test Tone or no sound

    // Guards the events and is held while one is delivered, so that stop() can promise that no event
    // follows it. Recursive: an event may stop its own publisher.
    std::recursive_mutex deliverMutex;
    PublisherEvents events;

    std::atomic<bool> stopping{false};
    std::atomic<bool> closing{false};  // a stop's polite close, which the stop does not interrupt
    // The I/O deadline, stored atomically as a steady_clock tick count; the maximum value means no
    // deadline until arm() is first called.
    std::atomic<Clock::rep> deadline{Clock::time_point::max().time_since_epoch().count()};

    // Counters that statistics() reads from another thread while the publishing thread writes
    // them.
    std::atomic<std::int64_t> frames{0};
    // The queue also overflows while a connect blocks; only what overflows while connected counts.
    std::atomic<std::int64_t> droppedBefore{0};     // by the connections that have ended
    std::atomic<std::int64_t> droppedAtConnect{0};  // the queue's count when this one began
    std::atomic<std::int64_t> bytes{0};
    std::atomic<int> connections{0};
    std::atomic<bool> connected{false};

    mutable std::mutex mutex;
    mutable std::condition_variable finishedChanged;
    // Guarded by mutex; finishedChanged signals changes to them for waitStopped().
    bool started = false;
    bool finished = false;

    // FFmpeg's interrupt callback for every blocking call of a connection. It returns nonzero,
    // which aborts the call, on a stop (except while closing) or once the armed deadline has
    // passed.
    static int interrupted(void* opaque) {
        const auto* shared = static_cast<const Shared*>(opaque);
        return (shared->stopping && !shared->closing) || Clock::now().time_since_epoch().count() > shared->deadline ? 1 : 0;
    }
    // Each blocking step arms its own deadline first: connectTimeout for the connect, writeTimeout
    // for each packet and CloseTimeout for the close.
    void arm(Clock::duration timeout) { deadline = (Clock::now() + timeout).time_since_epoch().count(); }

    template <typename Event, typename... Values>
    void report(Event PublisherEvents::*event, const Values&... values) {
        std::lock_guard delivering(deliverMutex);
        if (const auto& callback = events.*event) callback(values...);
    }

    // Frames that come while no connection takes them go unsent, not dropped. False on a stop.
    bool idleUntil(Clock::time_point until) {
        while (!stopping && Clock::now() < until) queue->pop(std::min(until, Clock::now() + std::chrono::milliseconds(200)));
        return !stopping;
    }

    void run();
};

namespace {

// One connection to the server with its own encoders, so that every connection starts with a key
// frame, its headers and time 0.
class Connection {
public:
    // Holds a reference to Shared, which outlives the Connection because run() keeps the
    // Connection on its own stack.
    explicit Connection(Publisher::Shared& shared) : s_(shared) {}
    // Does anything only when the output context was made. The close gets CloseTimeout, so a
    // server that stops answering cannot hold the thread.
    ~Connection() {
        if (!format_) return;
        s_.arm(CloseTimeout);
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString open();
    // Sends frames until a stop (empty) or a failure (the reason).
    QString stream();
    // After a stop: the end of the stream, within the close deadline.
    void finish() {
        // With closing set, a stop no longer aborts the trailer write; only the armed deadline
        // can.
        s_.closing = true;
        s_.arm(CloseTimeout);
        av_write_trailer(format_);
    }

private:
    QString openVideo();
    QString openAudio();
    QString send(const Frame& frame);
    QString drain(AVCodecContext* encoder, AVStream* stream);
    QString encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame);
    QString sound(std::int64_t untilSample);

    Publisher::Shared& s_;
    AVFormatContext* format_ = nullptr;
    CodecContext video_;
    CodecContext audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AvFrame picture_;
    AvFrame samples_;
    Packet packet_{av_packet_alloc()};
    EncoderInput input_;
    std::vector<std::int16_t> pending_;  // sound not yet encoded, channels interleaved
    std::int64_t encodedSamples_ = 0;
    Clock::time_point opened_{};
    Clock::time_point origin_{};
    bool started_ = false;
    std::int64_t lastPts_ = -1;
    std::int64_t bytesBefore_ = 0;
};

// Sets up libx264 for the settings' size and rate. At 30 fps the key-frame interval is 60 frames,
// and at 640 × 480 the bit-rate cap is 0.15 × 640 × 480 × 30 = 1382400 bit/s, with a buffer of the
// same size clipped to int.
QString Connection::openVideo() {
    const PublisherSettings& settings = s_.settings;
    video_.reset(avcodec_alloc_context3(avcodec_find_encoder_by_name("libx264")));
    AVCodecContext* video = video_.get();
    // The rate as a fraction: 29.97 becomes 2997/100.
    const AVRational rate = av_d2q(settings.fps, 100000);
    video->width = settings.size.width();
    video->height = settings.size.height();
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Milliseconds: frames keep the times the source took them at.
    video->time_base = AVRational{1, 1000};
    video->framerate = rate;
    // No B-frames, so packets come out in the order the pictures go in.
    video->max_b_frames = 0;
    video->gop_size = std::max(1, int(std::lround(KeyFrameSeconds * settings.fps)));
    video->keyint_min = video->gop_size;
    video->rc_max_rate = std::int64_t(MaxBitsPerPixel * video->width * video->height * settings.fps);
    video->rc_buffer_size = int(std::min<std::int64_t>(video->rc_max_rate, INT32_MAX));
    video->thread_count = 2;
    // Containers that want the codec headers up front get them from the encoder's extradata.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Options options;
    // The cheapest presets keep a 2-core machine free for the capture; zerolatency holds no frame back.
    options.set("preset", QStringLiteral("veryfast"));
    options.set("tune", QStringLiteral("zerolatency"));
    options.set("crf", QStringLiteral("23"));
    // Key frames only on the clock, where servers cut their segments.
    options.set("sc_threshold", QStringLiteral("0"));
    const int result = avcodec_open2(video, video->codec, options.get());
    if (result < 0) return QStringLiteral("cannot open the H.264 encoder: %1").arg(AvErrorText(result));
    videoStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(videoStream_->codecpar, video);
    videoStream_->time_base = video->time_base;
    videoStream_->avg_frame_rate = rate;
    picture_.reset(av_frame_alloc());
    picture_->format = video->pix_fmt;
    picture_->width = video->width;
    picture_->height = video->height;
    // The picture buffer is allocated once and refilled for every frame.
    if (av_frame_get_buffer(picture_.get(), 0) < 0) return QStringLiteral("out of memory");
    return {};
}

// Adds an AAC stream only when sound is asked for. Its rate and channel count follow the capture,
// or 44100 Hz mono for the Test Tone. The bit rate is 64000 per channel, and the time base is one
// sample, so audio timestamps count samples.
QString Connection::openAudio() {
    if (!s_.settings.audio) return {};
    audio_.reset(avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_AAC)));
    AVCodecContext* audio = audio_.get();
    const int rate = s_.capture ? s_.capture->sampleRate() : TestToneRate;
    const int channels = s_.capture ? s_.capture->channels() : 1;
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = rate;
    av_channel_layout_default(&audio->ch_layout, channels);
    audio->bit_rate = 64000 * channels;
    audio->time_base = AVRational{1, rate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(audio, audio->codec, nullptr);
    if (result < 0) return QStringLiteral("cannot open the AAC encoder: %1").arg(AvErrorText(result));
    audioStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(audioStream_->codecpar, audio);
    audioStream_->time_base = audio->time_base;
    samples_.reset(av_frame_alloc());
    samples_->format = audio->sample_fmt;
    samples_->sample_rate = rate;
    // Each frame holds exactly the encoder's frame_size samples, and sound() fills only whole
    // frames.
    samples_->nb_samples = audio->frame_size;
    av_channel_layout_copy(&samples_->ch_layout, &audio->ch_layout);
    if (av_frame_get_buffer(samples_.get(), 0) < 0) return QStringLiteral("out of memory");
    return {};
}

// RTMP goes into FLV and anything else into MPEG-TS. The encoders and streams are set up before
// the connect, so they are in place when the header is written. A stop during the connect returns
// empty rather than an error.
QString Connection::open() {
    const QUrl url(s_.settings.url.trimmed());
    const QByteArray address = s_.settings.url.trimmed().toUtf8();
    int result = avformat_alloc_output_context2(&format_, nullptr, isRtmp(url) ? "flv" : "mpegts", address.constData());
    if (result < 0) return QStringLiteral("cannot make the stream: %1").arg(AvErrorText(result));
    format_->interrupt_callback = AVIOInterruptCB{&Publisher::Shared::interrupted, &s_};
    // Every packet leaves at once: a viewer sees the picture without waiting for a buffer to fill.
    format_->flush_packets = 1;
    if (QString failed = openVideo(); !failed.isEmpty()) return failed;
    if (QString failed = openAudio(); !failed.isEmpty()) return failed;

    Options io;
    // FFmpeg's rw_timeout is in microseconds.
    io.set("rw_timeout", QString::number(std::chrono::microseconds(s_.settings.writeTimeout).count()));
    s_.arm(s_.settings.connectTimeout);
    result = avio_open2(&format_->pb, address.constData(), AVIO_FLAG_WRITE, &format_->interrupt_callback, io.get());
    if (result < 0) return s_.stopping ? QString() : QStringLiteral("cannot connect: %1").arg(AvErrorText(result));
    Options muxer;
    if (isRtmp(url)) muxer.set("flvflags", QStringLiteral("no_duration_filesize"));
    result = avformat_write_header(format_, muxer.get());
    if (result < 0) return QStringLiteral("the server refused the stream: %1").arg(AvErrorText(result));
    opened_ = Clock::now();
    // avio_tell starts at 0 for each new connection, so the byte counter adds it to what earlier
    // connections sent.
    bytesBefore_ = s_.bytes;
    return {};
}

// Writes every packet the encoder has ready. EAGAIN means the encoder needs more input and EOF
// means it is flushed; both end the loop without an error.
QString Connection::drain(AVCodecContext* encoder, AVStream* stream) {
    for (;;) {
        const int result = avcodec_receive_packet(encoder, packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return {};
        if (result < 0) return QStringLiteral("cannot encode: %1").arg(AvErrorText(result));
        // The muxer may change the stream's time base when it writes the header, so packet times
        // are converted.
        av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        s_.arm(s_.settings.writeTimeout);
        const int written = av_interleaved_write_frame(format_, packet_.get());
        // A write can succeed into the buffer after the I/O context has already recorded an error,
        // so both are checked.
        if (written < 0 || format_->pb->error < 0) {
            return QStringLiteral("the server stopped taking the stream: %1").arg(AvErrorText(written < 0 ? written : format_->pb->error));
        }
        // frames counts the video packets written.
        if (stream == videoStream_) ++s_.frames;
        s_.bytes = bytesBefore_ + avio_tell(format_->pb);
    }
}

QString Connection::encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame) {
    const int result = avcodec_send_frame(encoder, frame);
    if (result < 0) return QStringLiteral("cannot encode: %1").arg(AvErrorText(result));
    return drain(encoder, stream);
}

// Sound up to `untilSample` of the connection's time, in the encoder's whole frames.
QString Connection::sound(std::int64_t untilSample) {
    if (!audio_) return {};
    const int channels = audio_->ch_layout.nb_channels;
    // made is everything this connection has produced or holds: encoded plus pending frames. The
    // capture is pulled in step toward untilSample with a slack of a tenth of a second, 4410
    // samples at 44100 Hz, while the tone makes exactly the samples still missing.
    const std::int64_t made = encodedSamples_ + std::int64_t(pending_.size()) / channels;
    std::vector<std::int16_t> more;
    if (s_.capture) {
        more = s_.capture->takeInStep(made, untilSample, audio_->sample_rate / AudioSlackDivisor);
    } else if (untilSample > made) {
        more = TestToneSamples(made, untilSample - made, audio_->sample_rate, channels);
    }
    pending_.insert(pending_.end(), more.begin(), more.end());
    const std::size_t frameValues = std::size_t(audio_->frame_size) * std::size_t(channels);
    std::size_t used = 0;
    // Only whole encoder frames are encoded. With frame_size 1024 and 2 channels, each round uses
    // 2048 values, and the rest waits for the next call.
    for (; pending_.size() - used >= frameValues; used += frameValues) {
        if (av_frame_make_writable(samples_.get()) < 0) return QStringLiteral("out of memory");
        for (int c = 0; c < channels; ++c) {
            auto* plane = reinterpret_cast<float*>(samples_->extended_data[c]);
            // Interleaved 16-bit values become planar floats within -1..1: channel c of sample i
            // sits at i * channels + c.
            for (int i = 0; i < audio_->frame_size; ++i) plane[i] = float(pending_[used + size_t(i * channels + c)]) / 32768.0f;
        }
        // pts counts samples since the connection's first, which matches the time base of one
        // sample.
        samples_->pts = encodedSamples_;
        encodedSamples_ += audio_->frame_size;
        if (QString failed = encode(audio_.get(), audioStream_, samples_.get()); !failed.isEmpty()) return failed;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
    return {};
}

// The first frame fixes origin_, so its pts is 0, and any sound buffered before it is thrown away.
// Video pts are milliseconds since then; two frames taken at 40.2 and 40.6 ms get pts 40 and 41.
// Sound is then brought up to the same time: at 44100 Hz a pts of 1000 asks for 44100 samples. A
// lost audio input fails the connection.
QString Connection::send(const Frame& frame) {
    if (!started_) {
        started_ = true;
        origin_ = frame.taken;
        if (s_.capture) s_.capture->take();  // sound from before the stream
    }
    // Times strictly rising, also for two frames within one millisecond.
    const std::int64_t pts = std::max(lastPts_ + 1, std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(frame.taken - origin_).count()));
    lastPts_ = pts;
    if (QString failed = input_.fill(frame.image(), *picture_); !failed.isEmpty()) return failed;
    picture_->pts = pts;
    if (QString failed = encode(video_.get(), videoStream_, picture_.get()); !failed.isEmpty()) return failed;
    if (QString failed = s_.capture ? s_.capture->failure() : QString(); !failed.isEmpty()) return failed;
    return audio_ ? sound(pts * audio_->sample_rate / 1000) : QString();
}

// Each pop waits at most 200 ms, so a stop is seen within about that long. A send that fails
// because of a stop is reported as empty.
QString Connection::stream() {
    while (!s_.stopping) {
        std::optional<Frame> frame = s_.queue->pop(Clock::now() + std::chrono::milliseconds(200));
        // Frames queued while connecting are stale by now.
        if (!frame || frame->taken < opened_) continue;
        if (QString failed = send(*frame); !failed.isEmpty()) return s_.stopping ? QString() : failed;
    }
    return {};
}

}  // namespace

// Reconnect loop. attempt counts failures in a row and is reset by each successful open, so the
// first retry after a connection ends asks ReconnectDelay for attempt 1. Dropped frames are
// counted only while connected, from the queue's totals at both ends. The trailer is written only
// on a stop, and lost is not reported then.
void Publisher::Shared::run() {
    int attempt = 0;
    while (!stopping) {
        Connection connection(*this);
        QString reason = connection.open();
        // An open that completes while a stop is coming in counts as not opened.
        const bool opened = reason.isEmpty() && !stopping;
        if (opened) {
            attempt = 0;
            ++connections;
            droppedAtConnect = queue->dropped();
            connected = true;
            report(&PublisherEvents::connected);
            reason = connection.stream();
            connected = false;
            droppedBefore += queue->dropped() - droppedAtConnect;
            if (stopping) connection.finish();
        }
        if (stopping) break;
        const std::chrono::seconds retry = ReconnectDelay(++attempt);
        report(&PublisherEvents::lost, reason, opened, retry);
        if (!idleUntil(Clock::now() + retry)) break;
    }
}

// The queue exists from construction, so queue() can be handed to the producer before start().
Publisher::Publisher(PublisherSettings settings, PublisherEvents events) : shared_(std::make_shared<Shared>()) {
    shared_->settings = std::move(settings);
    shared_->events = std::move(events);
    shared_->queue = std::make_shared<BoundedFrameQueue>(shared_->settings.queueCapacity);
}

Publisher::~Publisher() { stop(); }

// Returns a reason, and starts nothing, on a second start, after a stop, on a bad address or
// settings, on a missing encoder or when the sound input cannot be opened.
QString Publisher::start() {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (s.started) return QStringLiteral("the publisher has already started");
    }
    if (s.stopping) return QStringLiteral("the publisher has been stopped");
    if (const QString wrong = CheckPublishUrl(s.settings.url); !wrong.isEmpty()) return wrong;
    // 4:2:0 pictures have even sides.
    s.settings.size = QSize(s.settings.size.width() & ~1, s.settings.size.height() & ~1);
    if (s.settings.size.isEmpty()) return QStringLiteral("no picture size");
    // Written negated, so that a NaN rate is refused as well.
    if (!(s.settings.fps > 0)) return QStringLiteral("no frame rate");
    QuietFfmpegLog();
    if (!avcodec_find_encoder_by_name("libx264")) return QStringLiteral("this FFmpeg has no H.264 encoder (libx264)");
    if (s.settings.audio) {
        if (!avcodec_find_encoder(AV_CODEC_ID_AAC)) return QStringLiteral("this FFmpeg has no AAC encoder");
        // An empty format is the Test Tone, which needs no capture.
        if (!s.settings.audio->format.isEmpty()) {
            s.capture = std::make_unique<AudioCapture>(*s.settings.audio);
            if (const QString failed = s.capture->open(); !failed.isEmpty()) {
                s.capture.reset();
                return failed;
            }
        }
    }
    {
        std::lock_guard lock(s.mutex);
        s.started = true;
    }
    // The thread owns a share of everything it touches, so that it may outlive this publisher.
    RunDetached("publisher", [shared = shared_] {
        shared->run();
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->finishedChanged.notify_all();
    });
    return {};
}

// Closing the queue wakes a waiting pop. Clearing the events under deliverMutex waits for any
// event being delivered, so none arrives after this returns, and the recursive mutex lets an
// event's own callback call stop(). stop() may run more than once, since the destructor also calls
// it.
void Publisher::stop() {
    shared_->stopping = true;
    shared_->queue->close();
    std::lock_guard delivering(shared_->deliverMutex);
    shared_->events = PublisherEvents();
}

// Also true at once when the publisher never started.
bool Publisher::waitStopped(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->finishedChanged.wait_for(lock, timeout, [&] { return shared_->finished || !shared_->started; });
}

std::shared_ptr<BoundedFrameQueue> Publisher::queue() const { return shared_->queue; }

// dropped counts only frames lost while connected: if the queue had dropped 10 when the connection
// began and has dropped 15 now, 5 are added to those of earlier connections.
PublisherStatistics Publisher::statistics() const {
    PublisherStatistics statistics;
    statistics.frames = shared_->frames;
    statistics.connected = shared_->connected;
    statistics.dropped = shared_->droppedBefore + (statistics.connected ? shared_->queue->dropped() - shared_->droppedAtConnect : 0);
    statistics.bytes = shared_->bytes;
    statistics.connections = shared_->connections;
    return statistics;
}

}  // namespace kestrova::media
