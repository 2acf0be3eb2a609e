// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Mixage IE: a seven-step level meter per deck, sent when its step changes.
class ReloopMixageIESender : public QOMidiPacketSender {
    MIXLO_OBJECT(ReloopMixageIESender)
public:
    void startObserving() override;
    void stopObserving() override;

private:
    std::vector<Ref<Observation>> meterObservations_;
};

}  // namespace mixlo
