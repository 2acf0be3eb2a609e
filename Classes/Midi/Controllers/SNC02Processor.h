// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class SNC02Sender;

// The SNC02: old files' jog wheels; both jog-seek buttons pressed together
// switch the wheels off or on again, and one press and release toggles the
// deck's jog-seek mode.
class SNC02Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(SNC02Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    SNC02Sender* packetSender() const;

private:
    bool m_jogCancel = false;
    bool m_jogCancelWasToggled = false;
    std::array<bool, 2> m_toggleJogSeekDown{};
};

}  // namespace mixlo
