// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// One window of decoded stereo frames at a file position, with a read position.
class QOAudioBufferListCache : public Object {
    MIXLO_OBJECT(QOAudioBufferListCache)
public:
    explicit QOAudioBufferListCache(std::uint32_t size);

    std::uint32_t size() const { return m_size; }
    // The owner fills the window's buffers directly, then calls didReadNumFrames.
    AudioBufferList* audioBufferlist() { return &m_audioBufferList; }
    void didReadNumFrames(std::uint32_t count, std::int64_t atPosition);
    std::int64_t numFramesAvailableToReadAtPosition(std::int64_t position) const;
    std::uint32_t numFramesAvailableToReadFromCurrentPosition() const;
    bool reachedEndOfBuffer() const;
    void copyFromCachedPosition(std::int64_t position, std::uint32_t* numFrames,
                                AudioBufferList* intoDestinationBuffer);
    void copyFromCurrentPositionNumFrames(std::uint32_t* numFrames, AudioBufferList* intoDestinationBuffer);
    bool setCurrentFrame(std::int64_t position);
    void invalidate();

private:
    std::vector<float> storage_[2];
    AudioBufferList m_audioBufferList;
    std::uint32_t m_size;
    std::int64_t m_startFrameInFile = 0;
    std::uint32_t m_numberFrames = 0;
    std::int64_t m_currentOffset = 0;
};

}  // namespace mixlo
