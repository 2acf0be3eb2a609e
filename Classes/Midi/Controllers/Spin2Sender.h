// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Midi/Controllers/IdentityRequestOnceAudioIsUp.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Spin 2: its identity request once the audio is up, and an eight-LED
// meter per deck, sending only the LEDs that change.
class Spin2Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(Spin2Sender)
public:
    void setup() override;
    void teardown() override { identity_.cancel(); }
    void startObserving() override;
    void stopObserving() override;
    void updateMeter(float level, std::size_t deckIndex);

private:
    std::array<std::int32_t, 2> m_lastMeterIndex{};
    std::vector<Ref<Observation>> meterObservations_;
    IdentityRequestOnceAudioIsUp identity_;
};

}  // namespace mixlo
