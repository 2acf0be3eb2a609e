// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Effects/QOAbstractFX.h"

namespace mixlo {

// The base of the units over the effect kit's filters, delays and
// modulation effects. Each block it copies the deck buffer, lets the kit
// process the copy and mixes linearly: deck = deck x (1 - w) + effect x w.
// The kit's parameters are derived on the render thread at the start of a
// block, from the knob and tempo requested then. Switching off resets the kit.
class BCAbstractFX : public QOAbstractFX {
    MIXLO_OBJECT(BCAbstractFX)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

    // --- Render thread ---
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

protected:
    // Render thread: set the kit from a knob value and tempo; process the
    // effect copy in place; clear the kit's state.
    virtual void applyParameters(float knob, float bpm) = 0;
    virtual void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) = 0;
    virtual void resetEffect() = 0;

private:
    std::uint32_t maxFrames_ = 0;
    std::vector<float> effect_;
    float appliedKnob_ = 0.0f;
    float appliedBpm_ = 0.0f;
    bool applied_ = false;
};

}  // namespace mixlo
