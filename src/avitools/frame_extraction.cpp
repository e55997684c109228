/*
 * Writes every frame of a movie to numbered picture files, one frame per call to
 * FrameExtraction::step. The picture kind comes from the ending of the chosen name. The paths
 * written so far are kept so they can be deleted together.
 */
#include "frame_extraction.h"

#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/dib.h"
#include "platform/image_view.h"
#include "platform/jpeg_encoder.h"

#include <QFile>

namespace kestrova {

PictureKind KindOfName(const QString& chosen) {
    // Only the last three letters count, in any case: "a.JPG" is Jpeg, while "a.jpeg" is None.
    const QString ending = chosen.right(3).toLower();
    if (ending == QLatin1String("bmp")) return PictureKind::Bitmap;
    if (ending == QLatin1String("jpg")) return PictureKind::Jpeg;
    return PictureKind::None;
}

QString ExtractedFrameName(const QString& chosen, std::int64_t index) {
    // Splits off a four-character ending, so "shot.bmp" and index 12 give "shot_Frame_000012.bmp".
    // Indexes longer than six digits simply make the number longer.
    return chosen.left(chosen.size() - 4) + QStringLiteral("_Frame_") + QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0')) +
           chosen.right(4);
}

QString SavingStatus(std::int64_t index, std::int64_t last) {
    const QString mask = QStringLiteral("#");
    return Translate("Saving %1 of %2 frames")
        .arg(FormatMask(static_cast<long long>(index), mask), FormatMask(static_cast<long long>(last), mask));
}

QString WriteFramePicture(const QImage& frame, const QString& path, PictureKind kind, int quality) {
    if (kind == PictureKind::Bitmap) {
        QString why;
        if (!WriteBitmapFile(ViewOf(frame), path, &why, Durability::Unsynced)) return QStringLiteral("cannot write %1: %2").arg(path, why);
    } else if (kind == PictureKind::Jpeg) {
        const JpegResult result = EncodeJpegFile(ViewOf(frame), path, quality, Durability::Unsynced);
        if (result.status != JpegResult::Ok) return QStringLiteral("cannot write %1: %2").arg(path, result.reason);
    }
    // PictureKind::None writes nothing and reports success.
    return {};
}

QString FrameExtraction::open(const QString& movie, const QString& chosen, int quality) {
    chosen_ = chosen;
    kind_ = KindOfName(chosen);
    quality_ = quality;
    next_ = 0;
    written_.clear();
    return reader_.open(movie);
}

FrameExtraction::Step FrameExtraction::step() {
    if (!reader_.isOpen()) return Step::Failed;
    if (next_ >= reader_.frameCount()) return Step::Done;
    // next_ advances before the read, so an undecodable frame is skipped rather than retried.
    const std::int64_t index = next_++;
    QString why;
    const QImage frame = reader_.frame(index, &why);
    if (frame.isNull()) {
        failure_ = why;
        // failure_ keeps the reason, but the run goes on.
        return Step::Skipped;
    }
    last_ = frame;
    // Without a picture kind, frames are decoded and reported as Wrote, but no file is made.
    if (kind_ == PictureKind::None) return Step::Wrote;
    const QString path = ExtractedFrameName(chosen_, index);
    const QString failed = WriteFramePicture(frame, path, kind_, quality_);
    if (!failed.isEmpty()) {
        failure_ = failed;
        return Step::Failed;
    }
    // A path is recorded only after a successful write, so removeWritten touches only files this
    // run created.
    written_ << path;
    return Step::Wrote;
}

void FrameExtraction::removeWritten() {
    for (const QString& path : written_) QFile::remove(path);
    written_.clear();
}

}  // namespace kestrova
