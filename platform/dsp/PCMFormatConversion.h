// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace mixlo {

// Interleaved float frames of any channel count to two planar channels:
// mono goes to both sides, extra channels beyond the first two are dropped.
void deinterleaveToStereo(const float* interleaved, std::uint32_t channels, std::size_t frames, float* left,
                          float* right);

// Two planar channels to interleaved stereo frames.
void interleaveStereo(const float* left, const float* right, std::size_t frames, float* interleaved);

}  // namespace mixlo
