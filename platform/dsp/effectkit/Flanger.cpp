// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/Flanger.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

// The centre may take half the line: the sweep reaches twice the centre at depth 100 %.
Flanger::Flanger(double sampleRate, double maxDelaySeconds)
    : sampleRate_(sampleRate), maxCentreMs_(maxDelaySeconds * 500.0) {
    for (auto& line : line_) line.assign(static_cast<std::size_t>(maxDelaySeconds * sampleRate) + 4, 0.0f);
}

void Flanger::reset() {
    for (auto& line : line_) std::fill(line.begin(), line.end(), 0.0f);
    lfoPhase_ = 0.0;
}

void Flanger::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    channelCount = std::min<std::uint32_t>(channelCount, 2);
    const Settings& s = settings_;
    const std::size_t size = line_[0].size();
    const double centre = std::clamp(s.delayMs, 0.0, maxCentreMs_) * 1e-3 * sampleRate_;
    const double depth = std::clamp(s.depth, 0.0, 1.0);
    const double gain = std::pow(10.0, s.gainDb / 20.0);
    const double step = s.rateHz / sampleRate_;
    const auto feedback = static_cast<float>(std::clamp(s.feedback, -0.99, 0.99));
    std::size_t write = write_;
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        float* x = channels[c];
        float* line = line_[c].data();
        write = write_;
        double phase = lfoPhase_ + (c == 1 ? s.phase : 0.0);
        for (std::uint32_t i = 0; i < frames; ++i) {
            const double delay =
                std::clamp(centre * (1.0 + depth * Lfo::value(s.shape, phase)), 1.0, static_cast<double>(size - 3));
            phase += step;
            const auto whole = static_cast<std::size_t>(delay);
            const auto frac = static_cast<float>(delay - static_cast<double>(whole));
            const std::size_t a = (write + size - whole) % size;
            const std::size_t b = (a + size - 1) % size;
            const float delayed = (1.0f - frac) * line[a] + frac * line[b];
            float sum = x[i] + feedback * delayed;
            if (std::abs(sum) < 1e-20f) sum = 0.0f;
            line[write] = sum;
            const double wet = gain * (s.blend * sum + s.feedForward * delayed);
            x[i] = static_cast<float>(s.mix == 1.0 ? wet : (1.0 - s.mix) * x[i] + s.mix * wet);
            write = write + 1 == size ? 0 : write + 1;
        }
    }
    write_ = write;
    lfoPhase_ += step * frames;
    lfoPhase_ -= std::floor(lfoPhase_);
}

}  // namespace mixlo
