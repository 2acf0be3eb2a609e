// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test signals made on the spot, at the session rate unless told otherwise.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// Sample `frame` of a sine starting at phase 0.
inline float sineSample(double frequency, std::int64_t frame, float amplitude = 0.5f,
                        double sampleRate = kSessionSampleRate) {
    return amplitude *
           static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / sampleRate));
}

inline std::vector<float> sine(double frequency, std::size_t frames, float amplitude = 0.5f,
                               double sampleRate = kSessionSampleRate) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = sineSample(frequency, static_cast<std::int64_t>(i), amplitude, sampleRate);
    return s;
}

// A click `sinceBeat` seconds after its beat: a 2 kHz burst at full amplitude
// from its first sample, gone in a few milliseconds.
inline float clickSample(double sinceBeat) {
    if (sinceBeat < 0.0 || sinceBeat > 0.01) return 0.0f;
    return 0.8f *
           static_cast<float>(std::cos(2.0 * std::numbers::pi * 2000.0 * sinceBeat) * std::exp(-sinceBeat / 0.002));
}

}  // namespace mixlo::test
