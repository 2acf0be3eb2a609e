// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/runtime/Error.h"

namespace mixlo {

// Programme loudness (EBU R 128 integrated loudness, LUFS) and loudness range
// (LU) of planar float audio fed block by block.
class LoudnessMeter {
public:
    // What integratedLoudness() answers when nothing was loud enough to pass
    // the gates (silence): 10 log10 of the smallest normal float, less the
    // K-weighting offset, about -379.99 LUFS.
    static const float kSilenceLoudness;

    virtual ~LoudnessMeter() = default;
    // Feeds frames of each channel; channels holds channelCount() pointers.
    virtual void process(const float* const* channels, std::size_t frames) = 0;
    virtual float integratedLoudness() const = 0;
    virtual float loudnessRange() const = 0;
    virtual std::uint32_t channelCount() const = 0;
};

// A meter on libebur128. maxFramesPerBlock sizes its interleaving buffer;
// longer blocks are measured in pieces. Fails for a rate outside 16 Hz ...
// 2.8 MHz or not finite, for no channels or more than two, or a block size of 0
// or above 1 << 20 frames.
std::unique_ptr<LoudnessMeter> makeLoudnessMeter(double sampleRate, std::uint32_t channels,
                                                 std::size_t maxFramesPerBlock, Ref<Error>* error);

}  // namespace mixlo
