// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Controllers/NumarkDockRouting.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The iDJ Flex: its identity request and start-up message, the audio
// routing (four channels unless switched off) and a six-step meter per deck.
class NumarkiDJFlexSender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkiDJFlexSender)
public:
    Dictionary userDefaultOverrides() const override { return NumarkDockRouting::userDefaultOverrides(); }
    void setup() override;
    void startObserving() override;
    void stopObserving() override;

private:
    NumarkDockRouting routing_{*this, [] { return true; }};
    std::vector<Ref<Observation>> meterObservations_;
};

}  // namespace mixlo
