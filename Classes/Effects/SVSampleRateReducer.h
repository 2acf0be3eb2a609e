// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Effects/QOAbstractFX.h"

namespace mixlo {

// The bit crusher: holds each sample for a knob-controlled number of frames
// (knob 0: a new sample every second frame; knob 1: every 46th), lowering
// the effective sample rate. The state keeps advancing at any wet/dry.
class SVSampleRateReducer : public QOAbstractFX {
    MIXLO_OBJECT(SVSampleRateReducer)
public:
    SVSampleRateReducer();

    // --- Render thread ---
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    float phase_[2] = {};
    float held_[2] = {};
};

}  // namespace mixlo
