// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioUnit.h"
#include "tests/support/TestSignals.h"

// Render callbacks that play test signals into a graph.

namespace mixlo::test {

// A render callback that plays a sine on every channel, phase-continuous
// across calls (frame counter kept in the object).
struct SineSource {
    double frequency = 440.0;
    float amplitude = 0.5f;
    std::uint64_t frame = 0;

    static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* self = static_cast<SineSource*>(context);
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float v = sineSample(self->frequency, static_cast<std::int64_t>(self->frame + i), self->amplitude);
            for (std::uint32_t c = 0; c < data->numberBuffers; ++c) data->channel(c)[i] = v;
        }
        self->frame += frames;
        return kAudioNoErr;
    }
    RenderCallbackSlot slot() { return {&SineSource::render, this}; }
};

// Plays a ramp that counts frames (value = frame index * step), so a listener
// can tell a skipped or repeated frame from a continuous stream.
struct CounterSource {
    float step = 1.0f / 65536.0f;
    std::uint64_t frame = 0;

    static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* self = static_cast<CounterSource*>(context);
        for (std::uint32_t i = 0; i < frames; ++i) {
            float v = static_cast<float>((self->frame + i) % 65536) * self->step;
            for (std::uint32_t c = 0; c < data->numberBuffers; ++c) data->channel(c)[i] = v;
        }
        self->frame += frames;
        return kAudioNoErr;
    }
    RenderCallbackSlot slot() { return {&CounterSource::render, this}; }
};

}  // namespace mixlo::test
