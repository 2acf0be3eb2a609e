// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioBufferList.h"

#include <algorithm>
#include <cstring>

namespace mixlo {

void MXAudioBufferListCopy(const AudioBufferList* source, AudioBufferList* destination, std::uint32_t sourceOffset,
                           std::uint32_t destinationOffset, std::uint32_t frames) {
    const std::uint32_t buffers = std::min(source->numberBuffers, destination->numberBuffers);
    for (std::uint32_t b = 0; b < buffers; ++b) {
        std::memmove(destination->channel(b) + destinationOffset, source->channel(b) + sourceOffset,
                     static_cast<std::size_t>(frames) * sizeof(float));
    }
}

void MXAudioBufferListSetDataByteSize(AudioBufferList* list, std::uint32_t dataByteSize) {
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) list->buffers[b].dataByteSize = dataByteSize;
}

void MXAudioBufferListApplyGainRamp(AudioBufferList* list, float startGain, float endGain) {
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) {
        const std::uint32_t frames = list->buffers[b].dataByteSize / sizeof(float);
        const std::uint32_t m = std::min<std::uint32_t>(128, frames);
        if (m < 2) continue;
        float* samples = list->channel(b);
        for (std::uint32_t i = 0; i < m; ++i) {
            samples[i] *= startGain + (endGain - startGain) * static_cast<float>(i) / static_cast<float>(m - 1);
        }
    }
}

}  // namespace mixlo
