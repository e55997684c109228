// The series' images: what each output type writes, refreshed files that are always whole, failures,
// the timer's count and due times, the joystick's edge and the checks before a start.

#include "controller/series.h"

#include "imaging/insertion.h"
#include "platform/image_view.h"
#include "platform/jpeg_encoder.h"
#include "kestrova_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>
#include <vector>

using namespace kestrova;

namespace {

// Each shade gives a different fill, so successive images of a series differ. The caller keeps
// shade within 0..255 because both shade and 255 - shade are colour components.
QImage Scene(int shade) {
    QImage picture(160, 120, QImage::Format_BGR888);
    picture.fill(QColor(shade, 255 - shade, 80));
    return picture;
}

// The fixture writes real files into the test's temporary folder, and the file count is checked
// afterwards, so anything a call leaves behind is caught.
class SeriesFiles : public test::KestrovaTest {
protected:
    // The quality of 40 set here is what the JPEG test compares the written bytes against.
    SeriesSettings settings(int type) const {
        SeriesSettings s;
        s.outputType = type;
        s.captureFileName = tempPath(QStringLiteral("door.jpg"));
        s.counterMask = QStringLiteral("#0000");
        s.jpegQuality = 40;
        return s;
    }
};

}  // namespace

// The mask #0000 turns image 1 into door0001, and the extension comes from the output type rather
// than from door.jpg. Refreshed types write the same door name for both images.
TEST_F(SeriesFiles, EachOutputTypeWritesItsFileNameAndFormat) {
    struct Case {
        int type;
        const char* first;
        const char* second;
        const char* format;
        const char* status;
    };
    const std::vector<Case> cases = {
        {SeriesNumberedBitmap, "door0001.bmp", "door0002.bmp", "BMP", "Writing... "},
        {SeriesNumberedJpeg, "door0001.jpg", "door0002.jpg", "JPG", ""},
        {SeriesRefreshedBitmap, "door.bmp", "door.bmp", "BMP", "Refresh... "},
        {SeriesRefreshedJpeg, "door.jpg", "door.jpg", "JPG", ""},
    };
    // Four numbered files and one refreshed file per format make the six files counted at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Writing two images per type shows the numbering step, and for refreshed types it shows
        // that the second write replaces the first.
        for (int image = 1; image <= 2; ++image) {
            QImage picture = Scene(image * 50);
            const SeriesFile file = WriteSeriesImage(picture, settings(c.type), image);
            const QString expected = tempPath(QString::fromLatin1(image == 1 ? c.first : c.second));
            EXPECT_EQ(file.name, expected);
            EXPECT_EQ(file.caption, expected);
            EXPECT_TRUE(file.failure.isEmpty()) << file.failure.toStdString();
            // A JPEG type gives an empty status, while a bitmap type gives its prefix followed by
            // the full path.
            EXPECT_EQ(file.status, QString::fromLatin1(c.status).isEmpty() ? QString() : QString::fromLatin1(c.status) + expected);
            // Reading the file back with the format forced checks that the bytes really are BMP or
            // JPEG, whatever the extension says.
            const QImage back(expected, c.format);
            ASSERT_FALSE(back.isNull());
            EXPECT_EQ(back.size(), picture.size());
        }
    }
    // Only the files themselves: nothing written beside them stays behind.
    EXPECT_EQ(QDir(tempPath(QString())).entryList(QDir::Files).size(), 6);
}

TEST_F(SeriesFiles, JpegFilesHaveTheSeriesQualityAndTheMovieAndClipboardWriteNothing) {
    QImage picture = Scene(90);
    // The file must equal a fresh encoding of the same picture at the settings' quality of 40,
    // byte for byte.
    const SeriesFile file = WriteSeriesImage(picture, settings(SeriesNumberedJpeg), 1);
    QFile written(file.name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), EncodeJpeg(ViewOf(picture), 40));

    // Movie and clipboard output return an empty name, and the file count of one below shows they
    // create no file.
    for (int type : {int(SeriesMovie), int(SeriesClipboard)}) {
        QImage still = Scene(10);
        EXPECT_TRUE(WriteSeriesImage(still, settings(type), 1).name.isEmpty());
    }
    EXPECT_EQ(QDir(tempPath(QString())).entryList(QDir::Files).size(), 1);
}

TEST_F(SeriesFiles, InsertionTextsAreStampedOntoEveryImage) {
    const QString iif = tempPath(QStringLiteral("stamp.iif"));
    // The insertion file is written first and then named in the settings. The injected clock fixes
    // the time that the stamped text uses, so the result is repeatable.
    ASSERT_TRUE(WriteInsertionFile(iif, {InsertionText{100, 100, 0x000000, 0xFFFFFF, true, QStringLiteral("Door %hh:%mm")}}));
    SeriesSettings stamped = settings(SeriesRefreshedBitmap);
    stamped.insertionFile = iif;
    QImage picture = Scene(120);
    // A copy is taken before the write because WriteSeriesImage draws the stamp onto picture
    // itself.
    const QImage plain = picture;
    WriteSeriesImage(picture, stamped, 1, [] { return QDateTime(QDate(2026, 12, 13), QTime(8, 30)); });
    EXPECT_NE(picture, plain);
    // The bitmap is converted back to the scene's BGR888 format before the comparison, so the
    // check shows the file holds exactly the stamped picture.
    EXPECT_EQ(QImage(tempPath(QStringLiteral("door.bmp"))).convertToFormat(QImage::Format_BGR888), picture);
}

// A second thread keeps opening and decoding the refreshed JPEG while the main thread rewrites it
// 199 times. Any failed open, undecodable content or wrong final bytes counts as broken.
TEST_F(SeriesFiles, ARefreshedFileIsAlwaysWholeWhileItIsRewritten) {
    const SeriesSettings refreshed = settings(SeriesRefreshedJpeg);
    QImage first = Scene(0);
    WriteSeriesImage(first, refreshed, 1);
    // These are atomics because both threads touch the flag and the counters.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done) {
            QFile file(refreshed.captureFileName);
            if (!file.open(QIODevice::ReadOnly)) {
                ++broken;
                continue;
            }
            const QByteArray bytes = file.readAll();
            if (QImage::fromData(bytes, "JPG").isNull() || !bytes.endsWith("\xff\xd9")) ++broken;
            ++reads;
        }
    });
    // The shade wraps at 256, so the content of each rewrite changes.
    for (int image = 2; image <= 200; ++image) {
        QImage picture = Scene(image % 256);
        ASSERT_TRUE(WriteSeriesImage(picture, refreshed, image).failure.isEmpty());
    }
    done = true;
    reader.join();
    // At least one read must have happened, or a broken count of zero would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

TEST_F(SeriesFiles, AFileThatCannotBeWrittenSaysWhyAndLeavesEarlierFilesWhole) {
    const QString folder = tempPath(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SeriesSettings numbered = settings(SeriesNumberedJpeg);
    numbered.captureFileName = folder + QStringLiteral("/door.jpg");
    QImage picture = Scene(30);
    // The first image writes door0001.jpg into the folder, and its bytes are kept so the test can
    // check that later failures leave it untouched.
    const SeriesFile first = WriteSeriesImage(picture, numbered, 1);
    ASSERT_TRUE(first.failure.isEmpty());
    QFile firstFile(first.name);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();

    // A folder where the next file should be is refused, not replaced.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/door0002.jpg")));
    // Image 2 maps to door0002.jpg, which is now a directory. The call must report a failure, and
    // the directory must survive.
    EXPECT_FALSE(WriteSeriesImage(picture, numbered, 2).failure.isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/door0002.jpg")).isDir());
    QFile again(first.name);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), firstBytes);

    // The folder goes away under the series (root would still write into a read-only one).
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(WriteSeriesImage(picture, numbered, 3).failure.isEmpty());
}

// The count starts at zero for each case and carries across that case's ticks. With an interval of
// 5, the status counts down 4, 3, 2, 1, captures on the fifth tick and starts again at 4.
// Intervals of 1 and 0 capture on every tick.
TEST(SeriesTimer, CountsSecondsAndTakesAnImageAtTheInterval) {
    struct Case {
        int interval;
        std::vector<const char*> statuses;  // one per tick
    };
    const std::vector<Case> cases = {
        {5, {" 4 seconds to capture another frame", " 3 seconds to capture another frame", " 2 seconds to capture another frame",
             " 1 seconds to capture another frame", "Capturing", " 4 seconds to capture another frame"}},
        {1, {"Capturing", "Capturing", "Capturing"}},
        {0, {"Capturing", "Capturing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        int count = 0;
        for (const char* expected : c.statuses) {
            const TimerTick tick = MultipleImageTimerTick(count, c.interval);
            EXPECT_EQ(tick.status, QString::fromLatin1(expected));
            // capture is set on exactly the ticks whose status is Capturing.
            EXPECT_EQ(tick.capture, tick.status == QLatin1String("Capturing"));
        }
    }
}

TEST(SeriesTimer, DueTimesCountFromTheStart) {
    const auto start = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
    EXPECT_EQ(SeriesDueTime(start, 1.0, 600) - start, std::chrono::seconds(600));
    EXPECT_EQ(SeriesDueTime(start, 0.1, 36000) - start, std::chrono::seconds(3600));
    EXPECT_EQ(SeriesDueTime(start, 2.5, 1) - start, std::chrono::milliseconds(2500));
}

TEST(SeriesJoystick, OnePressOneImageAndHeldButtonsGiveNoMore) {
    struct Step {
        int buttons;
        bool chosen;
        bool image;
    };
    // A button down at the start gives nothing until it has been released once.
    const std::vector<Step> steps = {
        {1, true, false}, {0, true, false}, {1, true, true},  {1, true, false}, {2, true, false}, {0, true, false},
        {1, false, false}, {0, false, false}, {3, true, true}, {0, true, false},
    };
    // edge keeps its state across the steps. An image comes only when the buttons go from none to
    // some while chosen, after a release has been seen. Going from 1 to 2 gives nothing because no
    // release came in between, and 1 while not chosen gives nothing.
    JoystickEdge edge;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edge.press(steps[i].buttons, steps[i].chosen), steps[i].image);
    }
}

TEST(SeriesNames, ProblemsAreFoundBeforeTheStart) {
    struct Case {
        int type;
        const char* capture;
        int offset;
        const char* mask;
        bool refused;
    };
    // The first number is counterOffset + 1 passed through the mask. Offset -1 with mask # gives
    // 0, which # writes as no digits, so there is no name. A numbered /shots/.bmp becomes 1.bmp,
    // while a refreshed /shots/.jpg has no name at all. Movie and clipboard output need no file
    // name.
    const std::vector<Case> cases = {
        {SeriesNumberedJpeg, "/shots/door.jpg", 0, "#000000", false},
        {SeriesNumberedJpeg, "/shots/door.jpg", -1, "#", true},  // the first number is 0: no digits
        {SeriesNumberedBitmap, "/shots/.bmp", 0, "#", false},    // the number is the name
        {SeriesRefreshedJpeg, "/shots/.jpg", 0, "#000", true},
        {SeriesMovie, "", 0, "#", false},
        {SeriesClipboard, "", 0, "#", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        SeriesSettings s;
        s.outputType = c.type;
        s.captureFileName = QString::fromLatin1(c.capture);
        s.counterOffset = c.offset;
        s.counterMask = QString::fromLatin1(c.mask);
        EXPECT_EQ(!SeriesNameProblem(s).isEmpty(), c.refused);
    }
}

TEST(SeriesNames, CounterSettingsFromTheCommandLine) {
    struct Case {
        const char* text;
        bool accepted;
        const char* mask;
        int offset;
    };
    // A run of digits becomes # plus one 0 per digit, and its value becomes the offset: 0000010
    // gives #0000000 and 10. Text that starts with # is taken as the mask with offset 0. A slash,
    // a minus sign or empty text is refused.
    const std::vector<Case> cases = {
        {"0000010", true, "#0000000", 10}, {"5", true, "#0", 5}, {"#0000", true, "#0000", 0}, {"#", true, "#", 0},
        {"a/b", false, "", 0},             {"", false, "", 0},   {"#00/0", false, "", 0},  {"-3", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CounterSetting setting;
        ASSERT_EQ(ParseCounterSetting(QString::fromLatin1(c.text), setting), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(setting.mask, QString::fromLatin1(c.mask));
        EXPECT_EQ(setting.offset, c.offset);
    }
}
