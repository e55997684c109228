#include "motion_detector.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "core/translate.h"

#include <QRgb>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kestrova {

namespace {

struct Rgb {
    int red, green, blue;
};

// Frames are read as they come when BGR888 (the engine's) or RGB32; anything else is converted
// once. The copy shares the pixels, and only const access is used so that it never detaches.
QImage readable(const QImage& frame) {
    if (frame.format() == QImage::Format_BGR888 || frame.format() == QImage::Format_RGB32) return frame;
    return frame.convertToFormat(QImage::Format_RGB32);
}

inline Rgb pixelAt(const uchar* line, int x, bool rgb32) {
    if (rgb32) {
        const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
        return {qRed(p), qGreen(p), qBlue(p)};
    }
    const uchar* p = line + 3 * x;
    return {p[2], p[1], p[0]};
}

// The 24-bit colour number: red in the low byte, blue in the high byte.
inline double colourValue(const Rgb& c) { return double(c.red | c.green << 8 | c.blue << 16); }

inline int brightness(const Rgb& c) { return (c.red * 77 + c.green * 150 + c.blue * 29) >> 8; }

QString changedText(long long percent) { return SignColumn(double(percent)) + Translate("% Image changed"); }

MotionReading failed() { return {Translate("Motion Detector Error"), false, true}; }

constexpr int ChangedPixelsSpacing = 8;
constexpr int ChangedBrightness = 16;

}  // namespace

// The average method keeps its reference in Vars.MotionAverage and Vars.MotionPrevious, the
// program's record, so that the main window's arming (which clears them) also rearms the detector.
void MotionDetector::reset() {
    Vars.MotionAverage = 0.0;
    Vars.MotionPrevious = QVariant();
    brightness_.clear();
}

MotionReading MotionDetector::tick(const QImage& frame, MotionMethod method, int tolerance) {
    if (frame.isNull()) return failed();
    // A change of method while armed starts the other method from an empty reference.
    if (method_ != method) {
        reset();
        method_ = method;
    }
    return method == MotionMethod::Average ? averageTick(readable(frame), tolerance)
                                           : changedPixelsTick(readable(frame), tolerance);
}

MotionReading MotionDetector::averageTick(const QImage& image, int tolerance) {
    const bool rgb32 = image.format() == QImage::Format_RGB32;
    const int width = image.width();
    const int height = image.height();
    const long long rows = RoundHalfEven(height);
    // A picture under 6 pixels high would step by 0 rows.
    const long long rowStep = std::max(1LL, RoundHalfEven(height / 10.0));
    const double columns = width;
    // Derived from the height on purpose: the grid's points are square.
    const double columnStep = height / 10.0;

    // Grid coordinates start at 1; a point past the picture's last row or column reads as -1.
    double sum = 0.0;
    double count = 0.0;
    for (long long y = 1; y <= rows; y += rowStep) {
        const uchar* line = y < height ? image.constScanLine(int(y)) : nullptr;
        for (double x = 1.0; x <= columns; x += columnStep) {
            const int column = int(x);
            sum += line != nullptr && column < width ? colourValue(pixelAt(line, column, rgb32)) : -1.0;
            count += 1.0;
        }
    }
    const double average = count > 0.0 ? sum / count : 0.0;
    Vars.MotionAverage = average;
    if (Vars.MotionPrevious.toDouble() == 0.0) Vars.MotionPrevious = average;
    if (average == 0.0) return {};

    const double ratio = std::floor(average * 100.0 / Vars.MotionPrevious.toDouble());
    if (ratio < std::numeric_limits<short>::min() || ratio > std::numeric_limits<short>::max()) return failed();
    Vars.MotionPrevious = average;
    const int percent = int(ratio);
    return {changedText(std::abs(100 - percent)), percent < 100 - tolerance || percent > 100 + tolerance, false};
}

MotionReading MotionDetector::changedPixelsTick(const QImage& image, int tolerance) {
    const bool rgb32 = image.format() == QImage::Format_RGB32;
    const int width = image.width();
    const int height = image.height();
    const bool hasReference = !brightness_.empty() && brightnessSize_ == image.size();
    if (!hasReference) {
        brightness_.assign(size_t((width + ChangedPixelsSpacing - 1) / ChangedPixelsSpacing) *
                               size_t((height + ChangedPixelsSpacing - 1) / ChangedPixelsSpacing),
                           0);
        brightnessSize_ = image.size();
    }

    long long changed = 0;
    std::uint8_t* reference = brightness_.data();
    for (int y = 0; y < height; y += ChangedPixelsSpacing) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < width; x += ChangedPixelsSpacing, ++reference) {
            const int now = brightness(pixelAt(line, x, rgb32));
            changed += std::abs(now - *reference) > ChangedBrightness;
            *reference = std::uint8_t(now);
        }
    }
    if (!hasReference) return {changedText(0), false, false};
    const long long points = (long long)brightness_.size();
    return {changedText(changed * 100 / points), changed * 100 > (long long)tolerance * points, false};
}

MotionMethod StoredMotionMethod() {
    const QString stored = GetSetting(SettingsAppVC, QStringLiteral("MD"), QStringLiteral("Method"), QStringLiteral("0"));
    return stored.trimmed() == QLatin1String("1") ? MotionMethod::ChangedPixels : MotionMethod::Average;
}

}  // namespace kestrova
