// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Effects/QOAbstractFX.h"

namespace mixlo {

// The tempo gate: opens for the first 68 % of every period and closes for
// the rest, smoothed by a 300 Hz one-pole, on 1/4, 1/8, 1/16 or 1/32 of the
// bar by the knob (0-0.25, 0.25-0.5, 0.5-0.75, else). Switching on aligns
// the phase with the bar offset sampled at the request; the phase wraps by
// subtracting the period, so a cycle lasts exactly the period and the gate
// stays on the bar. A tempo of 0 counts as a 2 s bar.
class SVTempoGate : public QOAbstractFX {
    MIXLO_OBJECT(SVTempoGate)
public:
    SVTempoGate();
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

    // The gate period in frames for a knob and tempo.
    static float periodFrames(float knob, float bpm);

    // --- Render thread ---
    // A block longer than the largest one given at set-up passes unprocessed.
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    std::uint32_t maxFrames_ = 0;
    float phase_[2] = {};
    float envelope_[2] = {};
};

}  // namespace mixlo
