/*
 * Shows a sound input's peak level as a bar against a limit, and emits limitReached when the level
 * is at or above it. A LevelMeter lives on the widget's own thread. The widget reaches it only
 * through queued invokeMethod calls, and it answers through callbacks that queue back to the
 * widget. Each start carries a generation number, and answers from an older generation are
 * dropped, so a device just switched away from shows nothing. The last device index is a test
 * tone, made on a timer rather than recorded.
 */
#include "sound_scope.h"

#include "core/translate.h"

#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace kestrova {

// Returns the largest absolute sample in the buffer as 0..100. The result is 0 when the format is
// unknown or the buffer is shorter than one sample, and a trailing partial sample is ignored. For
// example, an Int16 peak of 16384 reads about 0.5, which gives 50.
int PeakPercent(const QAudioFormat& format, const char* data, qsizetype bytes) {
    const int size = format.bytesPerSample();
    if (size <= 0 || format.sampleFormat() == QAudioFormat::Unknown || bytes < size) return 0;
    float peak = 0;
    for (qsizetype at = 0; at + size <= bytes; at += size) {
        // Qt scales unsigned 8-bit samples by 127 around 127, so that silence (128) reads 1%.
        const float value = format.sampleFormat() == QAudioFormat::UInt8
                                ? (float(static_cast<quint8>(data[at])) - 128) / 128
                                : format.normalizedSampleValue(data + at);
        peak = std::max(peak, std::abs(value));
    }
    // Capped at 100.
    return int(std::lround(std::min(peak, 1.0f) * 100));
}

// Listens to one input at a time on the scope's thread and reports each 50 ms's level.
class LevelMeter final : public QObject {
public:
    using Report = std::function<void(int generation, int level)>;
    using Fail = std::function<void(int generation, const QString& text)>;

    LevelMeter(Report report, Fail fail) : report_(std::move(report)), fail_(std::move(fail)) {}

    // A null device is the Test Tone.
    void start(int generation, const QAudioDevice& device) {
        // Stopping first means only one tone or source runs at a time.
        stop();
        generation_ = generation;
        if (device.isNull()) {
            startTone();
        } else {
            startInput(device);
        }
    }

    void stop() {
        if (timer_) timer_->stop();
        if (source_) {
            // Disconnecting first means stopping the source does not reach the stateChanged
            // handler.
            source_->disconnect(this);
            source_->stop();
            source_.reset();
        }
        // input_ belongs to the source and goes with it. Leftover bytes are dropped so the next
        // input starts with an empty window.
        input_ = nullptr;
        pending_.clear();
    }

private:
    static constexpr int ToneRate = 44100;

    void startTone() {
        if (!timer_) {
            // The timer is created once and parented to the meter, so it lives on the meter's
            // thread and is deleted with it.
            timer_ = new QTimer(this);
            timer_->setTimerType(Qt::PreciseTimer);
            connect(timer_, &QTimer::timeout, this, &LevelMeter::toneTick);
        }
        clock_.start();
        toneDoneMs_ = 0;
        timer_->start(LevelWindowMs);
    }

    // The tone's samples since the last tick, at most the last second of them.
    void toneTick() {
        const qint64 now = clock_.elapsed();
        // For a last tick at 1000 ms and now at 1050 ms, samples 44100 to 46304 are made, 2205 of
        // them. After a long stall only the last second's samples are made.
        const qint64 from = std::max(toneDoneMs_, now - 1000);
        toneDoneMs_ = now;
        QAudioFormat format;
        format.setSampleRate(ToneRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        std::vector<qint16> samples;
        const qint64 first = from * ToneRate / 1000;
        const qint64 last = now * ToneRate / 1000;
        samples.reserve(std::size_t(std::max<qint64>(0, last - first)));
        // The amplitude is TestToneLevel percent of the full Int16 range, so a beeping tick reads
        // about TestToneLevel.
        const double amplitude = TestToneLevel / 100.0 * 32767;
        for (qint64 n = first; n < last; ++n) {
            const double seconds = double(n) / ToneRate;
            // The 1 kHz beep fills the first tenth of every second (4410 samples), with silence
            // after it, so ticks in the silence report 0.
            const bool beeping = n % ToneRate < ToneRate / 10;
            samples.push_back(beeping ? qint16(std::lround(amplitude * std::sin(2 * std::numbers::pi * 1000 * seconds))) : 0);
        }
        report_(generation_, PeakPercent(format, reinterpret_cast<const char*>(samples.data()),
                                         qsizetype(samples.size() * sizeof(qint16))));
    }

    void startInput(const QAudioDevice& device) {
        format_ = device.preferredFormat();
        // A device whose preferred format has no sample format gets Int16.
        if (format_.sampleFormat() == QAudioFormat::Unknown) format_.setSampleFormat(QAudioFormat::Int16);
        const int frame = std::max(1, format_.bytesPerFrame());
        // The window is the byte count for one level period, rounded down to whole frames and at
        // least one frame. For example, 48000 Hz stereo Int16 (4 bytes per frame) over 50 ms gives
        // 9600 bytes.
        windowBytes_ = std::max<qsizetype>(frame, format_.bytesForDuration(LevelWindowMs * 1000) / frame * frame);
        source_ = std::make_unique<QAudioSource>(device, format_);
        // Errors that come after a successful start arrive through stateChanged.
        connect(source_.get(), &QAudioSource::stateChanged, this, [this] {
            if (source_ && source_->error() != QAudio::NoError) failInput();
        });
        input_ = source_->start();
        if (input_ == nullptr || source_->error() != QAudio::NoError) {
            failInput();
            return;
        }
        connect(input_, &QIODevice::readyRead, this, &LevelMeter::readInput);
    }

    void readInput() {
        if (input_ == nullptr) return;
        pending_ += input_->readAll();
        // One level is reported for each full window, and bytes of a partial window wait for the
        // next read.
        while (pending_.size() >= windowBytes_) {
            report_(generation_, PeakPercent(format_, pending_.constData(), windowBytes_));
            pending_.remove(0, windowBytes_);
        }
    }

    void failInput() {
        // The error is read before stop() resets the source.
        const QAudio::Error error = source_->error();
        stop();
        fail_(generation_, error == QAudio::OpenError ? Translate("The sound input cannot be opened.")
                                                      : Translate("The sound input stopped delivering sound."));
    }

    Report report_;
    Fail fail_;
    // The generation of the current start, sent with every report so the widget can drop stale
    // ones.
    int generation_ = 0;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    qint64 toneDoneMs_ = 0;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;
    QAudioFormat format_;
    qsizetype windowBytes_ = 0;
    QByteArray pending_;
};

SoundScope::SoundScope(QWidget* parent)
    : QWidget(parent),
      inputs_(QMediaDevices::audioInputs()),
      meter_(new LevelMeter(
          [this](int generation, int level) {
              // The callbacks run on the meter's thread, so each result is queued to the widget's
              // thread before it touches the widget.
              QMetaObject::invokeMethod(this, [this, generation, level] { measured(generation, level); }, Qt::QueuedConnection);
          },
          [this](int generation, const QString& text) {
              QMetaObject::invokeMethod(this, [this, generation, text] { failed(generation, text); }, Qt::QueuedConnection);
          })) {
    setObjectName(QStringLiteral("Audio"));
    setMinimumSize(200, 40);
    thread_.setObjectName(QStringLiteral("sound level"));
    // The meter has no parent, so it can move; from here on its slots and timer run on thread_.
    meter_->moveToThread(&thread_);
    thread_.start();
}

SoundScope::~SoundScope() {
    // The meter is taken down on its own thread, which then ends.
    QMetaObject::invokeMethod(meter_, [meter = meter_] {
        delete meter;
        QThread::currentThread()->quit();
    });
    thread_.wait();
}

// The extra device is the test tone, at index inputs_.size().
int SoundScope::deviceCount() const { return int(inputs_.size()) + 1; }

QString SoundScope::deviceName(int index) const {
    if (index >= 0 && index < inputs_.size()) return inputs_[index].description();
    return index == inputs_.size() ? QStringLiteral("Test Tone") : QString();
}

void SoundScope::setDevice(int index) {
    // Out-of-range indexes are clamped; for example, -1 becomes the first input.
    device_ = std::clamp(index, 0, deviceCount() - 1);
    if (active_) restart();
}

void SoundScope::setLimit(int limit) {
    limit_ = std::clamp(limit, 0, 100);
    update();
}

void SoundScope::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (on) {
        restart();
    } else {
        // The generation is bumped, so levels already in flight are ignored.
        ++generation_;
        QMetaObject::invokeMethod(meter_, [meter = meter_] { meter->stop(); });
        level_ = 0;
        update();
    }
}

void SoundScope::restart() {
    const int generation = ++generation_;
    // An index past the inputs gives a null device, which the meter plays as the tone.
    const QAudioDevice device = device_ < inputs_.size() ? inputs_[device_] : QAudioDevice();
    level_ = 0;
    if (!problem_.isEmpty()) {
        problem_.clear();
        emit problemChanged(problem_);
    }
    QMetaObject::invokeMethod(meter_, [meter = meter_, generation, device] { meter->start(generation, device); });
    update();
}

void SoundScope::measured(int generation, int level) {
    if (generation != generation_ || !active_) return;
    level_ = level;
    update();
    // Emitted on every report at or above the limit, not only when the level first crosses it.
    if (level_ >= limit_) emit limitReached();
}

void SoundScope::failed(int generation, const QString& text) {
    // Failures from an older generation are dropped.
    if (generation != generation_) return;
    level_ = 0;
    problem_ = deviceName(device_) + QStringLiteral(": ") + text;
    update();
    emit problemChanged(problem_);
}

void SoundScope::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // For an inner width of 196 and a level of 50, the bar is 98 pixels wide.
    const int levelWidth = inner.width() * level_ / 100;
    painter.fillRect(QRect(inner.topLeft(), QSize(levelWidth, inner.height())),
                     level_ >= limit_ ? QColor(220, 0, 0) : QColor(0, 200, 0));
    const int limitX = inner.left() + inner.width() * limit_ / 100;
    painter.setPen(QPen(QColor(255, 220, 0), 2));
    painter.drawLine(limitX, inner.top(), limitX, inner.bottom());
    painter.setPen(Qt::white);
    painter.drawText(inner.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%1%").arg(level_));
}

}  // namespace kestrova
