// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RingBuffers/QOPositionalRingBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Classes/RingBuffers/QORingBuffer.h"

namespace mixlo {

struct QOPositionalRingBuffer {
    QORingBuffer* ring = nullptr;
    std::int64_t start = 0;
};

QOPositionalRingBuffer* QOPositionalRingBufferCreate(std::int64_t capacity, std::int64_t chunkSize) {
    QORingBuffer* ring = QORingBufferCreate(capacity, chunkSize);
    if (!ring) return nullptr;
    auto* buffer = static_cast<QOPositionalRingBuffer*>(std::calloc(1, sizeof(QOPositionalRingBuffer)));
    if (!buffer) {
        QORingBufferFree(ring);
        return nullptr;
    }
    buffer->ring = ring;
    return buffer;
}

void QOPositionalRingBufferDestroy(QOPositionalRingBuffer* buffer) {
    if (!buffer) return;
    QORingBufferFree(buffer->ring);
    std::free(buffer);
}

std::int64_t QOPositionalRingBufferStart(const QOPositionalRingBuffer* buffer) { return buffer ? buffer->start : 0; }

std::int64_t QOPositionalRingBufferLength(const QOPositionalRingBuffer* buffer) {
    return buffer ? QORingBufferBytesToRead(buffer->ring) : 0;
}

std::int64_t QOPositionalRingBufferEnd(const QOPositionalRingBuffer* buffer) {
    return buffer ? buffer->start + QORingBufferBytesToRead(buffer->ring) : 0;
}

std::int64_t QOPositionalRingBufferCapacity(const QOPositionalRingBuffer* buffer) {
    return buffer ? QORingBufferCapacity(buffer->ring) : 0;
}

void QOPositionalRingBufferReset(QOPositionalRingBuffer* buffer) {
    if (!buffer) return;
    QORingBufferReset(buffer->ring);
    buffer->start = 0;
}

namespace {

// Drops what is held and holds [position, position + count) instead.
std::int64_t restartAt(QOPositionalRingBuffer* buffer, const std::uint8_t* source, std::int64_t position,
                       std::int64_t count) {
    QORingBufferReset(buffer->ring);
    buffer->start = position;
    if (QORingBufferWrite(buffer->ring, source, count) != count) {
        QORingBufferReset(buffer->ring);
        return 0;
    }
    return count;
}

}  // namespace

std::int64_t QOPositionalRingBufferWriteAtPosition(QOPositionalRingBuffer* buffer, const void* source,
                                                   std::int64_t position, std::int64_t count) {
    if (!buffer || !source || count < 1 || position < 0 || count > std::numeric_limits<std::int64_t>::max() - position)
        return 0;
    if (count > QORingBufferCapacity(buffer->ring)) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    const std::int64_t start = buffer->start;
    const std::int64_t end = QOPositionalRingBufferEnd(buffer);
    const std::int64_t last = position + count;
    if (QORingBufferBytesToRead(buffer->ring) == 0) return restartAt(buffer, bytes, position, count);
    if (start < position && last < end) return count;  // held already
    if (start <= position) {
        const std::int64_t added = last - end;
        if (added < 1) return 0;
        if (added > count) return restartAt(buffer, bytes, position, count);  // a gap after the end
        const std::int64_t free = QORingBufferBytesToWrite(buffer->ring);
        if (added > free) buffer->start += QORingBufferSkip(buffer->ring, added - free);
        QORingBufferWrite(buffer->ring, bytes + (count - added), added);
        return count;
    }
    if (last <= end) {
        const std::int64_t added = start - position;
        if (added > count) return restartAt(buffer, bytes, position, count);  // a gap before the start
        const std::int64_t free = QORingBufferBytesToWrite(buffer->ring);
        if (added > free) QORingBufferDropBack(buffer->ring, added - free);
        QORingBufferWriteFront(buffer->ring, bytes, added);
        buffer->start = position;
        return count;
    }
    return restartAt(buffer, bytes, position, count);  // covers the held stretch on both sides
}

std::int64_t QOPositionalRingBufferReadAtPosition(const QOPositionalRingBuffer* buffer, void* destination,
                                                  std::int64_t position, std::int64_t count) {
    if (!buffer || !destination || count < 1) return 0;
    const std::int64_t end = QOPositionalRingBufferEnd(buffer);
    if (position < buffer->start || position >= end) return 0;
    return QORingBufferPeek(buffer->ring, destination, position - buffer->start, std::min(count, end - position));
}

}  // namespace mixlo
