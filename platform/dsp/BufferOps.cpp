// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/BufferOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mixlo::BufferOps {

void zero(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames) {
    if (frames == 0) return;
    for (std::uint32_t c = 0; c < channelCount; ++c) std::memset(channels[c] + from, 0, frames * sizeof(float));
}

void copy(const float* const* source, std::uint32_t sourceOffset, float* const* destination,
          std::uint32_t destinationOffset, std::uint32_t channelCount, std::uint32_t frames) {
    if (frames == 0) return;
    for (std::uint32_t c = 0; c < channelCount; ++c)
        std::memmove(destination[c] + destinationOffset, source[c] + sourceOffset, frames * sizeof(float));
}

void scale(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames, float gain) {
    if (gain == 1.0f) return;
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        float* s = channels[c] + from;
        for (std::uint32_t i = 0; i < frames; ++i) s[i] *= gain;
    }
}

void rampGain(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames,
              float startGain, float endGain) {
    if (frames < 2) return;
    const float span = endGain - startGain;
    const auto last = static_cast<float>(frames - 1);
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        float* s = channels[c] + from;
        for (std::uint32_t i = 0; i < frames; ++i) s[i] *= startGain + span * static_cast<float>(i) / last;
    }
}

void fadeIn(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, std::uint32_t fadeFrames) {
    rampGain(channels, channelCount, 0, std::min(fadeFrames, frames), 0.0f, 1.0f);
}

void fadeOut(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, std::uint32_t fadeFrames) {
    const std::uint32_t m = std::min(fadeFrames, frames);
    rampGain(channels, channelCount, frames - m, m, 1.0f, 0.0f);
}

bool allFinite(const float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames) {
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        const float* s = channels[c] + from;
        for (std::uint32_t i = 0; i < frames; ++i)
            if (!std::isfinite(s[i])) return false;
    }
    return true;
}

}  // namespace mixlo::BufferOps
