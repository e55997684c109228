/*
 * Builds the device menu that the toolbar and the startup chooser share, plus the text helpers
 * around it. Each DeviceMenuEntry carries a key, the shown text and a tag. Keys are "i<n>" for VFW
 * drivers and "w<n>" for WDM devices, and DeviceIdFromKey recovers n. Text "-" marks a separator
 * and the Heading tag marks a line that only informs. ChooserEntries keeps only VFW and WDM
 * entries for the chooser, and VideoInfoLines gives the coloured lines for the device information
 * view.
 */
#include "device_choice.h"
#include "source_kind.h"

#include "core/number_forms.h"
#include "core/translate.h"
#include "platform/capture_window.h"

namespace kestrova {

namespace {

const QString Heading = CommandTag(DeviceCommand::Heading);

// Separators carry the Heading tag, so code that skips headings also skips them.
DeviceMenuEntry Separator() { return {QString(), QStringLiteral("-"), Heading}; }

bool IsDevice(const QString& tag) {
    const std::optional<SourceKind> kind = KindOfTag(tag);
    // Only VFW and WDM tags count as devices; stream, camera, command and unknown tags give false.
    return kind == SourceKind::Vfw || kind == SourceKind::Wdm;
}

}  // namespace

std::vector<DeviceMenuEntry> BuildDeviceMenu(const QStringList& vfwDrivers, bool newerWindows,
                                             const QStringList& wdmDevices) {
    std::vector<DeviceMenuEntry> menu;
    if (vfwDrivers.isEmpty()) {
        // A disabled line stands in for the empty driver list so the section still shows.
        menu.push_back({QString(), Translate("no Video for Windows devices detected"), Heading, false});
    }
    for (int i = 0; i < vfwDrivers.size(); ++i) {
        // The key's number is the driver's position in vfwDrivers, so the third driver gets "i2".
        menu.push_back({QStringLiteral("i%1").arg(i), vfwDrivers[i] + QStringLiteral("(VFW)"), TagText(SourceKind::Vfw)});
    }
    menu.push_back(Separator());
    if (newerWindows) {
        for (int i = 0; i < wdmDevices.size(); ++i) {
            menu.push_back({QStringLiteral("w%1").arg(i), wdmDevices[i], TagText(SourceKind::Wdm)});
        }
    } else {
        menu.push_back({QString(),
                        Translate("WDM devices are only supported under Windows 2000 or higher"), Heading,
                        false});
    }
    menu.push_back(Separator());
    menu.push_back({QString(), Translate("Capture Video Stream... (Windows Media Stream)"), TagText(SourceKind::Wms)});
    menu.push_back(Separator());
    menu.push_back({QString(), Translate("IP Camera... (JPEG HTTP)"), TagText(SourceKind::Http)});
    menu.push_back(Separator());
    menu.push_back({QString(), Translate("Video Device Information..."), CommandTag(DeviceCommand::Info)});
    menu.push_back({QString(), Translate("Disconnect driver to unplug external device"), CommandTag(DeviceCommand::Unplug)});
    return menu;
}

QStringList VfwDriverNames() {
    QStringList names;
    const int count = capDriverCount();
    // Names follow driver order, so list position i is the same index used in the "i<n>" keys.
    for (int i = 0; i < count; ++i) names << capDriverName(i);
    return names;
}

// The first character is dropped and the rest parsed, so "w3" gives 3. An empty key, as on the
// stream and camera entries, gives 0.
int DeviceIdFromKey(const QString& key) { return key.isEmpty() ? 0 : int(Val(key.mid(1))); }

ChooserList ChooserEntries(const std::vector<DeviceMenuEntry>& menu, const QString& lastDevice) {
    ChooserList list;
    for (const DeviceMenuEntry& entry : menu) {
        if (!IsDevice(entry.tag) || entry.text.isEmpty()) continue;
        list.items.push_back(entry);
        // When several entries share the stored text, the last one stays selected because later
        // matches overwrite earlier ones.
        if (entry.text == lastDevice) list.selected = int(list.items.size()) - 1;
    }
    // With nothing stored or nothing matching, the first device stays selected so a first run connects it.
    if (list.selected < 0 && !list.items.empty()) list.selected = 0;
    return list;
}

QString CountdownCaption(const QString& caption, int counter) {
    // Shows the seconds left: with counter at 3 the caption ends in ChooserCountdown minus 3
    // followed by " sec".
    return caption + QStringLiteral(" (") + QString::number(ChooserCountdown - counter) +
           Translate(" sec") + u')';
}

QString FormatItemText(const media::FormatRow& row) {
    // Gives text such as "640 x 480 (24bpp)". The format dialog finds the current size by matching
    // the start of this text.
    return QStringLiteral("%1 x %2 (%3bpp)").arg(row.width).arg(row.height).arg(row.bitsPerPixel);
}

std::vector<InfoLine> VideoInfoLines(const QString& kind, const QString& caption, const QString& version,
                                     const CAPDRIVERCAPS& caps) {
    const QColor white(255, 255, 255);
    auto yesNo = [](int32_t flag) { return flag ? Translate("Yes") : Translate("No"); };
    const std::optional<SourceKind> source = KindOfTag(kind);
    if (source == SourceKind::Vfw) {
        // VFW gives seven lines, with an empty black spacer after the version; the overlay line
        // turns red when the driver has no overlay.
        return {{Translate("Driver:") + caption, white},
                {Translate("Version: ") + version, white},
                {QString(), QColor(0, 0, 0)},
                {Translate("Capture System: MS-VIDEO"), white},
                {Translate("Has Source Dialog: ") + yesNo(caps.fHasDlgVideoSource), white},
                {Translate("Has Format Dialog: ") + yesNo(caps.fHasDlgVideoFormat), white},
                caps.fHasOverlay ? InfoLine{Translate("Support Overlay"), white}
                                 : InfoLine{Translate("Overlay not supported"), QColor(250, 0, 0)}};
    }
    // Kinds other than VFW and WDM, including unknown tags, give no lines.
    if (source != SourceKind::Wdm) return {};
    return {{Translate("Driver:") + caption, white},
            {QString(), white},
            {Translate("Capture System: WDM Video"), white}};
}

}  // namespace kestrova
