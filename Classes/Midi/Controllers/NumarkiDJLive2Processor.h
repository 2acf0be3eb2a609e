// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The iDJ Live 2's one scratch button (note 0x48, channel 1) for both
// decks: a short press switches scratching and pitch bend, holding it 2 s
// enters jog-seek mode, and the next press leaves it.
class NumarkiDJLive2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkiDJLive2Processor)
public:
    static constexpr double kHoldDelay = 2.0;

    void setup() override;
    void teardown() override;
    bool processEvent(const QOMidiEvent& event) override;
    void setPitchBendMode(bool on);
    void setJogSeekMode(bool on);
    void onHoldScratchButton();

private:
    bool deckOnePitchBends();
    void cancelHold();

    bool m_didChangeJogSeekMode = false;
    Ref<Timer> holdTimer_;
    Ref<QOMidiOutputMapping> buttonLED_;
    bool blinking_ = false;
};

}  // namespace mixlo
