// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Controllers/ScratchEndTimers.h"

namespace mixlo {

class QOMidiPacketProcessor;

// The jog wheels of the older Hercules controllers' files: both wheels
// always move "scratchingMove"; in scratch mode (toggled by one button,
// whose LED shows it) a wheel also starts scratching and ends it 0.1 s
// after its last message.
class HerculesScratchJog {
public:
    struct Rules {
        std::int32_t maxVersion;  // newer files have their own jog mappings
        std::uint8_t jogDeck1, jogDeck2;
        std::int32_t buttonType;  // 3: a control change; 1: a note
        std::uint8_t button;
    };

    HerculesScratchJog(QOMidiPacketProcessor& processor, Rules rules) : processor_(processor), rules_(rules) {}

    void setup() { updateLED(); }
    void teardown() { endTimers_.cancel(); }
    // YES when the event was the wheels' or the button's.
    bool processEvent(const QOMidiEvent& event, std::int32_t type);

private:
    void updateLED();

    QOMidiPacketProcessor& processor_;
    Rules rules_;
    bool scratchingMode_ = false;
    ScratchEndTimers endTimers_{processor_};
};

}  // namespace mixlo
