// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The N4: its start-up messages; each deck's play LED blinks while a loaded
// song is paused, is lit while it plays and dark without a song; the
// pre-cue LED's feedback is not taken for a press.
class NumarkN4Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkN4Sender)
public:
    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void sendModelValue(float modelValue, QOMidiOutputMapping& mapping) override;

private:
    void updatePlayLED(std::int32_t deck);

    std::vector<Ref<Observation>> deckObservations_;
    std::array<Ref<QOMidiOutputMapping>, 2> playLEDs_;
    std::array<bool, 2> blinking_{};
};

}  // namespace mixlo
