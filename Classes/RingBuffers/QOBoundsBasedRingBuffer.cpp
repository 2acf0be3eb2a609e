// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RingBuffers/QOBoundsBasedRingBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// A byte count of a range, or -1 when it is not one (NaN, beyond 64 bits).
std::int64_t truncated(double value) {
    if (!std::isfinite(value) || value < -9.0e18 || value > 9.0e18) return -1;
    return static_cast<std::int64_t>(value);
}

// The position plus the critical and keep-around lengths, saturating.
std::int64_t aheadLimit(const QOBoundsBasedRingBuffer* ring) {
    const std::int64_t around = ring->criticalSize + ring->keepAroundLength;  // bounded at creation
    return ring->position > kLargest - around ? kLargest : ring->position + around;
}

std::int64_t positionPlusCritical(const QOBoundsBasedRingBuffer* ring) {
    return ring->position > kLargest - ring->criticalSize ? kLargest : ring->position + ring->criticalSize;
}

}  // namespace

QOBoundsBasedRingBuffer* QOBoundsBasedRingBufferCreate(std::int64_t criticalSize, std::int64_t keepAroundLength,
                                                       std::int64_t idealFetchLength, std::int64_t maximumBufferSize,
                                                       std::int64_t chunkSize) {
    if (criticalSize < 0 || keepAroundLength < 0 || idealFetchLength < 0 || maximumBufferSize < 0) return nullptr;
    if (keepAroundLength > kLargest / 2 - criticalSize || 2 * (criticalSize + keepAroundLength) > maximumBufferSize) {
        log("ERROR: ring buffer size bigger than the maximum!!!!");
        return nullptr;
    }
    QOPositionalRingBuffer* buffer = QOPositionalRingBufferCreate(maximumBufferSize, chunkSize);
    if (!buffer) return nullptr;
    auto* ring = new (std::nothrow) QOBoundsBasedRingBuffer;
    if (!ring) {
        QOPositionalRingBufferDestroy(buffer);
        return nullptr;
    }
    ring->buffer = buffer;
    ring->criticalSize = criticalSize;
    ring->keepAroundLength = keepAroundLength;
    ring->idealFetchLength = idealFetchLength;
    return ring;
}

void QOBoundsBasedRingBufferFree(QOBoundsBasedRingBuffer* ring) {
    if (!ring) return;
    QOPositionalRingBufferDestroy(ring->buffer);
    delete ring;
}

bool QOBoundsBasedRingBufferIsFutureFilled(const QOBoundsBasedRingBuffer* ring) {
    const std::int64_t end = QOPositionalRingBufferEnd(ring->buffer);
    return end >= ring->fileSize || end >= aheadLimit(ring);
}

bool QOBoundsBasedRingBufferIsEndCritical(const QOBoundsBasedRingBuffer* ring) {
    const std::int64_t end = QOPositionalRingBufferEnd(ring->buffer);
    return end < ring->fileSize && std::max<std::int64_t>(ring->position - ring->criticalSize, 0) < end &&
           end < std::min(positionPlusCritical(ring), ring->fileSize);
}

bool QOBoundsBasedRingBufferIsStartCritical(const QOBoundsBasedRingBuffer* ring) {
    const std::int64_t start = QOPositionalRingBufferStart(ring->buffer);
    const double lowest = std::trunc(static_cast<double>(ring->position) - ring->criticalSize / 2.0);
    return start != 0 && std::max(lowest, 0.0) < static_cast<double>(start) &&
           start < std::min(positionPlusCritical(ring), ring->fileSize);
}

bool QOBoundsBasedRingBufferIsInWindow(const QOBoundsBasedRingBuffer* ring, QOByteRange range) {
    if (!ring) return false;
    const std::int64_t from = truncated(range.from);
    const std::int64_t to = truncated(range.to);
    if (from < 0 || to <= from) return false;
    return from <= aheadLimit(ring) && to >= std::max<std::int64_t>(ring->position - ring->criticalSize, 0);
}

bool QOBoundsBasedRingBufferNeedsFill(const QOBoundsBasedRingBuffer* ring) { return ring && ring->needsFill; }

void QOBoundsBasedRingBufferSetFileSize(QOBoundsBasedRingBuffer* ring, std::int64_t size) {
    if (!ring || size == ring->fileSize) return;
    ring->fileSize = size;
    ring->needsFill = true;
    QOPositionalRingBufferReset(ring->buffer);
}

void QOBoundsBasedRingBufferSetPosition(QOBoundsBasedRingBuffer* ring, std::int64_t position) {
    if (!ring) return;
    if (position >= ring->fileSize || position < 0) {
        log("Position not in bounds!!");
        return;
    }
    ring->position = position;
    const bool held = QOPositionalRingBufferStart(ring->buffer) <= position &&
                      position <= QOPositionalRingBufferEnd(ring->buffer);
    if (!held) {
        QOPositionalRingBufferReset(ring->buffer);
        ring->needsFill = true;
    }
    if (!ring->needsFill)
        ring->needsFill = QOBoundsBasedRingBufferIsStartCritical(ring) || QOBoundsBasedRingBufferIsEndCritical(ring);
    else if (!QOBoundsBasedRingBufferIsStartCritical(ring) && QOBoundsBasedRingBufferIsFutureFilled(ring))
        ring->needsFill = false;
}

QOByteRange QOBoundsBasedRingBufferRangeToFetch(QOBoundsBasedRingBuffer* ring, bool* isCritical) {
    if (isCritical) *isCritical = false;
    if (!ring || ring->fileSize < 1 || !ring->needsFill) return {};
    const std::int64_t start = QOPositionalRingBufferStart(ring->buffer);
    const std::int64_t end = QOPositionalRingBufferEnd(ring->buffer);
    const std::int64_t critical = ring->criticalSize;
    if (QOPositionalRingBufferLength(ring->buffer) == 0) {
        if (isCritical) *isCritical = true;
        return {static_cast<double>(std::max<std::int64_t>(ring->position - critical, 0)),
                static_cast<double>(std::min(positionPlusCritical(ring), ring->fileSize))};
    }
    if (QOBoundsBasedRingBufferIsStartCritical(ring)) {
        if (isCritical) *isCritical = true;
        return {static_cast<double>(std::max<std::int64_t>(start - critical, 0)), static_cast<double>(start)};
    }
    if (!QOBoundsBasedRingBufferIsFutureFilled(ring)) {
        const std::int64_t from = std::min(end, ring->fileSize);
        const std::int64_t ideal = from > kLargest - ring->idealFetchLength ? kLargest : from + ring->idealFetchLength;
        return {static_cast<double>(from), static_cast<double>(std::min({ideal, aheadLimit(ring), ring->fileSize}))};
    }
    log("This should not happen!!!\n The current variables: \nend =%zu\nstart =%zu\ncurentPos =%zu", end, start,
        ring->position);
    if (QOBoundsBasedRingBufferIsFutureFilled(ring)) log("future filled but needed filling");
    if (!QOBoundsBasedRingBufferIsStartCritical(ring)) log("past filled but needed filling");
    return {};
}

std::int64_t QOBoundsBasedRingBufferWrite(QOBoundsBasedRingBuffer* ring, const void* source, QOByteRange range) {
    if (!ring) return 0;
    const std::int64_t from = truncated(range.from);
    const std::int64_t count = truncated(range.to - range.from);
    if (from < 0 || count < 1) return 0;
    const std::int64_t written = QOPositionalRingBufferWriteAtPosition(ring->buffer, source, from, count);
    if (!QOBoundsBasedRingBufferIsStartCritical(ring) && QOBoundsBasedRingBufferIsFutureFilled(ring))
        ring->needsFill = false;
    return written;
}

std::int64_t QOBoundsBasedRingBufferRead(const QOBoundsBasedRingBuffer* ring, void* destination, QOByteRange range) {
    if (!ring) return 0;
    const std::int64_t from = truncated(range.from);
    const std::int64_t count = truncated(range.to - range.from);
    if (from < 0 || count < 1) return 0;
    return QOPositionalRingBufferReadAtPosition(ring->buffer, destination, from, count);
}

}  // namespace mixlo
