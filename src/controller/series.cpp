/*
 * Handles each image of a multiple-image series and the checks around it. WriteSeriesImage stamps
 * the picture, names it through MultipleImageFileName, converts it to BGR888 and hands it to the
 * bitmap or JPEG writer. A write failure comes back as text in the result. SeriesNameProblem
 * checks the first image's name before a series starts. The timer helpers and JoystickEdge decide
 * when the next image is due, and ParseCounterSetting accepts either a counter answer or a mask.
 */
#include "series.h"

#include "output_names.h"

#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/dib.h"
#include "imaging/insertion.h"
#include "platform/image_view.h"
#include "platform/jpeg_encoder.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrova {

// The check relies on the enum order, where types 1 to 4 are the file-writing ones.
bool SeriesWritesFiles(int outputType) { return outputType >= SeriesNumberedBitmap && outputType <= SeriesRefreshedJpeg; }

// SignColumn puts a space before a non-negative number, so image 3 reads "Image no. 3".
QString ImageNumberText(int imageCounter) { return Translate("Image no.") + SignColumn(double(imageCounter)); }

SeriesFile WriteSeriesImage(QImage& picture, const SeriesSettings& settings, int imageCounter,
                            const std::function<QDateTime()>& clock) {
    SeriesFile file;
    // Stamping comes before the type check, so movie and clipboard images are stamped too. The
    // caller's picture is changed in place.
    if (!settings.insertionFile.isEmpty()) ApplyInsertionFile(picture, settings.insertionFile, clock);
    if (!SeriesWritesFiles(settings.outputType)) return file;
    file.name = MultipleImageFileName(settings.captureFileName, settings.outputType, imageCounter, settings.counterOffset,
                                      settings.counterMask);
    file.caption = file.name;
    const bool bitmap = settings.outputType == SeriesNumberedBitmap || settings.outputType == SeriesRefreshedBitmap;
    // Only the bitmap types set a status; for JPEG the status stays empty and the image number
    // remains shown.
    if (settings.outputType == SeriesNumberedBitmap) file.status = Translate("Writing... ") + file.name;
    if (settings.outputType == SeriesRefreshedBitmap) file.status = Translate("Refresh... ") + file.name;

    // Written beside the name and renamed over it; a series of thousands of files is not synced
    // one by one.
    const QImage bgr = picture.format() == QImage::Format_BGR888 ? picture : picture.convertToFormat(QImage::Format_BGR888);
    // When the picture is already BGR888, the conversion above is skipped and bgr is the picture
    // itself.
    if (bitmap) {
        QString why;
        if (!WriteBitmapFile(ViewOf(bgr), file.name, &why, Durability::Unsynced)) file.failure = why;
    } else {
        // Only WriteFailed and InitFailed produce failure text; any other status leaves failure
        // empty.
        const JpegResult result = EncodeJpegFile(ViewOf(bgr), file.name, settings.jpegQuality, Durability::Unsynced);
        if (result.status == JpegResult::WriteFailed) file.failure = result.reason;
        if (result.status == JpegResult::InitFailed) file.failure = QStringLiteral("the JPEG encoder did not start");
    }
    return file;
}

QString SeriesNameProblem(const SeriesSettings& settings) {
    if (!SeriesWritesFiles(settings.outputType)) return {};
    const QString first = MultipleImageFileName(settings.captureFileName, settings.outputType, 1, settings.counterOffset,
                                                settings.counterMask);
    const bool numbered = settings.outputType == SeriesNumberedBitmap || settings.outputType == SeriesNumberedJpeg;
    if (numbered) {
        // An offset of -1 with mask "#" gives FormatMask(0, "#"), which is empty, so the series is
        // refused.
        const QString number = FormatMask(1LL + settings.counterOffset, settings.counterMask);
        if (number.isEmpty()) return QStringLiteral("the image counter gives no number for the first image");
        if (number.contains(u'/')) return QStringLiteral("the image counter would put a path separator into the name");
    }
    // With no "/", lastIndexOf gives -1, so mid(0) keeps the whole name. A name such as ".jpg" has
    // four characters and is rejected.
    const QString fileName = first.mid(first.lastIndexOf(u'/') + 1);
    if (fileName.size() <= 4) return QStringLiteral("%1 has no name before its extension").arg(first);
    return {};
}

// With an interval of 5, ticks 1 to 4 report 4 down to 1 seconds left, and tick 5 resets the count
// and captures. An interval of 1 or less captures on every tick.
TimerTick MultipleImageTimerTick(int& timerCount, int timerInterval) {
    ++timerCount;
    if (timerCount < timerInterval) {
        return {false, SignColumn(double(timerInterval - timerCount)) + Translate(" seconds to capture another frame")};
    }
    timerCount = 0;
    return {true, Translate("Capturing")};
}

std::chrono::steady_clock::time_point SeriesDueTime(std::chrono::steady_clock::time_point start, double intervalSeconds,
                                                    long long image) {
    // Image 3 at 2.5 s falls at start + 7.5 s, whatever time the earlier images were actually
    // taken.
    const auto offset = std::chrono::duration<double>(intervalSeconds * double(image));
    return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(offset);
}

bool JoystickEdge::press(int buttonsDown, bool triggerChosen) {
    // Any non-positive count means every button is up, which arms the next press.
    if (buttonsDown <= 0) {
        released_ = true;
        return false;
    }
    // A press without the trigger chosen leaves released_ set, so choosing the trigger while that
    // button is still held gives an image on the next call.
    if (!released_ || !triggerChosen) return false;
    released_ = false;
    return true;
}

bool ParseCounterSetting(const QString& text, CounterSetting& setting) {
    // Up to nine digits keeps the offset within int. Digits are tried first, so "0000010" becomes
    // mask "#0000000" with offset 10, while "#000" is kept as a mask with offset 0.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression mask(QStringLiteral("^#0{0,9}$"));
    if (digits.match(text).hasMatch()) {
        const ImageCounter counter = ImageCounterFromAnswer(text);
        setting = {counter.mask, counter.offset};
        return true;
    }
    if (mask.match(text).hasMatch()) {
        setting = {text, 0};
        return true;
    }
    return false;
}

}  // namespace kestrova
