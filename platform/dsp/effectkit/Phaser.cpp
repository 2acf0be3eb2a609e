// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/Phaser.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace mixlo {

namespace {
// The break frequency moves in steps this many frames apart.
constexpr std::uint32_t kStepFrames = 8;
}  // namespace

void Phaser::reset() {
    for (auto& channel : state_) std::fill(std::begin(channel), std::end(channel), 0.0);
    last_[0] = last_[1] = 0.0;
    lfoPhase_ = 0.0;
}

void Phaser::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    channelCount = std::min<std::uint32_t>(channelCount, 2);
    const Settings& s = settings_;
    const int stages = std::clamp(s.stages, 1, kMaxStages);
    const double depth = std::clamp(s.depth, 0.0, 1.0);
    const double gain = std::pow(10.0, s.gainDb / 20.0);
    const double feedback = std::clamp(s.feedback, -0.99, 0.99);
    const double step = s.rateHz / sampleRate_;
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        float* x = channels[c];
        double* state = state_[c];
        double last = last_[c];
        double phase = lfoPhase_ + (c == 1 ? s.phase : 0.0);
        double a = 0.0;
        for (std::uint32_t i = 0; i < frames; ++i) {
            if (i % kStepFrames == 0) {
                const double sweep = 0.5 * (Lfo::value(s.shape, phase) + 1.0);
                const double f = kLowestBreak * std::pow(kHighestBreak / kLowestBreak, depth * sweep);
                const double t = std::tan(std::numbers::pi * f / sampleRate_);
                a = (t - 1.0) / (t + 1.0);
            }
            phase += step;
            double v = x[i] + feedback * last;
            for (int k = 0; k < stages; ++k) {
                const double y = a * v + state[k];
                state[k] = v - a * y;
                v = y;
            }
            last = std::abs(v) < 1e-30 ? 0.0 : v;
            const double out = gain * (s.dry * x[i] + s.wet * v);
            x[i] = static_cast<float>(s.mix == 1.0 ? out : (1.0 - s.mix) * x[i] + s.mix * out);
        }
        for (int k = 0; k < stages; ++k)
            if (std::abs(state[k]) < 1e-30) state[k] = 0.0;
        last_[c] = last;
    }
    lfoPhase_ += step * frames;
    lfoPhase_ -= std::floor(lfoPhase_);
}

}  // namespace mixlo
