// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Beatmix: a 14-bit pitch fader sent high part first, and jog wheels
// in pitch-bend or seek mode that end a running scratch and swallow the
// touch that follows.
class ReloopBeatmixProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(ReloopBeatmixProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;

private:
    std::array<std::uint8_t, 2> m_pitchSliderMSB{};
    std::array<bool, 2> m_jogIsPitchBendingOrSeeking{};
};

}  // namespace mixlo
