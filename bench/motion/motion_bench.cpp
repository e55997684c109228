// Times one motion detector tick of each method on a 1280 x 720 frame in the engine's format
// (BGR888), against one memcpy of the same frame, all in this run. Goal: each tick costs at most
// one copy of the frame. Exits with 1 when a goal is missed.
#include "../bench_timing.h"
#include "detectors/motion_detector.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace kestrova;

namespace {

// Detail everywhere, the same every run; the second frame has a block moved so that the ticks
// compare two different pictures.
QImage frame(int shift) {
    QImage image(1280, 720, QImage::Format_BGR888);
    unsigned state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            state = state * 1103515245u + 12345u;
            line[x] = uchar((x / 3 + y) / 4 + (state >> 24) / 8);
        }
    }
    for (int y = 200; y < 400; ++y) std::memset(image.scanLine(y) + 3 * (300 + shift), 240, 3 * 200);
    return image;
}

}  // namespace

int main() {
    const QImage frames[] = {frame(0), frame(300)};
    const size_t bytes = size_t(frames[0].sizeInBytes());
    std::vector<uchar> copy(bytes);
    const double memcpyMs = medianMilliseconds(201, [&] {
        std::memcpy(copy.data(), frames[0].constBits(), bytes);
        asm volatile("" ::: "memory");
    });
    std::printf("frame %dx%d BGR888 (%zu bytes); memcpy %.4f ms\n", frames[0].width(), frames[0].height(), bytes, memcpyMs);

    bool missed = false;
    for (const auto& [name, method] : {std::pair{"average", MotionMethod::Average}, std::pair{"changed-pixels", MotionMethod::ChangedPixels}}) {
        MotionDetector detector;
        int next = 0;
        int detections = 0;
        const double ms = medianMilliseconds(1001, [&] {
            detections += detector.tick(frames[next], method, 5).detected;
            next ^= 1;
        });
        const double ratio = ms / memcpyMs;
        missed = missed || ratio > 1.0;
        std::printf("%-15s tick %.4f ms  %.3fx memcpy (goal <= 1) %s  (%d detections)\n", name, ms, ratio,
                    ratio <= 1.0 ? "ok" : "MISSED", detections);
    }
    return missed ? 1 : 0;
}
