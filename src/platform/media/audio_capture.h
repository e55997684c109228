#pragma once
// Sound from an audio input (PulseAudio, ALSA, or any libavdevice input) on its own thread, as 16-bit
// interleaved samples in a buffer the recorder empties. The buffer keeps the newest few seconds, so
// a consumer that stalls never makes it grow.

#include "devices.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrova::media {

inline constexpr int TestToneRate = 44100;
inline constexpr int TestToneHz = 1000;
// The Test Tone, mono at TestToneRate unless asked otherwise, beeps for the first BeepMs of every second of movie time, starting at frame 0.
inline constexpr int TestToneBeepMs = 100;

// Samples [first, first + count) of the Test Tone at `rate`, the same on every channel, interleaved.
std::vector<std::int16_t> TestToneSamples(std::int64_t first, std::int64_t count, int rate, int channels);

class AudioCapture {
public:
    // The sound comes out at `rate` with `channels` (1 or 2); 0 keeps the input's own.
    explicit AudioCapture(AudioDevice device, int rate = 0, int channels = 0);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Opens the input and starts reading; empty on success, else the reason.
    QString open();
    int sampleRate() const;
    int channels() const;
    // Every sample read since the last call, channels interleaved.
    std::vector<std::int16_t> take();
    // What take() gives, kept in step with a consumer that has had `nextSample` samples and wants
    // to reach `untilSample`: where the input's clock drifts by more than `slack` samples from the
    // consumer's, the oldest samples go or silence fills in.
    std::vector<std::int16_t> takeInStep(std::int64_t nextSample, std::int64_t untilSample, std::int64_t slack);
    // Why reading stopped (the device was lost); empty while it runs.
    QString failure() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace kestrova::media
