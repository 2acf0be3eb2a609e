// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/PitchPlay/QOMidiPitchPlayHandler.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Mixon 4: its deck switches set two modifiers (decks 3 and 4 share the
// controls of 1 and 2), and its pads play pitch play through the handler.
class ReloopMixon4Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(ReloopMixon4Processor)
public:
    void setup() override;
    void teardown() override { pitchPlayHandler_ = nullptr; }
    bool processEvent(const QOMidiEvent& event) override;
    QOMidiPitchPlayHandler* pitchPlayHandler() const { return pitchPlayHandler_.get(); }

private:
    Ref<QOMidiPitchPlayHandler> pitchPlayHandler_;
};

}  // namespace mixlo
