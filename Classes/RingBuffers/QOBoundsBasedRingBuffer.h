// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/RingBuffers/QOPositionalRingBuffer.h"

namespace mixlo {

// A byte range of a stream, [from, to), in bytes.
struct QOByteRange {
    double from = 0.0;
    double to = 0.0;
};

// Follows a read position inside a stream of known size over a positional
// ring buffer and says which byte range to fetch next and whether that fetch
// is urgent: the critical size around the position must be present to read
// without waiting, the keep-around length beyond it is held ahead. No locking:
// the user holds one lock around every call.
struct QOBoundsBasedRingBuffer {
    QOPositionalRingBuffer* buffer = nullptr;
    std::int64_t position = 0;
    std::int64_t criticalSize = 0;
    std::int64_t keepAroundLength = 0;
    std::int64_t idealFetchLength = 0;
    bool needsFill = true;
    std::int64_t fileSize = 0;
};

// Null, with a log line, when twice the critical size plus keep-around
// length exceeds the maximum buffer size; null too for negative sizes.
QOBoundsBasedRingBuffer* QOBoundsBasedRingBufferCreate(std::int64_t criticalSize, std::int64_t keepAroundLength,
                                                       std::int64_t idealFetchLength, std::int64_t maximumBufferSize,
                                                       std::int64_t chunkSize);
// Destroys the positional buffer and frees the record; null is ignored.
void QOBoundsBasedRingBufferFree(QOBoundsBasedRingBuffer* ring);

void QOBoundsBasedRingBufferSetFileSize(QOBoundsBasedRingBuffer* ring, std::int64_t size);
// A position at or past the file size (or negative) is logged and ignored.
void QOBoundsBasedRingBufferSetPosition(QOBoundsBasedRingBuffer* ring, std::int64_t position);
// (0, 0) when nothing is due.
QOByteRange QOBoundsBasedRingBufferRangeToFetch(QOBoundsBasedRingBuffer* ring, bool* isCritical);
// Takes the fetched bytes of `range` from `source`; answers the positional write's count.
std::int64_t QOBoundsBasedRingBufferWrite(QOBoundsBasedRingBuffer* ring, const void* source, QOByteRange range);
std::int64_t QOBoundsBasedRingBufferRead(const QOBoundsBasedRingBuffer* ring, void* destination, QOByteRange range);

// Whether `range` meets the window the ring keeps around its position (the
// critical size behind it, the critical and keep-around lengths ahead).
bool QOBoundsBasedRingBufferIsInWindow(const QOBoundsBasedRingBuffer* ring, QOByteRange range);
bool QOBoundsBasedRingBufferNeedsFill(const QOBoundsBasedRingBuffer* ring);
bool QOBoundsBasedRingBufferIsFutureFilled(const QOBoundsBasedRingBuffer* ring);
bool QOBoundsBasedRingBufferIsStartCritical(const QOBoundsBasedRingBuffer* ring);
bool QOBoundsBasedRingBufferIsEndCritical(const QOBoundsBasedRingBuffer* ring);

}  // namespace mixlo
