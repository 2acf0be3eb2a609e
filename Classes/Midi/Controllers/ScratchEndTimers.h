// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Parser/QOMidiEvent.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class QOMidiPacketProcessor;

// Jog wheels without a touch sensor: a deck's first jog message starts
// scratching and scratching ends 0.1 s after its last one, through the
// processor's action model ("turntable<n>.scratchingMode").
class ScratchEndTimers {
public:
    static constexpr double kEndDelay = 0.1;

    explicit ScratchEndTimers(QOMidiPacketProcessor& processor) : processor_(processor) {}

    // A jog message of deck 1 or 2.
    void jogMoved(std::int32_t deck);
    // Cancels both decks' timers (the processor's teardown).
    void cancel();

private:
    void ended(Timer& timer);

    QOMidiPacketProcessor& processor_;
    std::array<Ref<Timer>, 2> timers_;
};

// Sets a jog message on the action model at "turntable<deck>.<key>",
// converted without a mapping; `signedValue` reads it as a relative value
// of 7 bits (above 64 turns backwards).
void setJogMessage(QOMidiPacketProcessor& processor, const QOMidiEvent& event, std::int32_t deck, const char* key,
                   bool signedValue = true);

}  // namespace mixlo
