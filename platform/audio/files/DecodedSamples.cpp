// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/DecodedSamples.h"

#include <algorithm>

namespace mixlo {

namespace {

// Without branches, so that the compiler makes vector operations of it:
// v - v is 0 for every finite v and NaN for NaN and the infinities.
inline float sanitized(float v) {
    const float clamped = std::min(std::max(v, -kMaxDecodedSample), kMaxDecodedSample);
    return v - v == 0.0f ? clamped : 0.0f;
}

}  // namespace

void sanitizeDecodedSamples(float* samples, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (std::size_t j = 0; j < 8; ++j) samples[i + j] = sanitized(samples[i + j]);
    for (; i < count; ++i) samples[i] = sanitized(samples[i]);
}

}  // namespace mixlo
