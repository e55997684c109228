// The motion detector's ticks on pictures made here: the average method's grid, percentages,
// tolerance band and moving reference; the changed-pixels method against a textured object that
// moves without changing the picture's average.

#include "detectors/motion_detector.h"

#include "core/global_state.h"
#include "core/settings.h"

#include "kestrova_test.h"

#include <QColor>
#include <QPainter>

using namespace kestrova;

namespace {

// Fixture holding one MotionDetector across a test's ticks. The detector's reference lasts between
// calls until reset(). The average method also keeps its reference and average in the global Vars,
// which the tests read back.
class MotionDetectorTest : public test::KestrovaTest {
protected:
    // Ticks with the average method. The default tolerance of 5 is the percentage a change must
    // pass to count: 6% fires and 5% does not.
    MotionReading average(const QImage& frame, int tolerance = 5) {
        return detector.tick(frame, MotionMethod::Average, tolerance);
    }
    // Ticks with the changed-pixels method on the same detector. The checkered-square test calls
    // reset() before switching to it, so the average run's reference is not carried over.
    MotionReading changed(const QImage& frame, int tolerance = 5) {
        return detector.tick(frame, MotionMethod::ChangedPixels, tolerance);
    }
    MotionDetector detector;
};

// A uniform picture, 640 x 480 BGR888 by default. Other formats are passed in to show that the
// colour number does not depend on the pixel layout.
QImage filled(QColor colour, QSize size = {640, 480}, QImage::Format format = QImage::Format_BGR888) {
    QImage frame(size, format);
    frame.fill(colour);
    return frame;
}

// A picture whose colour number (red in the low byte) is value everywhere.
QImage ofValue(int value, QSize size = {640, 480}) {
    // Splits value into red, green and blue bytes, so the colour number red + 256 green + 65536
    // blue comes back as value. For example, 300 becomes red 44 and green 1, and 44 + 256 = 300.
    return filled(QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff), size);
}

// A grey scene with a square of 16-pixel black and white checkers at (left, top).
QImage sceneWithSquare(int left, int top) {
    QImage frame = filled(QColor(128, 128, 128));
    QPainter painter(&frame);
    for (int y = 0; y < 160; y += 16) {
        // The square is 160 x 160, ten checkers a side, on grey 128. (x + y) / 16 % 2 makes the
        // top-left checker white and alternates from there, so half the checkers are black and
        // half white.
        for (int x = 0; x < 160; x += 16) painter.fillRect(left + x, top + y, 16, 16, (x + y) / 16 % 2 ? Qt::black : Qt::white);
    }
    return frame;
}

}  // namespace

// Each case sets a reference of 100 and then ticks once more, so the percentage is the distance
// from 100. 94 and 106 are 6% away and pass a tolerance of 5, while 95 and 105 are 5% away and do
// not. 300 shows 200%. Detected or not, the reference and the average both take the new value.
TEST_F(MotionDetectorTest, TheToleranceBandAroundTheLastAverage) {
    const struct {
        int value;
        const char* status;
        bool detected;
    } cases[] = {
        {94, " 6% Image changed", true},  {95, " 5% Image changed", false}, {100, " 0% Image changed", false},
        {105, " 5% Image changed", false}, {106, " 6% Image changed", true}, {300, " 200% Image changed", true},
    };
    for (const auto& each : cases) {
        // reset() empties the reference, so the first tick of every case has nothing to compare
        // with.
        detector.reset();
        const MotionReading first = average(ofValue(100));
        EXPECT_EQ(first.status, " 0% Image changed") << "the first tick only sets the reference";
        EXPECT_FALSE(first.detected);
        const MotionReading second = average(ofValue(each.value));
        EXPECT_EQ(second.status, each.status) << each.value;
        EXPECT_EQ(second.detected, each.detected) << each.value;
        EXPECT_FALSE(second.error);
        EXPECT_EQ(Vars.MotionPrevious.toDouble(), each.value);
        EXPECT_EQ(Vars.MotionAverage, each.value);
    }
}

// QColor(1, 2, 3) must read as 1 + 512 + 196608 = 197121 in every format. That covers three-byte
// BGR888 and RGB888 as well as four-byte RGB32 and ARGB32, whatever their byte order.
TEST_F(MotionDetectorTest, ColourNumbersAreTakenWholeInEveryPixelFormat) {
    const struct {
        QColor colour;
        double number;
    } colours[] = {{QColor(255, 0, 0), 255}, {QColor(0, 0, 255), 16711680}, {QColor(1, 2, 3), 1 + 2 * 256 + 3 * 65536}};
    for (const auto format : {QImage::Format_BGR888, QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32}) {
        for (const auto& each : colours) {
            detector.reset();
            average(filled(each.colour, {640, 480}, format));
            EXPECT_EQ(Vars.MotionAverage, each.number) << format << " " << each.colour.name().toStdString();
        }
    }
}

TEST_F(MotionDetectorTest, TheGridOf4To3PictureIsTenRowsOfFourteenPoints) {
    // Only the grid's points coloured: rows and columns 1, 49, 97 ... (a step of a tenth of the height).
    QImage points = filled(Qt::black);
    QImage shifted = points;
    // Rows 1, 49 ... 433 give ten rows, and columns 1, 49 ... 625 give fourteen, 140 points in
    // all. Colouring exactly those points red 200 makes the average 200.
    for (int y = 1; y < 480; y += 48) {
        for (int x = 1; x < 640; x += 48) {
            points.setPixelColor(x, y, QColor(200, 0, 0));
            // The shifted copy moves every point one column right, off the grid. The detector then
            // samples only black, its average is 0, and the status is empty.
            shifted.setPixelColor(x + 1, y, QColor(200, 0, 0));
        }
    }
    average(points);
    EXPECT_EQ(Vars.MotionAverage, 200);
    EXPECT_EQ(average(shifted).status, QString()) << "no point read: average 0";

    // Points past the last row or column read as -1: in 10 x 10, row 10 and column 10 (19 points of 100).
    detector.reset();
    // A 10 x 10 picture has a step of 1, so the points sit on rows and columns 1 to 10. The 10 +
    // 10 - 1 = 19 points on row or column 10 lie outside and read -1. The other 81 read 100,
    // giving (8100 - 19) / 100 = 80.81.
    average(ofValue(100, {10, 10}));
    EXPECT_DOUBLE_EQ(Vars.MotionAverage, (81 * 100 - 19) / 100.0);
}

TEST_F(MotionDetectorTest, AConstantPictureNeverFires) {
    // Five identical ticks: the first sets the reference, and each later tick is 0% from it, never
    // over the tolerance.
    for (int i = 0; i < 5; ++i) {
        const MotionReading reading = average(ofValue(0x808080));
        EXPECT_EQ(reading.status, " 0% Image changed");
        EXPECT_FALSE(reading.detected);
    }
}

// A black picture averages 0, and the expectations show it is skipped. It gives no status, no
// detection and no change to the reference, both before a reference exists (still 0) and after one
// does (still 100).
TEST_F(MotionDetectorTest, ABlackPictureShowsNothingAndKeepsTheReference) {
    const MotionReading before = average(filled(Qt::black));
    EXPECT_EQ(before.status, QString());
    EXPECT_FALSE(before.detected);
    EXPECT_EQ(Vars.MotionPrevious.toDouble(), 0) << "still no reference";

    average(ofValue(100));
    const MotionReading black = average(filled(Qt::black));
    EXPECT_EQ(black.status, QString());
    EXPECT_FALSE(black.detected);
    EXPECT_FALSE(black.error);
    EXPECT_EQ(Vars.MotionPrevious.toDouble(), 100);
    // 110 against 100 is 10%, which shows the black tick did not replace the reference.
    EXPECT_EQ(average(ofValue(110)).status, " 10% Image changed") << "against the picture before the black one";
}

// Steps of 4 starting at 100 are each at most 4% of the previous tick, under the tolerance, even
// though 116 is 16% above the first picture. The jump from 116 to 140 is about 21% and fires.
TEST_F(MotionDetectorTest, TheReferenceIsTheLastTickAndArmingEmptiesIt) {
    // A slow change spread over many ticks is not seen.
    for (int value : {100, 104, 108, 112, 116}) EXPECT_FALSE(average(ofValue(value)).detected) << value;
    // After a detection the next tick compares against the picture that caused it.
    EXPECT_TRUE(average(ofValue(140)).detected);
    EXPECT_EQ(average(ofValue(140)).status, " 0% Image changed");

    detector.reset();
    // reset() leaves MotionPrevious as an empty QVariant rather than 0. The next tick, even at
    // 400, only sets the reference.
    EXPECT_EQ(Vars.MotionPrevious, QVariant());
    const MotionReading rearmed = average(ofValue(400));
    EXPECT_EQ(rearmed.status, " 0% Image changed");
    EXPECT_FALSE(rearmed.detected);
}

// Heights 2 to 5 still have row 1 to sample, so doubling from 100 to 200 fires. At a height of 1
// every point reads -1, the average is -1, and the change to 200 is not detected.
TEST_F(MotionDetectorTest, PicturesOneToFivePixelsHighAreSampledRowByRow) {
    for (int height = 2; height <= 5; ++height) {
        detector.reset();
        EXPECT_EQ(average(ofValue(100, {64, height})).status, " 0% Image changed") << height;
        EXPECT_TRUE(average(ofValue(200, {64, height})).detected) << height;
    }
    // The grid starts at row 1: one pixel high, every point reads -1.
    detector.reset();
    average(ofValue(100, {64, 1}));
    EXPECT_EQ(Vars.MotionAverage, -1);
    EXPECT_FALSE(average(ofValue(200, {64, 1})).detected);
}

// From a reference of 1, each case jumps to its value. 327 is expected to read normally and fire.
// 328 and 0xffffff are expected to take the error path, where detected is false and the status is
// the error text.
TEST_F(MotionDetectorTest, ARatioBeyondSixteenBitsIsTheErrorPath) {
    const struct {
        int value;
        bool error;
    } cases[] = {{327, false}, {328, true}, {0xffffff, true}};
    for (const auto& each : cases) {
        detector.reset();
        average(ofValue(1));
        const MotionReading reading = average(ofValue(each.value));
        EXPECT_EQ(reading.error, each.error) << each.value;
        EXPECT_EQ(reading.detected, !each.error) << each.value;
        if (each.error) {
            EXPECT_EQ(reading.status, "Motion Detector Error");
        }
    }
    // An empty QImage, with nothing to sample, also takes the error path. The detector is not
    // reset first, so the last case's reference is still held.
    const MotionReading none = average(QImage());
    EXPECT_TRUE(none.error) << "no picture";
    EXPECT_EQ(none.status, "Motion Detector Error");
}

TEST_F(MotionDetectorTest, ChangedPixelsCountsPointsThatChangedMoreThanSixteen) {
    // 80 x 60 points; the top 24 rows of pixels hold 3 rows of points (5%), the top 32 hold 4 (6.7%).
    const struct {
        int rows, brighter;
        const char* status;
        bool detected;
    } cases[] = {
        {24, 17, " 5% Image changed", false},
        {32, 17, " 6% Image changed", true},
        {32, 16, " 0% Image changed", false},
    };
    // Two equal grey frames of 100 would show 0%, so the second frame has a band across the top
    // brightened. A rise of 17 counts as changed and a rise of 16 does not, so 32 rows brightened
    // by 16 still show 0%.
    for (const auto& each : cases) {
        detector.reset();
        EXPECT_EQ(changed(filled(QColor(100, 100, 100))).status, " 0% Image changed");
        QImage frame = filled(QColor(100, 100, 100));
        QPainter(&frame).fillRect(0, 0, 640, each.rows, QColor(100 + each.brighter, 100 + each.brighter, 100 + each.brighter));
        const MotionReading reading = changed(frame);
        // Of 4800 points, 3 rows of 80 make 240, exactly 5%, which does not pass a tolerance of 5.
        // 4 rows make 320, which is 6.67%, shown as 6% and detected.
        EXPECT_EQ(reading.status, each.status) << each.rows << " " << each.brighter;
        EXPECT_EQ(reading.detected, each.detected) << each.rows << " " << each.brighter;
    }

    // A new frame size only sets the reference.
    EXPECT_EQ(changed(filled(Qt::white, {320, 240})).status, " 0% Image changed");
    // The 320 x 240 white frame differs in size from the 640 x 480 reference and reads 0%. The
    // black frame after it has the same size, though it is RGB32, and is compared with the white
    // one, so it shows a change.
    EXPECT_FALSE(changed(filled(Qt::black, {320, 240}, QImage::Format_RGB32)).status.startsWith(" 0%"));
}

TEST_F(MotionDetectorTest, AMovingCheckeredSquareIsSeenOnlyByChangedPixels) {
    std::vector<QImage> frames{filled(QColor(128, 128, 128))};
    // Nine frames: plain grey, then the square along row 160 at left 64, 112 ... 400, moving 48
    // pixels each frame.
    for (int left = 64; left <= 400; left += 48) frames.push_back(sceneWithSquare(left, 160));

    // The two methods one after the other: the average method keeps its reference in Vars.
    std::vector<QString> averages;
    // The average method is expected never to fire, because the square's black and white points
    // cancel, leaving the frame's average close to grey.
    for (const QImage& frame : frames) {
        const MotionReading reading = average(frame);
        EXPECT_FALSE(reading.detected) << reading.status.toStdString();
        averages.push_back(reading.status);
    }
    EXPECT_EQ(averages[1], " 0% Image changed") << "the square's black and white points cancel out";

    // reset() clears the reference the average run left behind. The changed-pixels method must
    // then fire on every square frame: each move turns sampled points from grey to a checker
    // colour, or from black to white, by far more than 16.
    detector.reset();
    EXPECT_FALSE(changed(frames[0]).detected);
    for (size_t i = 1; i < frames.size(); ++i) {
        const MotionReading reading = changed(frames[i]);
        EXPECT_TRUE(reading.detected) << i << reading.status.toStdString();
    }
}

// StoredMotionMethod reads the MD/Method setting. With nothing saved it gives Average, "1" gives
// ChangedPixels, and "0" or anything else, such as "x", gives Average.
TEST_F(MotionDetectorTest, TheStoredMethodIsAverageUnlessChangedPixelsWasChosen) {
    EXPECT_EQ(StoredMotionMethod(), MotionMethod::Average);
    for (const auto& [stored, method] : {std::pair{"1", MotionMethod::ChangedPixels}, std::pair{"0", MotionMethod::Average},
                                         std::pair{"x", MotionMethod::Average}}) {
        SaveSetting(SettingsAppVC, "MD", "Method", stored);
        EXPECT_EQ(StoredMotionMethod(), method) << stored;
    }
}
