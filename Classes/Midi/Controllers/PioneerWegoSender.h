// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

#include "Classes/Midi/Controllers/PioneerTempoRangeLEDs.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Wego: its start-up messages, a five-step level meter per deck, the
// tempo-range LEDs, tempo feedback mirrored with the slider's scale, and
// every deck reset when the controller goes.
class PioneerWegoSender : public QOMidiPacketSender {
    MIXLO_OBJECT(PioneerWegoSender)
public:
    Dictionary userDefaultOverrides() const override;
    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    virtual std::span<const PioneerTempoRange> tempoRanges() const;

protected:
    void modelValueChanged(const std::string& keyPath, const Change& change) override;

private:
    std::vector<Ref<Observation>> deckObservations_;
};

// Resets every deck of the DJ model: what the Wego models do when they go.
void resetAllDecks();

}  // namespace mixlo
