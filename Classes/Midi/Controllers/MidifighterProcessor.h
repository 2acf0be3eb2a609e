// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Midifighter: holding buttons 4 to 7 together cuts the crossfader
// fast; every button still reaches the mapping file.
class MidifighterProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(MidifighterProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;

private:
    std::uint16_t m_buttonStateMask = 0;
};

}  // namespace mixlo
