// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioBuffer.h"

#include <algorithm>

#include "platform/dsp/BufferOps.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioBuffer, Object) {}

namespace {
constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelease = std::memory_order_release;
}  // namespace

QOAudioBuffer::QOAudioBuffer(std::int32_t numFrames, std::int32_t maxWriteNumFrames, bool forwardDirectionOnly)
    : m_length(numFrames),
      m_maxCacheSize(forwardDirectionOnly ? 0 : (numFrames - maxWriteNumFrames) / 2),
      m_defaultDiskReadSize(maxWriteNumFrames) {
    for (int c = 0; c < 2; ++c) {
        m_renderBuffer[c].assign(static_cast<std::size_t>(numFrames), 0.0f);
        m_wrapAroundWriteBuffer[c].assign(static_cast<std::size_t>(maxWriteNumFrames), 0.0f);
        stagingPointers_[c] = m_wrapAroundWriteBuffer[c].data();
    }
    resetBuffer();
}

std::int32_t QOAudioBuffer::wrap(std::int64_t x) const {
    std::int64_t m = x % m_length;
    return static_cast<std::int32_t>(m < 0 ? m + m_length : m);
}

void QOAudioBuffer::resetBuffer() {
    m_readOffset.store(0, kRelease);
    m_lowValidOffset.store(0, kRelease);
    m_highValidOffset.store(0, kRelease);
    m_filePositionOfReadOffset.store(0, kRelease);
}

bool QOAudioBuffer::isEmpty() const {
    return m_readOffset.load(kAcquire) == 0 && m_lowValidOffset.load(kAcquire) == 0 &&
           m_highValidOffset.load(kAcquire) == 0;
}

std::int64_t QOAudioBuffer::currentFilePositionOfReadOffset() const {
    return m_filePositionOfReadOffset.load(kAcquire);
}

std::uint32_t QOAudioBuffer::numFramesCachedIsReverse(bool isReverse) const {
    const std::int32_t r = m_readOffset.load(kAcquire);
    const std::int32_t l = m_lowValidOffset.load(kAcquire);
    const std::int32_t h = m_highValidOffset.load(kAcquire);
    const std::int32_t behind = wrap(std::int64_t{r} - l);
    const std::int32_t ahead = wrap(std::int64_t{h} - r);
    // Outside the frames held (history dropped under the play position):
    // nothing counts, in either direction.
    if (behind > wrap(std::int64_t{h} - l)) return 0;
    return static_cast<std::uint32_t>(isReverse ? ahead : behind);
}

std::uint32_t QOAudioBuffer::numFramesAvailableToReadIsReverse(bool isReverse) const {
    return numFramesCachedIsReverse(!isReverse);
}

std::int64_t QOAudioBuffer::nextFileReadPositionIsReverse(bool isReverse) const {
    std::int64_t position = currentFilePositionOfReadOffset();
    auto readable = static_cast<std::int32_t>(numFramesAvailableToReadIsReverse(isReverse));
    return isReverse ? position - readable : position + readable;
}

std::uint32_t QOAudioBuffer::numFramesAvailableToWriteIsReverse(bool) const {
    if (isEmpty()) return static_cast<std::uint32_t>(m_length - m_defaultDiskReadSize);
    std::int32_t l = m_lowValidOffset.load(kAcquire);
    std::int32_t h = m_highValidOffset.load(kAcquire);
    // Low and high ends meet only when a truncation dropped every frame held
    // (a drained forward-only buffer): then the whole ring is free. Reading it
    // as "no space" would stall the writer for good.
    std::int32_t gap = l == h ? m_length : wrap(std::int64_t{l} - h);
    return gap < m_defaultDiskReadSize ? 0 : static_cast<std::uint32_t>(gap - m_defaultDiskReadSize);
}

bool QOAudioBuffer::shouldTruncateCacheIsReverse(bool isReverse) const {
    return static_cast<std::int64_t>(numFramesCachedIsReverse(isReverse)) > m_maxCacheSize;
}

std::uint32_t QOAudioBuffer::numFramesAvailableToWriteConsideringTruncateIsReverse(bool isReverse) const {
    std::uint32_t writable = numFramesAvailableToWriteIsReverse(isReverse);
    auto excess = static_cast<std::int32_t>(numFramesCachedIsReverse(isReverse)) - m_maxCacheSize;
    if (excess > 4096) writable += static_cast<std::uint32_t>(excess);
    return writable;
}

bool QOAudioBuffer::isValid() const {
    std::int32_t l = m_lowValidOffset.load(kAcquire);
    return wrap(std::int64_t{m_readOffset.load(kAcquire)} - l) <=
           wrap(std::int64_t{m_highValidOffset.load(kAcquire)} - l);
}

float* const* QOAudioBuffer::writePointerWithNumFramesAvailableToWrite(std::uint32_t* numFrames, bool isReverse) {
    std::uint32_t writable =
        std::min(numFramesAvailableToWriteIsReverse(isReverse), static_cast<std::uint32_t>(m_defaultDiskReadSize));
    *numFrames = std::min(*numFrames, writable);
    return stagingPointers_;
}

void QOAudioBuffer::didWriteNumFrames(std::uint32_t numFrames, bool isReverse) {
    auto n = static_cast<std::int32_t>(std::min(numFrames, static_cast<std::uint32_t>(m_defaultDiskReadSize)));
    if (n == 0) return;
    if (!isReverse) {
        std::int32_t h = m_highValidOffset.load(kAcquire);
        std::int32_t first = std::min(n, m_length - h);
        for (int c = 0; c < 2; ++c) {
            const float* staged = m_wrapAroundWriteBuffer[c].data();
            std::copy_n(staged, first, m_renderBuffer[c].data() + h);
            std::copy_n(staged + first, n - first, m_renderBuffer[c].data());
        }
        m_highValidOffset.store(wrap(std::int64_t{h} + n), kRelease);
    } else {
        std::int32_t l = m_lowValidOffset.load(kAcquire);
        for (int c = 0; c < 2; ++c) {
            const float* staged = m_wrapAroundWriteBuffer[c].data();
            float* ring = m_renderBuffer[c].data();
            if (n <= l) {
                std::copy_n(staged, n, ring + (l - n));
            } else {
                std::copy_n(staged + (n - l), l, ring);
                std::copy_n(staged, n - l, ring + (m_length - (n - l)));
            }
        }
        m_lowValidOffset.store(wrap(std::int64_t{l} - n), kRelease);
    }
}

std::uint32_t QOAudioBuffer::truncateCacheIsReverse(bool isReverse, std::uint32_t maxDrop) {
    // One look at the play position: the reader may move it meanwhile, and
    // the new end is worked out from this view only, so it never passes it.
    const std::int32_t r = m_readOffset.load(kAcquire);
    const std::int32_t l = m_lowValidOffset.load(kAcquire);
    const std::int32_t h = m_highValidOffset.load(kAcquire);
    if (wrap(std::int64_t{r} - l) > wrap(std::int64_t{h} - l)) return 0;  // nothing held to drop
    const std::int32_t cached = isReverse ? wrap(std::int64_t{h} - r) : wrap(std::int64_t{r} - l);
    if (cached <= m_maxCacheSize) return 0;
    const auto drop = static_cast<std::int32_t>(std::min<std::int64_t>(cached - m_maxCacheSize, maxDrop));
    if (drop == 0) return 0;
    if (isReverse)
        m_highValidOffset.store(wrap(std::int64_t{h} - drop), kRelease);
    else
        m_lowValidOffset.store(wrap(std::int64_t{l} + drop), kRelease);
    return static_cast<std::uint32_t>(drop);
}

std::uint32_t QOAudioBuffer::truncateNewestFromFilePosition(std::int64_t filePosition) {
    const std::int32_t r = m_readOffset.load(kAcquire);
    const std::int32_t l = m_lowValidOffset.load(kAcquire);
    const std::int32_t h = m_highValidOffset.load(kAcquire);
    if (isEmpty() || wrap(std::int64_t{r} - l) > wrap(std::int64_t{h} - l)) return 0;
    const std::int64_t position = m_filePositionOfReadOffset.load(kAcquire);
    const std::int64_t newestEnd = position + wrap(std::int64_t{h} - r);
    if (filePosition < position || filePosition >= newestEnd) return 0;
    const std::int64_t dropped = newestEnd - filePosition;
    m_highValidOffset.store(wrap(std::int64_t{h} - dropped), kRelease);
    return static_cast<std::uint32_t>(dropped);
}

void QOAudioBuffer::copyOut(std::int32_t from, std::uint32_t n, float* const* dest) const {
    auto count = static_cast<std::int32_t>(n);
    std::int32_t first = std::min(count, m_length - from);
    for (int c = 0; c < 2; ++c) {
        const float* ring = m_renderBuffer[c].data();
        std::copy_n(ring + from, first, dest[c]);
        std::copy_n(ring, count - first, dest[c] + first);
    }
}

std::uint32_t QOAudioBuffer::readNumFrames(std::uint32_t numFrames, float* const* intoBuffer, bool isReverse) {
    std::uint32_t available = numFramesAvailableToReadIsReverse(isReverse);
    std::uint32_t m = std::min(available, numFrames);
    if (available < numFrames) {
        BufferOps::zero(intoBuffer, 2, 0, numFrames);
    }
    if (m == 0) return 0;
    std::int32_t r = m_readOffset.load(kAcquire);
    copyOut(isReverse ? wrap(std::int64_t{r} - m) : r, m, intoBuffer);
    updateReadOffsetByNumFrames(m, isReverse);
    return m;
}

bool QOAudioBuffer::advanceReadOffsetByNumFrames(std::uint32_t numFrames, bool isReverse) {
    if (numFramesAvailableToReadIsReverse(isReverse) <= numFrames) return false;
    updateReadOffsetByNumFrames(numFrames, isReverse);
    return true;
}

void QOAudioBuffer::updateReadOffsetByNumFrames(std::uint32_t numFrames, bool isReverse) {
    std::int64_t step = isReverse ? -std::int64_t{numFrames} : std::int64_t{numFrames};
    m_filePositionOfReadOffset.store(m_filePositionOfReadOffset.load(kAcquire) + step, kRelease);
    m_readOffset.store(wrap(std::int64_t{m_readOffset.load(kAcquire)} + step), kRelease);
}

std::int32_t QOAudioBuffer::offsetOfFilePosition(std::int64_t filePosition, bool isReverse) const {
    if (isEmpty()) return -1;
    const std::int32_t low = m_lowValidOffset.load(kAcquire);
    const std::int32_t high = m_highValidOffset.load(kAcquire);
    const std::int32_t r = m_readOffset.load(kAcquire);
    if (wrap(std::int64_t{r} - low) > wrap(std::int64_t{high} - low)) return -1;  // nothing held
    const std::int64_t position = m_filePositionOfReadOffset.load(kAcquire);
    const std::int64_t oldest = position - wrap(std::int64_t{r} - low);
    std::int64_t newestEnd = position + wrap(std::int64_t{high} - r);
    if (low == high) newestEnd = oldest;  // every frame dropped
    const bool held = isReverse ? (oldest < filePosition && filePosition <= newestEnd)
                                : (oldest <= filePosition && filePosition < newestEnd);
    return held ? wrap(std::int64_t{low} + (filePosition - oldest)) : -1;
}

bool QOAudioBuffer::holdsFilePosition(std::int64_t filePosition, bool isReverse) const {
    return offsetOfFilePosition(filePosition, isReverse) >= 0;
}

bool QOAudioBuffer::moveReadOffsetToFilePosition(std::int64_t filePosition, bool isReverse) {
    const std::int32_t offset = offsetOfFilePosition(filePosition, isReverse);
    if (offset < 0) return false;
    m_filePositionOfReadOffset.store(filePosition, kRelease);
    m_readOffset.store(offset, kRelease);
    return true;
}

void QOAudioBuffer::resetBufferWithFilePosition(std::int64_t filePosition, bool isReverse) {
    std::int64_t newestEnd = nextFileReadPositionIsReverse(false);
    std::int64_t oldest = nextFileReadPositionIsReverse(true);
    bool held = isReverse ? (oldest < filePosition && filePosition <= newestEnd)
                          : (oldest <= filePosition && filePosition < newestEnd);
    if (held && !isEmpty()) {
        auto delta = static_cast<std::int32_t>(filePosition - oldest);
        m_readOffset.store(wrap(std::int64_t{m_lowValidOffset.load(kAcquire)} + delta), kRelease);
        m_filePositionOfReadOffset.store(filePosition, kRelease);
        truncateCacheIsReverse(isReverse);
        return;
    }
    resetBuffer();
    m_filePositionOfReadOffset.store(filePosition, kRelease);
}

}  // namespace mixlo
