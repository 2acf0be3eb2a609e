// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/NumarkDockRouting.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The iDJ Pro: its identity request and start-up message, the audio routing
// and the pre-cue set for its headphones. Its four-channel mode needs a
// firmware this system cannot read, so it is never chosen.
class NumarkiDJProSender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkiDJProSender)
public:
    Dictionary userDefaultOverrides() const override { return NumarkDockRouting::userDefaultOverrides(); }
    void setup() override;
    void startObserving() override;
    void stopObserving() override;

private:
    bool m_supportsMultiChannelAudio = false;
    NumarkDockRouting routing_{*this, [this] { return m_supportsMultiChannelAudio; }};
};

}  // namespace mixlo
