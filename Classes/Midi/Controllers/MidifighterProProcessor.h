// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Midifighter Pro: four buttons pick both decks' insert effect and
// show which one is on.
class MidifighterProProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(MidifighterProProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
};

}  // namespace mixlo
