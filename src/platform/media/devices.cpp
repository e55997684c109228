/*
 * Builds the device lists offered for choice and turns a choice into SourceSettings. The video
 * devices are the V4L2 cameras found, plus a test pattern added last with a fixed set of sizes.
 * The audio devices come from PulseAudio, or else from ALSA, followed by the Test Tone. An empty
 * identity or an empty format marks the synthetic entries: settings() makes a test-pattern source
 * from an empty identity, and the publisher opens no capture for an empty format.
 */
#include "devices.h"

#include "device_library.h"
#include "ffmpeg_handles.h"
#include "test_pattern.h"

namespace kestrova::media {

SourceSettings VideoDevice::settings(int formatRow, int input) const {
    SourceSettings settings;
    if (identity.isEmpty()) {
        settings.kind = QString::fromLatin1(KindTestPattern);
    } else {
        settings.kind = QString::fromLatin1(KindCamera);
        settings.address = identity;
        settings.input = input;
    }
    // A row out of range, -1 included, leaves the size, pixel format and rate unset.
    if (formatRow >= 0 && formatRow < int(formats.size())) {
        const FormatRow& row = formats[size_t(formatRow)];
        settings.size = QSize(row.width, row.height);
        settings.pixelFormat = row.pixelFormat;
        settings.fps = row.fps;
    }
    return settings;
}

VideoDevice TestPatternDevice() {
    VideoDevice device;
    device.name = QString::fromLatin1(TestPatternName);
    device.inputs = {QStringLiteral("Pattern")};
    static const QSize sizes[] = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480}, {352, 288}, {320, 240}, {160, 120}};
    for (QSize size : sizes) device.formats.push_back({size.width(), size.height(), 24, QStringLiteral("bgr24"), TestPatternRate});
    return device;
}

std::vector<VideoDevice> VideoDevices() {
    std::vector<VideoDevice> devices;
    for (V4l2Device& found : ListV4l2Devices()) {
        devices.push_back({found.name, found.identity, found.inputs, std::move(found.formats), found.tuner});
    }
    devices.push_back(TestPatternDevice());
    return devices;
}

std::vector<AudioDevice> AudioDevices() {
    RegisterDevices();
    QuietFfmpegLog();
    std::vector<AudioDevice> devices;
    // PulseAudio is tried first; ALSA is listed only when PulseAudio gave no device.
    for (const char* name : {"pulse", "alsa"}) {
        const AVInputFormat* format = av_find_input_format(name);
        AVDeviceInfoList* list = nullptr;
        // A missing format or a failed listing skips to the next kind, and the list is still
        // passed to FreeDeviceList.
        if (!format || ListInputSources(format, &list) < 0 || !list) {
            FreeDeviceList(&list);
            continue;
        }
        for (int i = 0; i < list->nb_devices; ++i) {
            const AVDeviceInfo* info = list->devices[i];
            const QString address = QString::fromUtf8(info->device_name);
            // ALSA lists its null sink and plug-in aliases even without a sound card.
            if (address.isEmpty() || address == QLatin1String("null")) continue;
            // Only the first line of a multi-line description is kept, and an empty one falls back
            // to the address.
            const QString description = QString::fromUtf8(info->device_description).section(u'\n', 0, 0);
            devices.push_back({description.isEmpty() ? address : description, QString::fromLatin1(name), address});
        }
        FreeDeviceList(&list);
        // PulseAudio already covers the cards ALSA would list again.
        if (!devices.empty()) break;
    }
    devices.push_back({QString::fromLatin1(TestToneName), QString(), QString()});
    return devices;
}

}  // namespace kestrova::media
