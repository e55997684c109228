/*
 * Names the codec that an AVI file's video stream was compressed with and shows it in a message
 * box. WhatCodec asks for a file and WhatCodecMessage reads the stream's handler code and builds
 * the text. CodecName looks the upper-cased code up in the codec.vc data file.
 */
#include "what_codec.h"

#include "codec_info.h"
#include "core/folders.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/prompts.h"

#include <QFileInfo>

namespace kestrova {

QString CodecName(const QByteArray& code) {
    // Each lookup opens the data file again by path.
    const CodecNameResult result = LookUpCodec(DataFilePath(QStringLiteral("codec.vc")), code);
    switch (result.status) {
    case CodecLookup::Found: break;
    case CodecLookup::Unknown: return Translate("Unknown CODEC (%1)").arg(QString::fromLatin1(code).toUpper());
    case CodecLookup::NoFile: MsgBox(Translate("ERROR C100: Can't find CODEC Information file.")); break;
    // A damaged data file shows its error and then gives the text "Error" in place of a name.
    case CodecLookup::BadFile: MsgBox(Translate("ERROR C101: Error in Script Alpha.")); return Translate("Error");
    }
    return result.name;
}

std::optional<QString> WhatCodecMessage(const QString& path) {
    const std::optional<QByteArray> handler = AviVideoHandler(path);
    // An unreadable handler gives no message at all, and WhatCodec then shows nothing.
    if (!handler) return std::nullopt;
    const QString title = Translate("Filename: ") + QFileInfo(path).fileName() + u'\n';
    if (*handler == QByteArray(4, '\0')) return title + Translate("Is not compressed. Codec not required.");
    return title + Translate("Compressed with:") + u'\n' + CodecName(handler->toUpper());
}

void WhatCodec() {
    const QString path = CurrentPrompts().openFile(
        Translate("Open AVI"), QtFileFilter(QStringLiteral(QT_TR_NOOP("Movie File (*.avi)") "|*.avi|")), QString());
    if (path.isEmpty()) return;
    if (const std::optional<QString> message = WhatCodecMessage(path)) MsgBox(*message);
}

}  // namespace kestrova
