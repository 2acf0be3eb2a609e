// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Object.h"

namespace mixlo {

// What the audio devices panel asks of the audio engine, which screens do not
// link. The panel reads and observes the audio controller by key path (its
// pairs, ports, main and monitor choices, multi-route flag and sound cards);
// the two choices below are operations, which key paths do not reach. The
// application installs one over its shared audio controller at launch; with
// none installed the panel lists nothing. Main thread.
class MXTAudioDevicesPanelEngine {
public:
    virtual ~MXTAudioDevicesPanelEngine() = default;
    // The shared audio controller; null when there is none.
    virtual Ref<Object> audioController() = 0;
    // Pair `pairIndex` of the route becomes the main (or monitor) choice and
    // is applied at once; a pair no longer in the route stores no port and
    // channel 0.
    virtual void chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor) = 0;
    // Where outputs are not routed: the engine moves to the named sound card
    // with the decks playing on, and remembers it.
    virtual void chooseOutputDevice(const std::string& name) = 0;

    static MXTAudioDevicesPanelEngine* current();
    static void setCurrent(MXTAudioDevicesPanelEngine* engine);  // not retained; nullptr removes
};

}  // namespace mixlo
