// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/SVSampleRateReducer.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(SVSampleRateReducer, QOAbstractFX) {
    builder.classOperation("defaultParameterValue", [] { return Value(0.75f); });
    builder.classOperation("defaultWetDryValue", [] { return Value(1.0f); });
}

SVSampleRateReducer::SVSampleRateReducer() { storeParameterValue(0.5f); }

std::int32_t SVSampleRateReducer::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                                const AudioTimeStamp*, std::uint32_t*) {
    takeSwitch();
    if (!isOn()) return 0;
    const float k = 1.0f + static_cast<float>(static_cast<double>(requestedParameter()) * -0.7);
    const float hold = static_cast<float>(kSessionSampleRate) / (k * 32000.0f * k * k + 100.0f);
    const float w = requestedWetDry();
    const std::uint32_t count = std::min<std::uint32_t>(buffer->numberBuffers, 2);
    for (std::uint32_t c = 0; c < count; ++c) {
        float* x = buffer->channel(c);
        float phase = phase_[c], held = held_[c];
        for (std::uint32_t i = 0; i < numFrames; ++i) {
            phase += 1.0f;
            if (phase > hold) {
                phase = 0.0f;
                held = x[i];
            }
            x[i] = (1.0f - w) * x[i] + w * held;
        }
        phase_[c] = phase;
        held_[c] = held;
    }
    return 0;
}

}  // namespace mixlo
