// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class NumarkMixdeckQuadSender;

// The Mixdeck Quad: source switches that kill a mixer channel when both of
// its sources are off, the split-output switch, the pitch button (a press
// steps the tempo range, a 2 s hold toggles key lock), the time mode and
// a deck's display re-initialisation.
class NumarkMixdeckQuadProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkMixdeckQuadProcessor)
public:
    static constexpr double kKeylockHold = 2.0;

    void teardown() override;
    bool processEvent(const QOMidiEvent& event) override;
    NumarkMixdeckQuadSender* packetSender() const;
    void setValue(std::int32_t value, std::int32_t channelSwitch);

private:
    void toggleKeylock(std::int32_t deck);

    std::array<bool, 2> m_pitchDidToggleKeylock{};
    std::array<bool, 4> m_channelDisabled{};
    std::array<Ref<Timer>, 2> keylockTimers_;
};

}  // namespace mixlo
