// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/Echo.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

Echo::Echo(double maxDelaySeconds, double sampleRate)
    : sampleRate_(sampleRate), size_(static_cast<std::size_t>(std::ceil(maxDelaySeconds * sampleRate)) + 2) {
    for (auto& line : line_) line.assign(size_, 0.0f);
}

void Echo::setDelaySeconds(double seconds) {
    if (!std::isfinite(seconds)) return;
    delayFrames_ = std::clamp(seconds * sampleRate_, 1.0, static_cast<double>(size_ - 2));
}

void Echo::reset() {
    for (auto& line : line_) std::fill(line.begin(), line.end(), 0.0f);
}

void Echo::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    channelCount = std::min<std::uint32_t>(channelCount, 2);
    const auto whole = static_cast<std::size_t>(delayFrames_);
    const auto frac = static_cast<float>(delayFrames_ - static_cast<double>(whole));
    std::size_t write = write_;
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        float* x = channels[c];
        float* line = line_[c].data();
        write = write_;
        for (std::uint32_t i = 0; i < frames; ++i) {
            const std::size_t a = (write + size_ - whole) % size_;
            const std::size_t b = (a + size_ - 1) % size_;
            const float echo = (1.0f - frac) * line[a] + frac * line[b];
            float stored = inputGain_ * x[i] + feedback_ * echo;
            // A fading tail is cut before it turns denormal.
            if (std::abs(stored) < 1e-20f) stored = 0.0f;
            line[write] = stored;
            x[i] += mix_ * echo;
            write = write + 1 == size_ ? 0 : write + 1;
        }
    }
    write_ = write;
}

}  // namespace mixlo
