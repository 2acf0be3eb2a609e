// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioTypes.h"

namespace mixlo {

// Canonical buffer lists: two non-interleaved channels of 32-bit floats.
// Allocation and freeing are for control threads; the rest is render-safe.
struct MXAudioBufferUtilities {
    // Two zero-filled channels of `numFrames` frames; null when allocation fails.
    static AudioBufferList* allocateCanonicalBufferWithNumFrames(std::uint32_t numFrames);
    static void deallocateCanonicalBuffer(AudioBufferList* list);
    // Sets the byte size of every buffer.
    static void adjustBufferSizeFrames(AudioBufferList* list, std::uint32_t dataByteSize);
    static void copyBufferSource(const AudioBufferList* source, AudioBufferList* toDestination,
                                 std::uint32_t sourceOffset, std::uint32_t destinationOffset, std::uint32_t numFrames);
    // Zeroes every buffer over its byte size.
    static void bzeroBuffer(AudioBufferList* list);
};

}  // namespace mixlo
