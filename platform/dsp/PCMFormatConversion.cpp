// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/PCMFormatConversion.h"

#include <algorithm>

namespace mixlo {

void deinterleaveToStereo(const float* interleaved, std::uint32_t channels, std::size_t frames, float* left,
                          float* right) {
    if (channels == 1) {
        std::copy_n(interleaved, frames, left);
        std::copy_n(interleaved, frames, right);
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = interleaved[i * channels];
        right[i] = interleaved[i * channels + 1];
    }
}

void interleaveStereo(const float* left, const float* right, std::size_t frames, float* interleaved) {
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
}

}  // namespace mixlo
