// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/QOFilePlayer/QOAudioCache.h"

namespace mixlo {

// A sequential reader over a whole file from frame 0, which keeps slices of
// the file at chosen positions in memory so that a jump there needs no seek.
class MXAudioFileTraverser : public Object {
    MIXLO_OBJECT(MXAudioFileTraverser)
public:
    // A slice is filled only when fewer frames than this are cached at its position.
    static constexpr std::uint32_t kCacheFillThreshold = 1024;
    // Reads come from the cache only when at least this many frames are held there.
    static constexpr std::uint32_t kCacheReadThreshold = 129;

    explicit MXAudioFileTraverser(const Ref<MXFileReader>& fileReader);

    std::int64_t frameCount() const { return frameCount_; }
    std::int64_t framesRemaining() const;
    // Clamps *numFrames to the frames remaining and delivers them; a request
    // of fewer than 2 frames gets 2 silent frames; a reader failure while the
    // reader is still valid gives silence. False only for an invalid reader.
    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames);
    bool isReaderValid() const { return reader_->isValid(); }

    void setCurrentFrame(std::int64_t frame);
    std::int64_t currentFrame() const { return m_position; }
    // Reverse playback reads the frames before the play position in file
    // order: the cache serves forward reading only.
    void setReadsForward(bool forward) { readsForward_ = forward; }
    // Fills the slice of `withTag` at `position` (unless enough is cached
    // there already) and puts the reader back; answers the frames cached there.
    std::uint32_t cachePosition(std::int64_t position, std::int32_t withTag);
    QOAudioCache* cache() const { return cache_.get(); }

private:
    Ref<MXFileReader> reader_;
    Ref<QOAudioCache> cache_;
    std::int64_t frameCount_;
    std::int64_t m_position = 0;
    std::int64_t readerPosition_ = 0;
    bool readsForward_ = true;
};

}  // namespace mixlo
