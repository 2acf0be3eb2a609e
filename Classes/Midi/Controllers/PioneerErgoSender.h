// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Ergo: its start-up messages, a peak LED per meter side above 0.8,
// and the tempo-range LEDs.
class PioneerErgoSender : public QOMidiPacketSender {
    MIXLO_OBJECT(PioneerErgoSender)
public:
    void setup() override;
    void startObserving() override;
    void stopObserving() override;

private:
    std::vector<Ref<Observation>> deckObservations_;
};

}  // namespace mixlo
