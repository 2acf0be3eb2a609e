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

void Echo::setRightOffsetSeconds(double seconds) {
    if (std::isfinite(seconds)) rightOffsetFrames_ = std::max(0.0, seconds * sampleRate_);
}

void Echo::reset() {
    for (auto& line : line_) std::fill(line.begin(), line.end(), 0.0f);
    damped_[0] = damped_[1] = 0.0f;
}

void Echo::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    channelCount = std::min<std::uint32_t>(channelCount, 2);
    std::size_t whole[2];
    float frac[2];
    for (std::uint32_t c = 0; c < 2; ++c) {
        const double delay =
            std::min(delayFrames_ + (c == 1 ? rightOffsetFrames_ : 0.0), static_cast<double>(size_ - 2));
        whole[c] = static_cast<std::size_t>(delay);
        frac[c] = static_cast<float>(delay - static_cast<double>(whole[c]));
    }
    std::size_t write = write_;
    for (std::uint32_t i = 0; i < frames; ++i) {
        float echo[2] = {};
        for (std::uint32_t c = 0; c < channelCount; ++c) {
            const float* line = line_[c].data();
            const std::size_t a = (write + size_ - whole[c]) % size_;
            const std::size_t b = (a + size_ - 1) % size_;
            echo[c] = (1.0f - frac[c]) * line[a] + frac[c] * line[b];
        }
        for (std::uint32_t c = 0; c < channelCount; ++c) {
            const float other = channelCount == 2 ? echo[1 - c] : echo[c];
            float fed = (1.0f - cross_) * echo[c] + cross_ * other;
            fed = (1.0f - damping_) * fed + damping_ * damped_[c];
            // A fading tail is cut before it turns denormal.
            if (std::abs(fed) < 1e-20f) fed = 0.0f;
            damped_[c] = fed;
            float stored = inputGain_ * channels[c][i] + feedback_ * fed;
            if (std::abs(stored) < 1e-20f) stored = 0.0f;
            line_[c][write] = stored;
            channels[c][i] += mix_ * (level_[c] * echo[c]);
        }
        write = write + 1 == size_ ? 0 : write + 1;
    }
    write_ = write;
}

}  // namespace mixlo
