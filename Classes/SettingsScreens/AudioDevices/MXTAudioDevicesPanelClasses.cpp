// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelClasses.h"

#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelViewController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAudioDevicesPanelClasses() {
    ClassRegistry::shared().registerClass(MXTAudioDevicesPanelViewController::staticClassInfo());
}

}  // namespace mixlo
