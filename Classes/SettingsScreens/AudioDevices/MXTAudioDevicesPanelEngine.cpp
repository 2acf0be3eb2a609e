// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelEngine.h"

namespace mixlo {

namespace {
MXTAudioDevicesPanelEngine* installed = nullptr;  // main thread only
}

MXTAudioDevicesPanelEngine* MXTAudioDevicesPanelEngine::current() { return installed; }

void MXTAudioDevicesPanelEngine::setCurrent(MXTAudioDevicesPanelEngine* engine) { installed = engine; }

}  // namespace mixlo
