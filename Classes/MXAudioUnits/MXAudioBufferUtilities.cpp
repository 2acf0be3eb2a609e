// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Classes/MXAudioUnits/MXAudioBufferList.h"

namespace mixlo {

AudioBufferList* MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(std::uint32_t numFrames) {
    auto* list = new (std::nothrow) AudioBufferList();
    if (!list) return nullptr;
    list->numberBuffers = 2;
    for (std::uint32_t b = 0; b < 2; ++b) {
        void* data = std::calloc(numFrames ? numFrames : 1, sizeof(float));
        if (!data) {
            deallocateCanonicalBuffer(list);
            return nullptr;
        }
        list->buffers[b] = {1, numFrames * static_cast<std::uint32_t>(sizeof(float)), data};
    }
    return list;
}

void MXAudioBufferUtilities::deallocateCanonicalBuffer(AudioBufferList* list) {
    if (!list) return;
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) std::free(list->buffers[b].data);
    delete list;
}

void MXAudioBufferUtilities::adjustBufferSizeFrames(AudioBufferList* list, std::uint32_t dataByteSize) {
    MXAudioBufferListSetDataByteSize(list, dataByteSize);
}

void MXAudioBufferUtilities::copyBufferSource(const AudioBufferList* source, AudioBufferList* toDestination,
                                              std::uint32_t sourceOffset, std::uint32_t destinationOffset,
                                              std::uint32_t numFrames) {
    MXAudioBufferListCopy(source, toDestination, sourceOffset, destinationOffset, numFrames);
}

void MXAudioBufferUtilities::bzeroBuffer(AudioBufferList* list) {
    for (std::uint32_t b = 0; b < list->numberBuffers; ++b) {
        if (list->buffers[b].data) std::memset(list->buffers[b].data, 0, list->buffers[b].dataByteSize);
    }
}

}  // namespace mixlo
