// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelEngine.h"

namespace mixlo {

// The audio devices panel's view of the engine, answered by the
// application's shared audio controller, asked anew on every call (it may be
// made after the screens). Installed by the delegate at launch and removed
// with it. Main thread.
class AppAudioDevicesPanelEngine final : public MXTAudioDevicesPanelEngine {
public:
    Ref<Object> audioController() override;
    void chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor) override;
    void chooseOutputDevice(const std::string& name) override;
};

}  // namespace mixlo
