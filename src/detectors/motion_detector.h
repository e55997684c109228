#pragma once
// The motion detector's arithmetic: one tick reduces the current frame to a number, compares it
// with the previous tick's and says whether the picture changed by more than the tolerance. The
// main window's MotionTimer calls tick() and acts on the reading.

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova {

enum class MotionMethod {
    // The average colour value at a coarse grid of points, against the previous tick's average.
    Average,
    // The share of points of a fine grid whose brightness changed since the previous tick: a
    // moving object that leaves the picture's average as it was is still seen.
    ChangedPixels,
};

// What one tick saw: the text for the status label (empty: show nothing), whether it fires.
struct MotionReading {
    QString status;
    bool detected = false;
    bool error = false;  // the tick failed: the detector must be disarmed
};

class MotionDetector {
public:
    // Arming: no reference (the first tick after it only sets the reference).
    void reset();
    // frame: the engine's picture (BGR888; other formats are converted). tolerance in percent.
    MotionReading tick(const QImage& frame, MotionMethod method, int tolerance);

private:
    MotionReading averageTick(const QImage& frame, int tolerance);
    MotionReading changedPixelsTick(const QImage& frame, int tolerance);

    // The changed-pixels reference: the previous tick's brightness grid and the frame size it came
    // from. The average method's reference is Vars.MotionPrevious.
    std::vector<std::uint8_t> brightness_;
    QSize brightnessSize_;
    std::optional<MotionMethod> method_;  // the method of the last tick
};

// The method chosen in the Preferences (section "MD", key "Method"): Average unless "1".
MotionMethod StoredMotionMethod();

}  // namespace kestrova
