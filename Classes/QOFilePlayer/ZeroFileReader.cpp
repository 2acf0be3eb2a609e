// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/ZeroFileReader.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(ZeroFileReader, Object) {}

Ref<ZeroFileReader> ZeroFileReader::make(const Url&, StreamFormat*, const Dictionary& options, Ref<Error>* error) {
    if (error) *error = nullptr;
    return Ref<ZeroFileReader>(new ZeroFileReader(options.get(MXFileReaderOptionCachedFileFrameCount).int64Value()));
}

bool ZeroFileReader::readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    for (std::uint32_t c = 0; c < buffer->numberBuffers; ++c) {
        std::fill_n(buffer->channel(c), *numFrames, 0.0f);
        buffer->buffers[c].dataByteSize = *numFrames * sizeof(float);
    }
    m_currentFrame += *numFrames;
    return true;
}

}  // namespace mixlo
