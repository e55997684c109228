/*
 * Decides, from a capture mode key and the Toolbars menu's ticks, which mode band, toolbar items,
 * record button picture and caption, and status panel the main window shows, and words the
 * overwrite question.
 */
#include "capture_modes.h"

#include "core/translate.h"

namespace kestrova {

ModeLayout LayoutForMode(const QString& mode, const ToolbarTicks& ticks) {
    ModeLayout layout;
    // ticks and enableItems share indices: 1 is the operation band, 2 to 6 the mode bands, 7 the
    // status panel. An unknown mode returns the default layout with only this tick applied.
    layout.operationShown = ticks[1];
    auto showBand = [&](const char* band, int item) {
        // A mode's band is named only when its item is ticked, so an unticked band leaves modeBand
        // at its default.
        if (ticks[item]) layout.modeBand = QString::fromLatin1(band);
    };
    // Translated once here and shared by the movie and multiple modes.
    const QString recordCaption = Translate("Rec/Stop");
    if (mode == QLatin1String("movie")) {
        layout.recordImage = QStringLiteral("record");
        layout.recordCaption = recordCaption;
        showBand("movie", 2);
        layout.enableItems[2] = layout.enableItems[1] = layout.enableItems[7] = true;
        layout.statusPanel = ticks[7];
    } else if (mode == QLatin1String("image")) {
        layout.recordImage = QStringLiteral("pause");
        layout.recordCaption = Translate("Capture");
        showBand("image", 3);
        layout.enableItems[3] = layout.enableItems[1] = true;
        layout.enableItems[7] = false;
        layout.statusPanel = false;
    } else if (mode == QLatin1String("webshare")) {
        layout.webShare = true;
        layout.operationShown = false;
        layout.enableItems[6] = true;
        showBand("webshare", 6);
        layout.enableItems[1] = layout.enableItems[7] = false;
        layout.statusPanel = false;
    } else if (mode == QLatin1String("multiple")) {
        layout.recordImage = QStringLiteral("record");
        layout.recordCaption = recordCaption;
        showBand("multiple", 4);
        layout.enableItems[4] = layout.enableItems[1] = layout.enableItems[7] = true;
        layout.statusPanel = ticks[7];
    } else if (mode == QLatin1String("avibuilder")) {
        layout.operationShown = false;
        showBand("avibuilder", 5);
        layout.enableItems[5] = true;
        layout.enableItems[1] = false;
        layout.enableItems[7] = true;
        layout.statusPanel = ticks[7];
    }
    return layout;
}

QString OverwriteQuestionText(const QString& fileName) {
    return Translate("The file %1 already exists. Do you want to replace the existing file ?").arg(fileName);
}

}  // namespace kestrova
