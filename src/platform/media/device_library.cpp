/*
 * Loads libavdevice under the major version this build was compiled against, looks up three
 * functions and calls avdevice_register_all, all inside a function-local static, so the work
 * happens once, on first use. The wrappers then call through that table, or fail when it is empty.
 */
#include "device_library.h"

#include "core/lazy_library.h"

extern "C" {
#include <libavutil/macros.h>
}

namespace kestrova::media {

namespace {

struct DeviceLibrary {
    decltype(&avdevice_list_input_sources) listInputSources = nullptr;
    decltype(&avdevice_free_list_devices) freeList = nullptr;
};

// The functions, once the library is loaded and its devices registered; null ones without it.
const DeviceLibrary& library() {
    static const DeviceLibrary loaded = [] {
        static LazyLibrary avdevice("libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR));
        const auto registerAll = avdevice.find<decltype(avdevice_register_all)>("avdevice_register_all");
        DeviceLibrary functions{avdevice.find<decltype(avdevice_list_input_sources)>("avdevice_list_input_sources"),
                                avdevice.find<decltype(avdevice_free_list_devices)>("avdevice_free_list_devices")};
        // If any lookup failed, the whole table stays null, so the wrappers need to check
        // listInputSources alone.
        if (!avdevice.foundAll()) return DeviceLibrary{};
        registerAll();
        return functions;
    }();
    return loaded;
}

}  // namespace

bool RegisterDevices() { return library().listInputSources != nullptr; }

int ListInputSources(const AVInputFormat* format, AVDeviceInfoList** list) {
    return RegisterDevices() ? library().listInputSources(format, nullptr, nullptr, list) : -1;
}

void FreeDeviceList(AVDeviceInfoList** list) {
    if (RegisterDevices()) library().freeList(list);
}

}  // namespace kestrova::media
