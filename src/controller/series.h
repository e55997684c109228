#pragma once
// The multiple-image series without a window: what each image of a series is written as, the timer
// trigger's count, the joystick's press edge, and the checks made before a series starts. The main
// window's band and kestrova-cli's series both run their images through these.

#include <QDateTime>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>

namespace kestrova {

// The output types of the "File type selection" list.
enum SeriesOutput : int {
    SeriesMovie = 0,
    SeriesNumberedBitmap = 1,
    SeriesNumberedJpeg = 2,
    SeriesRefreshedBitmap = 3,
    SeriesRefreshedJpeg = 4,
    SeriesClipboard = 5,
};

// True for the types that write one picture file per image (1 to 4).
bool SeriesWritesFiles(int outputType);

// What every image of a series is written with.
struct SeriesSettings {
    int outputType = SeriesNumberedJpeg;
    QString captureFileName;
    int counterOffset = 0;
    QString counterMask = QStringLiteral("#000000");
    int jpegQuality = 75;
    QString insertionFile;  // stamped onto every image when not empty
};

// "Image no. 3": the status text of each image.
QString ImageNumberText(int imageCounter);

// What the step did with one picture file.
struct SeriesFile {
    QString name;     // empty for the movie and the clipboard
    QString status;   // the status text while it is written (empty: the image number stays)
    QString caption;  // the multiple-image window's caption afterwards
    QString failure;  // why the file could not be written; empty when it was
};

// Stamps picture with the insertion file (when set) and writes it as image number imageCounter of
// the series: a numbered or the refreshed bitmap or JPEG file. Every file is written beside its name
// and renamed into place, so a reader of a refreshed file never sees half a picture.
SeriesFile WriteSeriesImage(QImage& picture, const SeriesSettings& settings, int imageCounter,
                            const std::function<QDateTime()>& clock = [] { return QDateTime::currentDateTime(); });

// Why the series cannot name its files (empty when it can): a counter under the mask that would give
// no digits, a path separator in the number, or a name with nothing before its extension.
QString SeriesNameProblem(const SeriesSettings& settings);

// One second of MultipleImageTimer: the count goes up; at the interval it starts again and an image
// is due ("Capturing"), before it the seconds left are the status text.
struct TimerTick {
    bool capture = false;
    QString status;
};
TimerTick MultipleImageTimerTick(int& timerCount, int timerInterval);

// The due time of image k (1 for the first) of a timer series started at `start`: counted from the
// start, so a late image does not push the later ones back.
std::chrono::steady_clock::time_point SeriesDueTime(std::chrono::steady_clock::time_point start, double intervalSeconds,
                                                    long long image);

// The joystick trigger: one image per press; a button held down gives no more until it is released.
// The edge starts "not released", so a button already down at start gives nothing.
class JoystickEdge {
public:
    // buttonsDown from the joystick; triggerChosen: the "joystick" trigger button is down. True for
    // a new press with the trigger chosen: an image, when the series runs.
    bool press(int buttonsDown, bool triggerChosen);

private:
    bool released_ = false;
};

// The text the counter's question takes ("0000010": seven digits, numbering from 11) or a mask of
// "#" and zeros, as the command line's --mask: the mask and the offset; false for any other text.
struct CounterSetting {
    QString mask;
    int offset = 0;
};
bool ParseCounterSetting(const QString& text, CounterSetting& setting);

}  // namespace kestrova
