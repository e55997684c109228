#pragma once
// FFmpeg's device library (V4L2 cameras, PulseAudio and ALSA inputs) and the filter library it pulls
// in take longer to load than the rest of FFmpeg together, while most runs of the programs open no
// device at all: it is loaded on first use, not at start.

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace kestrova::media {

// Loads the device library and registers its devices with FFmpeg, once; false when it cannot be
// loaded (FFmpeg then knows no devices, and opening one says so).
bool RegisterDevices();

// avdevice_list_input_sources and avdevice_free_list_devices of the loaded library; listing fails
// (negative) when it could not be loaded.
int ListInputSources(const AVInputFormat* format, AVDeviceInfoList** list);
void FreeDeviceList(AVDeviceInfoList** list);

}  // namespace kestrova::media
