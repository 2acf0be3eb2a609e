// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/DecodedSamples.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

void sanitizeDecodedSamples(float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float v = samples[i];
        samples[i] = std::isfinite(v) ? std::clamp(v, -kMaxDecodedSample, kMaxDecodedSample) : 0.0f;
    }
}

}  // namespace mixlo
