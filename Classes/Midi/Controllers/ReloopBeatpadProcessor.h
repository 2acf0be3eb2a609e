// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class ReloopBeatpadSender;

// The Beatpad: three buttons per deck pick what its ring shows.
class ReloopBeatpadProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(ReloopBeatpadProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    ReloopBeatpadSender* packetSender() const;
};

}  // namespace mixlo
