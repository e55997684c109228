/*
 * Turns capture status into display text: clock strings for frame counts, elapsed milliseconds and
 * packed timecodes, and a dropped-frame line with a pass or fail colour. CaptureProgress builds
 * the per-tick ProgressOutput for the record button and status bar. StatusCallback stores each
 * status in the shared Vars, and CaptureProgress reads Vars.CaptureEnded from there, so the end is
 * only reported after the callback has seen it.
 */
#include "capture_progress.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"

namespace kestrova {

namespace {

QString TwoDigits(std::int64_t value) { return FormatMask(value, QStringLiteral("#00")); }

QString ClockText(std::int64_t seconds) {
    // Hours are not wrapped at 24: 90061 s gives hours 25, minutes 1 and seconds 1.
    return TwoDigits(seconds / 3600) + u':' + TwoDigits((seconds / 60) % 60) + u':' + TwoDigits(seconds % 60);
}

}  // namespace

bool StatusCallback(quintptr, int id, const QString& text) {
    Vars.LastStatusID = id;
    Vars.LastStatusText = text;
    // The id and text are stored on every call, only status 301 sets the end flag, and the
    // callback always returns true.
    if (id == 301) Vars.CaptureEnded = true;
    return true;
}

QString FrameTimeText(std::int64_t frames, int framesPerSecond) {
    // A rate of zero or less is treated as 1 so the division cannot fail. For example, 95 frames
    // at 25 fps gives 3 s with 20 frames left over, shown after the point.
    const int rate = std::max(1, framesPerSecond);
    const std::int64_t seconds = frames / rate;
    return ClockText(seconds) + u'.' + TwoDigits(frames - seconds * rate);
}

QString ElapsedTimeText(std::int64_t milliseconds) {
    const std::int64_t seconds = milliseconds / 1000;
    // The part after the last colon is hundredths: 3725430 ms gives 3725 s, then 430 / 10 = 43.
    return ClockText(seconds) + u':' + TwoDigits((milliseconds - seconds * 1000) / 10);
}

QString TimecodeText(std::uint32_t timecode) {
    // The value is printed as eight uppercase hex digits and split into four pairs, so 0x01020A0B
    // becomes 01:02:0A:0B.
    const QString digits = QStringLiteral("%1").arg(timecode, 8, 16, QLatin1Char('0')).toUpper();
    return digits.mid(0, 2) + u':' + digits.mid(2, 2) + u':' + digits.mid(4, 2) + u':' + digits.mid(6, 2);
}

int TimecodeFontSize(int width, int height) {
    // The size grows with the picture area. 640x480 gives 15.36, rounded to 15. 320x240 gives
    // about 4, which is raised to 8. 1920x1080 is capped at 20.
    const long long size = RoundHalfEven(double(width) * height * 0.00005);
    if (size < 7) return 8;
    return int(std::min<long long>(size, 20));
}

QSize ZoomedSize(int width, int height, double zoom) {
    return QSize(int(RoundHalfEven(width * zoom)), int(RoundHalfEven(height * zoom)));
}

DroppedText DroppedFramesText(std::int64_t frames, std::int64_t dropped, int dropErrorPercent) {
    // Green means the dropped count is within dropErrorPercent of the frames: 1000 frames at 2%
    // allows 20, so 15 dropped is green and 25 is red. The colour is worked out before the early
    // return, so the "none" line carries it too.
    const QColor colour = dropErrorPercent / 100.0 * frames >= dropped ? QColor(0, 250, 0) : QColor(250, 0, 0);
    if (frames <= 0 || dropped <= 0) return {Translate("none"), colour};
    // A share below 1% reads "0%", not an empty number.
    const std::int64_t percent = dropped * 100 / frames;
    return {QString::number(dropped) + QStringLiteral(" = ") + QString::number(percent) + u'%', colour};
}

ProgressOutput CaptureProgress(int id, const CAPSTATUS& status, const ProgressInputs& inputs) {
    ProgressOutput out;
    // An id of 0 returns the default output with every field as ProgressOutput initialises it.
    if (id == 0) return out;
    if (status.fCapturingNow) {
        // Only a change is reported: the stop image is sent when the button does not already show
        // it, and record likewise below.
        if (inputs.recordImage != QLatin1String("stop")) out.recordImage = QStringLiteral("stop");
        const std::int64_t frames = status.dwCurrentVideoFrame;
        if (frames > 0) {
            if (inputs.multipleBand) {
                // In the multiple band the frame count is set only while shooterVisible is true;
                // otherwise statusString keeps its default.
                if (inputs.shooterVisible) out.statusString = QString::number(frames) + Translate(" frames captured");
            } else {
                out.statusString = Translate("Recording");
            }
            out.statusTime = FrameTimeText(frames, inputs.frameRate);
            if (inputs.movieBand && inputs.dropErrorPercent >= 1) {
                out.dropped = DroppedFramesText(frames, status.dwCurrentVideoFramesDropped, inputs.dropErrorPercent);
            } else {
                out.dropped = DroppedText{};
            }
        } else {
            out.statusTime = QStringLiteral("00:00:00:00");
        }
    } else if (inputs.movieBand && inputs.recordImage != QLatin1String("record")) {
        out.recordImage = QStringLiteral("record");
    }
    // The shared end flag only counts while the movie or multiple band is active.
    out.ended = Vars.CaptureEnded && (inputs.movieBand || inputs.multipleBand);
    return out;
}

}  // namespace kestrova
