// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class NumarkMixtrackEdgeSender;

// The Mixtrack Edge's jog-mode buttons: each picks its mode; mode 1 shows
// the library, the others close it.
class NumarkMixtrackEdgeProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkMixtrackEdgeProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    NumarkMixtrackEdgeSender* packetSender() const;
};

}  // namespace mixlo
