/*
 * Writes a picture as a JPEG file through a DIB section, reporting a failure in a message box and,
 * from WriteJpegFile, also as status text.
 */
#include "jpeg.h"

#include "core/translate.h"
#include "platform/jpeg_encoder.h"
#include "platform/prompts.h"

namespace kestrova {

JpegStatus& JpegStatusSignals() {
    // One object, built on first call, through which every caller's status text is emitted.
    static JpegStatus status;
    return status;
}

bool EncodeDibToJpeg(const cDIBSection& dib, const QString& fileName, int quality) {
    const JpegResult result = EncodeJpegFile(dib.view(), fileName, quality);
    switch (result.status) {
    case JpegResult::Ok: return true;
    case JpegResult::InitFailed:
        MsgBox(Translate("Failed to initialise the IJL library: ") + QString::number(result.code),
               PromptIcon::Exclamation);
        return false;
    // A write failure, like any status not listed, falls through to the general message below.
    case JpegResult::WriteFailed: break;
    }
    MsgBox(Translate("Failed to save to JPG"), PromptIcon::Exclamation);
    return false;
}

void WriteJpegFile(const QImage& picture, const QString& fileName, int quality) {
    cDIBSection dib;
    dib.ClearUp();
    dib.CreateFromPicture(picture);
    if (!EncodeDibToJpeg(dib, fileName, quality)) {
        emit JpegStatusSignals().statusText(Translate("Error writing ") + fileName +
                                            Translate("JPEG File."));
    }
}

}  // namespace kestrova
