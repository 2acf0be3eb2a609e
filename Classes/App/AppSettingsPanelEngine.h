// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/SettingsScreens/SettingsPanelEngine.h"

namespace mixlo {

// The settings panel's view of the engine: the shared audio controller's
// output, the shared MIDI controller's devices and the session manager
// registered by class name, each asked anew on every call. Installed by the
// delegate at launch and removed with it. Main thread.
class AppSettingsPanelEngine final : public SettingsPanelEngine {
public:
    std::uint32_t outputChannelCount() override;
    bool soundCardsSelectable() override;
    std::size_t midiDeviceCount() override;
    void rescanMidiDevices() override;
    Ref<Object> streamingSessionManager() override;
    // Signs out: the web API's session manager forgets the stored session,
    // and the streaming source shows its logged-out screen.
    void clearStreamingSession() override;
};

}  // namespace mixlo
