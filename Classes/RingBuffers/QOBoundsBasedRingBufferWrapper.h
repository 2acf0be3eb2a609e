// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/RingBuffers/QOBoundsBasedRingBuffer.h"

namespace mixlo {

// Owns one bounds-based ring buffer record. When the sizes do not fit the
// maximum, buffer() is null and must not be used.
class QOBoundsBasedRingBufferWrapper {
public:
    QOBoundsBasedRingBufferWrapper(std::int64_t criticalSizeForStartReading,
                                   std::int64_t lengthToKeepAroundWithoutHavingToFetchNewData,
                                   std::int64_t idealLengthToFetchEachTime, std::int64_t maximumBufferSize,
                                   std::int64_t chunkSize);
    ~QOBoundsBasedRingBufferWrapper();
    QOBoundsBasedRingBufferWrapper(const QOBoundsBasedRingBufferWrapper&) = delete;
    QOBoundsBasedRingBufferWrapper& operator=(const QOBoundsBasedRingBufferWrapper&) = delete;

    QOBoundsBasedRingBuffer* buffer() const { return buffer_; }

private:
    QOBoundsBasedRingBuffer* buffer_;
};

// Owns one positional ring buffer record (null when it cannot be made).
class QOPositionalRingBufferWrapper {
public:
    QOPositionalRingBufferWrapper(std::int64_t size, std::int64_t chunkSize);
    explicit QOPositionalRingBufferWrapper(std::int64_t size) : QOPositionalRingBufferWrapper(size, size) {}
    ~QOPositionalRingBufferWrapper();
    QOPositionalRingBufferWrapper(const QOPositionalRingBufferWrapper&) = delete;
    QOPositionalRingBufferWrapper& operator=(const QOPositionalRingBufferWrapper&) = delete;

    QOPositionalRingBuffer* buffer() const { return buffer_; }

private:
    QOPositionalRingBuffer* buffer_;
};

}  // namespace mixlo
