/*
 * Text helpers that derive capture file names, status-panel text and the image-counter prompt;
 * none of them touches the file system. An extension is swapped by cutting the last three
 * characters of a name, so names are expected to end in a three-letter extension. Multiple-image
 * names instead cut four characters, dot included, and append a number and extension.
 */
#include "output_names.h"

#include "core/number_forms.h"
#include "core/translate.h"

namespace kestrova {

QString WithExtension(const QString& fileName, const QString& extension) {
    // "clip.bmp" with "avi" gives "clip.avi". A name shorter than three characters is dropped
    // entirely, leaving only the extension.
    return fileName.left(qMax(0, fileName.size() - 3)) + extension;
}

CaptureExtension ApplyCaptureExtension(const QString& fileName, bool movieShown, bool imageShown, bool multipleShown,
                                       int multipleImageMode) {
    CaptureExtension result{fileName, std::nullopt};
    // Each fit works on the already changed name, so a later fit replaces the earlier extension
    // instead of adding to it.
    auto fit = [&](const QString& extension) {
        result.fileName = WithExtension(result.fileName, extension);
        result.panel = Translate("Filename: ") + result.fileName;
    };
    // The checks run in order, so later ones win. With movie and multiple both shown, the multiple
    // mode decides the extension. panel stays nullopt when nothing applies, which differs from the
    // empty text set for a still image or mode 5.
    if (movieShown) fit(QStringLiteral("avi"));
    if (imageShown) result.panel = QString();
    if (multipleShown) {
        switch (multipleImageMode) {
        case 0: fit(QStringLiteral("avi")); break;
        case 1:
        case 3: fit(QStringLiteral("bmp")); break;
        case 2:
        case 4: fit(QStringLiteral("jpg")); break;
        case 5: result.panel = QString(); break;
        default: break;
        }
    }
    return result;
}

QString SyncedCaptureFileName(const QString& videoFileName, const QString& appFolder) {
    // The comparison ignores case, so "ERROR" also falls back to the default movie in the
    // application folder.
    if (videoFileName.toLower() == QLatin1String("error")) return appFolder + QStringLiteral("kestrova.avi");
    return videoFileName;
}

QString MultipleImageFileName(const QString& captureFileName, int outputType, int imageCounter, int counterOffset,
                              const QString& counterMask) {
    // "shot.jpg", type 1, counter 7, offset 0 and mask "#000000" give "shot000007.bmp". Types 3
    // and 4 drop the number, so each image overwrites the same file.
    const QString base = captureFileName.left(qMax(0, captureFileName.size() - 4));
    const QString number = FormatMask(static_cast<long long>(imageCounter) + counterOffset, counterMask);
    switch (outputType) {
    case 1: return base + number + QStringLiteral(".bmp");
    case 2: return base + number + QStringLiteral(".jpg");
    case 3: return base + QStringLiteral(".bmp");
    case 4: return base + QStringLiteral(".jpg");
    default: return QString();
    }
}

QString StillCaption(bool dvConnected, const QString& dvPosition, const QString& dvTaken) {
    const QString untitled = Translate("Untitled");
    if (!dvConnected) return untitled;
    // The colons of the position and date text become underscores.
    auto plain = [](QString text) { return text.replace(u':', u'_'); };
    return untitled + QStringLiteral("_DV_") + plain(dvPosition) + u'_' + Translate("Taken") + u' ' + plain(dvTaken);
}

QString ImageCounterPrompt() {
    return Translate("Enter the offset on image counter:") + QStringLiteral("\r\n\r\n") +
           Translate("Example: 0000010 to define number of zeros");
}

ImageCounter ImageCounterFromAnswer(const QString& answer) {
    // The mask gets one zero per character of the answer: "0000010" gives mask "#0000000" and
    // offset 10.
    return {QStringLiteral("#") + QString(answer.size(), u'0'), ValInt(answer)};
}

}  // namespace kestrova
