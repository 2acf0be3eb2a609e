// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioBufferList.h"

#include <algorithm>

#include "platform/dsp/BufferOps.h"

namespace mixlo {

void MXAudioBufferListCopy(const AudioBufferList* source, AudioBufferList* destination, std::uint32_t sourceOffset,
                           std::uint32_t destinationOffset, std::uint32_t frames) {
    const MXAudioBufferListChannels from(source);
    const MXAudioBufferListChannels to(destination);
    BufferOps::copy(from.data, sourceOffset, to.data, destinationOffset, std::min(from.count, to.count), frames);
}

void MXAudioBufferListSetDataByteSize(AudioBufferList* list, std::uint32_t dataByteSize) {
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) list->buffers[b].dataByteSize = dataByteSize;
}

void MXAudioBufferListApplyGainRamp(AudioBufferList* list, float startGain, float endGain) {
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) {
        const std::uint32_t frames = list->buffers[b].dataByteSize / sizeof(float);
        float* samples = list->channel(b);
        BufferOps::rampGain(&samples, 1, 0, std::min(BufferOps::kFadeFrames, frames), startGain, endGain);
    }
}

}  // namespace mixlo
