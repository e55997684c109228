/*
 * Reads an FFmpeg audio input on a thread of its own, decodes it and converts it with swresample
 * to interleaved 16-bit samples at the chosen rate and channel count. The samples go into a
 * mutex-guarded deque that take() and takeInStep() empty. open() must succeed before any reading
 * starts: it fills the stream, decoder and resampler in Shared and then starts the thread. The
 * destructor raises stopping, which the interrupt callback passes on to any blocking read. The
 * object and the thread each hold Shared through a shared_ptr, so Shared lasts until the later of
 * the two lets go. TestToneSamples makes the synthetic beep that stands in for a device.
 */
#include "audio_capture.h"

#include "device_library.h"
#include "ffmpeg_handles.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace kestrova::media {

namespace {

struct ResamplerDeleter {
    // swr_free takes the address of the pointer, so the deleter passes the address of its own
    // copy.
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;

// Upper bound on buffered sound: at 44100 Hz stereo the deque holds at most 4 × 44100 × 2 = 352800
// values, and the oldest go first.
constexpr int BufferSeconds = 4;

}  // namespace

// All channels of one interleaved frame share the sample index n, so every channel gets the same
// value. At rate 44100, beepSamples is 4410: samples 0 to 4409 of each second carry the tone and
// 4410 to 44099 are zero. A negative count gives an empty vector.
std::vector<std::int16_t> TestToneSamples(std::int64_t first, std::int64_t count, int rate, int channels) {
    std::vector<std::int16_t> samples(size_t(std::max<std::int64_t>(0, count)) * size_t(channels));
    const std::int64_t beepSamples = std::int64_t(rate) * TestToneBeepMs / 1000;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::int64_t n = first + std::int64_t(i) / channels;
        // A cosine: the beep starts at full level on the very sample of its second.
        const bool beep = n % rate < beepSamples;
        samples[i] = beep ? std::int16_t(std::lround(12000 * std::cos(2 * M_PI * TestToneHz * double(n) / rate))) : 0;
    }
    return samples;
}

// State shared by the owner and the reading thread. rate and channels are what add() produces, and
// the wanted ones are the constructor's requests, where 0 means the input's own. samples and
// failure are guarded by mutex, while stopping and finished are atomics so the destructor can poll
// them without the lock.
struct AudioCapture::Shared {
    AudioDevice device;
    FormatInput input;
    CodecContext decoder;
    Resampler resampler;
    int stream = -1;
    int rate = 0;
    int channels = 0;
    int wantedRate = 0;
    int wantedChannels = 0;
    std::mutex mutex;
    std::deque<std::int16_t> samples;
    QString failure;
    std::atomic<bool> stopping{false};
    std::atomic<bool> finished{false};
    std::thread thread;

    // Interrupts a blocking read when the capture is closed.
    static int interrupted(void* opaque) { return static_cast<Shared*>(opaque)->stopping ? 1 : 0; }

    // swr_get_out_samples bounds the output for this many input samples plus what the resampler
    // still holds, and the buffer gets 64 values more. swr_convert is then told the buffer size in
    // whole frames. Only count * channels values are copied out.
    void add(const AVFrame& frame) {
        const int room = swr_get_out_samples(resampler.get(), frame.nb_samples);
        if (room <= 0) return;
        std::vector<std::int16_t> converted(size_t(room) * size_t(channels) + 64);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
        const int count = swr_convert(resampler.get(), out, int(converted.size()) / channels,
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        if (count <= 0) return;
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), converted.begin(), converted.begin() + count * channels);
        // Values are cut from the front, so the deque keeps the newest BufferSeconds of sound even
        // when nobody takes it.
        const std::size_t limit = size_t(BufferSeconds) * size_t(rate) * size_t(channels);
        if (samples.size() > limit) samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(samples.size() - limit));
    }

    // Thread body: reads packets until a stop or a read error. A non-blocking device answers
    // EAGAIN when no data is ready, so the loop sleeps 5 ms rather than spinning. Packets of other
    // streams are only released. The failure text is set only when the loop ended without a stop.
    // finished is raised last, and only after that does the destructor join.
    void run() {
        pthread_setname_np(pthread_self(), "audio capture");
        Packet packet(av_packet_alloc());
        AvFrame frame(av_frame_alloc());
        QString reason;
        while (!stopping) {
            const int status = av_read_frame(input.get(), packet.get());
            if (status == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (status < 0) {
                reason = status == AVERROR_EOF ? QStringLiteral("the audio input ended") : AvErrorText(status);
                break;
            }
            // One packet can yield several decoded frames, so frames are received until the
            // decoder asks for more input.
            if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) add(*frame);
            }
            // The packet is released every round, decoded or not, so the one packet object can be
            // reused for the next read.
            av_packet_unref(packet.get());
        }
        if (!stopping) {
            std::lock_guard lock(mutex);
            failure = QStringLiteral("the audio input was lost: %1").arg(reason);
        }
        finished = true;
    }
};

// A negative rate or channel count becomes 0, meaning the input's own; a request above 2 channels
// is cut to 2.
AudioCapture::AudioCapture(AudioDevice device, int rate, int channels) : shared_(std::make_shared<Shared>()) {
    shared_->device = std::move(device);
    shared_->wantedRate = rate > 0 ? rate : 0;
    shared_->wantedChannels = channels > 0 ? std::min(2, channels) : 0;
}

// stopping ends run()'s loop and makes the interrupt callback abort a blocking read. If open()
// never got as far as starting the thread, there is nothing to wait for. The polling lasts at most
// 100 × 10 ms.
AudioCapture::~AudioCapture() {
    shared_->stopping = true;
    if (!shared_->thread.joinable()) return;
    // A driver read that ignores the interrupt must not hang the caller: after a second the thread
    // is left to finish on its own, keeping what it uses alive.
    for (int i = 0; i < 100 && !shared_->finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (shared_->finished) shared_->thread.join();
    else shared_->thread.detach();
}

// Every early return leaves the thread unstarted. rate and channels are set only near the end, so
// sampleRate() and channels() stay 0 after an earlier failure.
QString AudioCapture::open() {
    RegisterDevices();
    QuietFfmpegLog();
    Shared& s = *shared_;
    const AVInputFormat* format = av_find_input_format(s.device.format.toLatin1().constData());
    if (!format) return QStringLiteral("no audio input of kind \"%1\"").arg(s.device.format);
    AVFormatContext* context = avformat_alloc_context();
    // Set before avformat_open_input, so that a stop can interrupt the open itself.
    context->interrupt_callback = {&Shared::interrupted, &s};
    Options options;
    if (s.device.format != QLatin1String("lavfi")) {
        options.set("sample_rate", QStringLiteral("44100"));
        options.set("channels", QStringLiteral("2"));
    }
    // On failure avformat_open_input frees the context itself, which is why the context goes into
    // input only after success.
    int status = avformat_open_input(&context, s.device.address.toUtf8().constData(), format, options.get());
    if (status < 0) return QStringLiteral("cannot open %1: %2").arg(s.device.name, AvErrorText(status));
    s.input.reset(context);
    if (status = avformat_find_stream_info(context, nullptr); status < 0) return AvErrorText(status);
    s.stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (s.stream < 0) return QStringLiteral("%1 gives no sound").arg(s.device.name);
    const AVCodecParameters* parameters = context->streams[s.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return QStringLiteral("no decoder for %1").arg(s.device.name);
    s.decoder.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(s.decoder.get(), parameters);
    if (status = avcodec_open2(s.decoder.get(), codec, nullptr); status < 0) return AvErrorText(status);
    s.rate = s.wantedRate > 0 ? s.wantedRate : s.decoder->sample_rate;
    // With no request, a 6-channel input comes out as 2 channels and a 1-channel input as 1.
    s.channels = s.wantedChannels > 0 ? s.wantedChannels : std::min(2, std::max(1, s.decoder->ch_layout.nb_channels));
    AVChannelLayout layout;
    av_channel_layout_default(&layout, s.channels);
    SwrContext* resampler = nullptr;
    status = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, s.rate, &s.decoder->ch_layout, s.decoder->sample_fmt,
                                 s.decoder->sample_rate, 0, nullptr);
    // The context goes into the handle before the status is checked, so it is freed even when
    // swr_init fails.
    s.resampler.reset(resampler);
    if (status < 0 || swr_init(resampler) < 0) return QStringLiteral("cannot convert the sound of %1").arg(s.device.name);
    // The lambda copies shared_, so the thread keeps Shared alive even after the destructor
    // detaches it.
    s.thread = std::thread([shared = shared_] { shared->run(); });
    return {};
}

int AudioCapture::sampleRate() const { return shared_->rate; }
int AudioCapture::channels() const { return shared_->channels; }

std::vector<std::int16_t> AudioCapture::take() {
    std::lock_guard lock(shared_->mutex);
    std::vector<std::int16_t> out(shared_->samples.begin(), shared_->samples.end());
    shared_->samples.clear();
    return out;
}

// Counts are in frames, one value per channel each. Example with slack 4410, nextSample 1000 and
// untilSample 2000: most is 5410, so of 6000 frames taken the oldest 590 go; least is -3410, so
// nothing is padded. With untilSample 10000 and nothing taken, least is 4590, and that many frames
// of silence are returned.
std::vector<std::int16_t> AudioCapture::takeInStep(std::int64_t nextSample, std::int64_t untilSample, std::int64_t slack) {
    std::vector<std::int16_t> samples = take();
    const int count = std::max(1, channels());
    const std::int64_t have = std::int64_t(samples.size()) / count;
    const std::int64_t most = untilSample + slack - nextSample;
    // When most is negative, everything taken is dropped.
    if (have > most) samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t((have - std::max<std::int64_t>(0, most)) * count));
    const std::int64_t least = untilSample - slack - nextSample;
    if (have < least) samples.resize(size_t(least * count), 0);
    return samples;
}

// Read under the mutex because run() writes it from the reading thread.
QString AudioCapture::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

}  // namespace kestrova::media
