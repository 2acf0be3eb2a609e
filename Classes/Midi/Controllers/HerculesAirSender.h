// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Hercules Air: a four-LED meter per deck, sending only the LEDs that change.
class HerculesAirSender : public QOMidiPacketSender {
    MIXLO_OBJECT(HerculesAirSender)
public:
    void startObserving() override;
    void stopObserving() override;

private:
    std::vector<Ref<Observation>> meterObservations_;
};

}  // namespace mixlo
