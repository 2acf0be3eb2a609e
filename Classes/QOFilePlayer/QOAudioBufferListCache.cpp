// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioBufferListCache.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioBufferListCache, Object) {}

QOAudioBufferListCache::QOAudioBufferListCache(std::uint32_t size) : m_size(size) {
    m_audioBufferList.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        storage_[c].assign(size, 0.0f);
        m_audioBufferList.buffers[c].data = storage_[c].data();
        m_audioBufferList.buffers[c].dataByteSize = size * sizeof(float);
    }
}

void QOAudioBufferListCache::didReadNumFrames(std::uint32_t count, std::int64_t atPosition) {
    m_numberFrames = std::min(count, m_size);
    m_startFrameInFile = atPosition;
    m_currentOffset = 0;
}

std::int64_t QOAudioBufferListCache::numFramesAvailableToReadAtPosition(std::int64_t position) const {
    if (position < m_startFrameInFile) return 0;
    return std::max<std::int64_t>(m_startFrameInFile + m_numberFrames - position, 0);
}

std::uint32_t QOAudioBufferListCache::numFramesAvailableToReadFromCurrentPosition() const {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(m_numberFrames - m_currentOffset, 0));
}

bool QOAudioBufferListCache::reachedEndOfBuffer() const { return m_currentOffset == m_numberFrames; }

void QOAudioBufferListCache::copyFromCachedPosition(std::int64_t position, std::uint32_t* numFrames,
                                                    AudioBufferList* intoDestinationBuffer) {
    *numFrames =
        static_cast<std::uint32_t>(std::min<std::int64_t>(*numFrames, numFramesAvailableToReadAtPosition(position)));
    if (*numFrames == 0) return;
    auto offset = static_cast<std::int32_t>(position - m_startFrameInFile);
    for (std::uint32_t c = 0; c < intoDestinationBuffer->numberBuffers && c < 2; ++c) {
        std::copy_n(storage_[c].data() + offset, *numFrames, intoDestinationBuffer->channel(c));
        intoDestinationBuffer->buffers[c].dataByteSize = *numFrames * sizeof(float);
    }
    m_currentOffset = offset + *numFrames;
}

void QOAudioBufferListCache::copyFromCurrentPositionNumFrames(std::uint32_t* numFrames,
                                                              AudioBufferList* intoDestinationBuffer) {
    copyFromCachedPosition(m_startFrameInFile + m_currentOffset, numFrames, intoDestinationBuffer);
}

bool QOAudioBufferListCache::setCurrentFrame(std::int64_t position) {
    if (numFramesAvailableToReadAtPosition(position) > 0) {
        m_currentOffset = position - m_startFrameInFile;
        return true;
    }
    invalidate();
    return false;
}

void QOAudioBufferListCache::invalidate() { m_currentOffset = m_numberFrames; }

}  // namespace mixlo
