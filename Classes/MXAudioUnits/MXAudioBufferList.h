// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioTypes.h"

namespace mixlo {

// Buffer-list helpers for non-interleaved float lists; safe on the render thread.
// They hand the list's channels to the buffer operations of platform/dsp.

// The channel pointers of a list (at most maxChannels of them), as the
// buffer operations take them.
struct MXAudioBufferListChannels {
    explicit MXAudioBufferListChannels(const AudioBufferList* list,
                                       std::uint32_t maxChannels = AudioBufferList::kMaxBuffers) {
        count = list->numberBuffers < maxChannels ? list->numberBuffers : maxChannels;
        for (std::uint32_t b = 0; b < count; ++b) data[b] = list->channel(b);
    }
    float* data[AudioBufferList::kMaxBuffers] = {};
    std::uint32_t count = 0;
};

// Copies `frames` floats of every source buffer, from `sourceOffset`, to the
// destination buffer of the same index at `destinationOffset`.
void MXAudioBufferListCopy(const AudioBufferList* source, AudioBufferList* destination, std::uint32_t sourceOffset,
                           std::uint32_t destinationOffset, std::uint32_t frames);
// Sets the byte size of every buffer.
void MXAudioBufferListSetDataByteSize(AudioBufferList* list, std::uint32_t dataByteSize);
// Ramps the gain from `startGain` to `endGain` over the first min(128, frames)
// frames of every buffer; later frames, and buffers under 2 frames, stay as they are.
void MXAudioBufferListApplyGainRamp(AudioBufferList* list, float startGain, float endGain);

}  // namespace mixlo
