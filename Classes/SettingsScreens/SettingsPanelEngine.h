// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/Object.h"

namespace mixlo {

// What the settings panel asks of parts it does not link: the output's
// channel count, whether a sound card can be picked, the connected MIDI devices and their rescan, and the
// streaming service's session manager. The application installs one at
// launch; with none installed the output has two channels, no MIDI device
// is connected and there is no session. Main thread.
class SettingsPanelEngine {
public:
    virtual ~SettingsPanelEngine() = default;
    virtual std::uint32_t outputChannelCount() = 0;
    // Where outputs are not routed, the user picks the one sound card.
    virtual bool soundCardsSelectable() = 0;
    virtual std::size_t midiDeviceCount() = 0;
    virtual void rescanMidiDevices() = 0;
    // The session manager, observable as "sessionValid"; null while there is none.
    virtual Ref<Object> streamingSessionManager() = 0;
    virtual void clearStreamingSession() = 0;

    static SettingsPanelEngine* current();
    static void setCurrent(SettingsPanelEngine* engine);  // not retained; nullptr removes
};

}  // namespace mixlo
