// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The ring of decoded stereo audio between a player's feeder thread (the one
// writer) and the render thread (the one reader). Frames are kept in file
// order whatever the playback direction; besides the frames ahead of the play
// position it keeps a bounded history behind it, so reverse play and short
// jumps come from memory.
//
// The writer moves only the high end (forward) or the low end (reverse) and,
// when truncating, the history end; the reader moves only the play position.
// Each publishes its offset with release order after touching the samples and
// reads the other's with acquire order. A truncation can leave the play
// position outside the frames held (the reader moved back into the history
// while the writer dropped it): the reader then finds nothing held until the
// ring is reset. Frames a truncation drops may still be being copied by a
// read that began before it, so the owner lets such reads end before the
// writer reuses the room. Resetting and repositioning move the reader's
// offsets too: the owner keeps the reader out of the ring meanwhile.
class QOAudioBuffer : public Object {
    MIXLO_OBJECT(QOAudioBuffer)
public:
    QOAudioBuffer(std::int32_t numFrames, std::int32_t maxWriteNumFrames, bool forwardDirectionOnly);

    void resetBuffer();
    void resetBufferWithFilePosition(std::int64_t filePosition, bool isReverse);

    std::int64_t currentFilePositionOfReadOffset() const;
    std::int64_t nextFileReadPositionIsReverse(bool isReverse) const;

    std::uint32_t numFramesCachedIsReverse(bool isReverse) const;
    std::uint32_t numFramesAvailableToReadIsReverse(bool isReverse) const;
    std::uint32_t numFramesAvailableToWriteIsReverse(bool isReverse) const;
    std::uint32_t numFramesAvailableToWriteConsideringTruncateIsReverse(bool isReverse) const;
    bool shouldTruncateCacheIsReverse(bool isReverse) const;
    std::int32_t maxCacheSize() const { return m_maxCacheSize; }
    // The play position lies within the frames held.
    bool isValid() const;
    bool isEmpty() const;

    // Writer side: clamps *numFrames to the writable count and answers the two
    // staging arrays (left, right) to fill with that many frames in file order,
    // then didWriteNumFrames moves them into the ring.
    float* const* writePointerWithNumFramesAvailableToWrite(std::uint32_t* numFrames, bool isReverse);
    void didWriteNumFrames(std::uint32_t numFrames, bool isReverse);
    // Drops the history beyond the cache size behind the play position (the
    // low end forward, the high end in reverse); answers the frames dropped.
    // At most `maxDrop` frames go: the writer keeps a loop's start, whose
    // place in the ring it knows, however the play position moves meanwhile.
    std::uint32_t truncateCacheIsReverse(bool isReverse,
                                         std::uint32_t maxDrop = std::numeric_limits<std::uint32_t>::max());
    // Writer side, forward: drops the newest frames from a file frame at or
    // after the play position on; answers the frames dropped. A reader that
    // has meanwhile passed that frame finds nothing held (see isValid).
    std::uint32_t truncateNewestFromFilePosition(std::int64_t filePosition);

    // Reader side (render thread): no locks, no allocation.
    std::uint32_t readNumFrames(std::uint32_t numFrames, float* const* intoBuffer, bool isReverse);
    bool advanceReadOffsetByNumFrames(std::uint32_t numFrames, bool isReverse);
    void updateReadOffsetByNumFrames(std::uint32_t numFrames, bool isReverse);
    // Reader side: moves the play position to a file frame held in the ring
    // (as resetBufferWithFilePosition does) without touching the writer's
    // ends, so it is safe while the writer works; false when not held.
    bool moveReadOffsetToFilePosition(std::int64_t filePosition, bool isReverse);
    // The ring holds that file frame for a move in that direction.
    bool holdsFilePosition(std::int64_t filePosition, bool isReverse) const;

    std::int32_t length() const { return m_length; }
    // Ring offsets, for inspection.
    std::int32_t readOffset() const { return m_readOffset.load(std::memory_order_acquire); }
    std::int32_t lowValidOffset() const { return m_lowValidOffset.load(std::memory_order_acquire); }
    std::int32_t highValidOffset() const { return m_highValidOffset.load(std::memory_order_acquire); }

private:
    std::int32_t wrap(std::int64_t x) const;
    void copyOut(std::int32_t from, std::uint32_t n, float* const* dest) const;
    // The ring offset of a file frame held for a move in that direction, or -1.
    std::int32_t offsetOfFilePosition(std::int64_t filePosition, bool isReverse) const;

    std::vector<float> m_renderBuffer[2];
    std::vector<float> m_wrapAroundWriteBuffer[2];
    float* stagingPointers_[2];
    std::int32_t m_length;
    std::int32_t m_maxCacheSize;
    std::int32_t m_defaultDiskReadSize;
    std::atomic<std::int32_t> m_readOffset{0};
    std::atomic<std::int32_t> m_lowValidOffset{0};
    std::atomic<std::int32_t> m_highValidOffset{0};
    std::atomic<std::int64_t> m_filePositionOfReadOffset{0};
};

}  // namespace mixlo
