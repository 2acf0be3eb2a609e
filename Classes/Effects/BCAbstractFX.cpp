// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/BCAbstractFX.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(BCAbstractFX, QOAbstractFX) {
    builder.classOperation("defaultParameterValue", [] { return Value(0.0f); });
}

bool BCAbstractFX::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    maxFrames_ = maxFramesToRender;
    effect_.assign(static_cast<std::size_t>(maxFramesToRender) * 2, 0.0f);
    return true;
}

std::int32_t BCAbstractFX::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                         const AudioTimeStamp*, std::uint32_t*) {
    if (takeSwitch() == SwitchChange::Off) resetEffect();
    if (!isOn() || numFrames > maxFrames_) return 0;
    const float knob = requestedParameter();
    const float bpm = requestedBpm();
    if (!applied_ || knob != appliedKnob_ || bpm != appliedBpm_) {
        applyParameters(knob, bpm);
        appliedKnob_ = knob;
        appliedBpm_ = bpm;
        applied_ = true;
    }
    const std::uint32_t count = std::min<std::uint32_t>(buffer->numberBuffers, 2);
    float* channels[2] = {};
    for (std::uint32_t c = 0; c < count; ++c) {
        channels[c] = effect_.data() + static_cast<std::size_t>(c) * maxFrames_;
        std::copy_n(buffer->channel(c), numFrames, channels[c]);
    }
    processEffect(channels, count, numFrames);
    const float w = requestedWetDry();
    for (std::uint32_t c = 0; c < count; ++c) {
        float* deck = buffer->channel(c);
        for (std::uint32_t i = 0; i < numFrames; ++i) deck[i] = deck[i] * (1.0f - w) + channels[c][i] * w;
    }
    return 0;
}

}  // namespace mixlo
