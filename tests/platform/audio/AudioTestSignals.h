// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioUnit.h"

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
            float v = self->amplitude *
                      static_cast<float>(std::sin(2.0 * M_PI * self->frequency * static_cast<double>(self->frame + i) / 44100.0));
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

// Amplitude of one frequency in a signal (Goertzel).
inline double toneAmplitude(const std::vector<float>& x, double frequency, double rate = 44100.0) {
    const double w = 2.0 * M_PI * frequency / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        double s = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(x.size());
}

}  // namespace mixlo::test
