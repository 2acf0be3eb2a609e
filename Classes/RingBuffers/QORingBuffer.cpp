// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RingBuffers/QORingBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Classes/RingBuffers/QOSplittedMemory.h"

namespace mixlo {

struct QORingBuffer {
    QOSplittedMemory* memory = nullptr;
    std::int64_t ringSize = 0;
    std::int64_t readIndex = 0;
    std::int64_t writeIndex = 0;
};

namespace {

std::int64_t wrap(const QORingBuffer* ring, std::int64_t index) {
    index %= ring->ringSize;
    return index < 0 ? index + ring->ringSize : index;
}

// Writes n bytes at a ring index, split at the ring's end; false when a
// chunk could not be allocated.
bool copyIn(QORingBuffer* ring, const std::uint8_t* source, std::int64_t ringIndex, std::int64_t n) {
    const std::int64_t first = std::min(n, ring->ringSize - ringIndex);
    if (QOSplittedMemoryWrite(ring->memory, source, ringIndex, first) != first) return false;
    return n == first || QOSplittedMemoryWrite(ring->memory, source + first, 0, n - first) == n - first;
}

}  // namespace

QORingBuffer* QORingBufferCreate(std::int64_t capacity, std::int64_t chunkSize) {
    if (capacity < 0 || capacity == std::numeric_limits<std::int64_t>::max() || chunkSize < 1) return nullptr;
    QOSplittedMemory* memory = QOSplittedMemoryCreate(capacity + 1, chunkSize);
    if (!memory) return nullptr;
    auto* ring = static_cast<QORingBuffer*>(std::calloc(1, sizeof(QORingBuffer)));
    if (!ring) {
        QOSplittedMemoryFree(memory);
        return nullptr;
    }
    ring->memory = memory;
    ring->ringSize = capacity + 1;
    return ring;
}

void QORingBufferFree(QORingBuffer* ring) {
    if (!ring) return;
    QOSplittedMemoryFree(ring->memory);
    std::free(ring);
}

std::int64_t QORingBufferBytesToRead(const QORingBuffer* ring) {
    return ring ? wrap(ring, ring->writeIndex - ring->readIndex) : 0;
}

std::int64_t QORingBufferBytesToWrite(const QORingBuffer* ring) {
    return ring ? ring->ringSize - 1 - QORingBufferBytesToRead(ring) : 0;
}

std::int64_t QORingBufferCapacity(const QORingBuffer* ring) { return ring ? ring->ringSize - 1 : 0; }

void QORingBufferReset(QORingBuffer* ring) {
    if (ring) ring->readIndex = ring->writeIndex = 0;
}

std::int64_t QORingBufferWrite(QORingBuffer* ring, const void* source, std::int64_t n) {
    if (!ring || !source || n < 1) return 0;
    const std::int64_t k = std::min(QORingBufferBytesToWrite(ring), n);
    if (k < 1) return 0;
    if (!copyIn(ring, static_cast<const std::uint8_t*>(source), ring->writeIndex, k)) return 0;
    ring->writeIndex = wrap(ring, ring->writeIndex + k);
    return k;
}

std::int64_t QORingBufferWriteFront(QORingBuffer* ring, const void* source, std::int64_t n) {
    if (!ring || !source || n < 1) return 0;
    const std::int64_t k = std::min(QORingBufferBytesToWrite(ring), n);
    if (k < 1) return 0;
    const std::int64_t start = wrap(ring, ring->readIndex - k);
    if (!copyIn(ring, static_cast<const std::uint8_t*>(source), start, k)) return 0;
    ring->readIndex = start;
    return k;
}

std::int64_t QORingBufferPeek(const QORingBuffer* ring, void* destination, std::int64_t offset, std::int64_t n) {
    if (!ring || !destination || n < 1 || offset < 0) return 0;
    const std::int64_t k = std::max<std::int64_t>(std::min(QORingBufferBytesToRead(ring) - offset, n), 0);
    if (k == 0) return 0;
    return QORingBufferCopyOut(ring, destination, wrap(ring, ring->readIndex + offset), k);
}

std::int64_t QORingBufferSkip(QORingBuffer* ring, std::int64_t n) {
    if (!ring || n < 1) return 0;
    const std::int64_t k = std::min(QORingBufferBytesToRead(ring), n);
    ring->readIndex = wrap(ring, ring->readIndex + k);
    return k;
}

std::int64_t QORingBufferDropBack(QORingBuffer* ring, std::int64_t n) {
    if (!ring || n < 1) return 0;
    const std::int64_t k = std::min(QORingBufferBytesToRead(ring), n);
    ring->writeIndex = wrap(ring, ring->writeIndex - k);
    return k;
}

std::int64_t QORingBufferCopyOut(const QORingBuffer* ring, void* destination, std::int64_t ringIndex, std::int64_t n) {
    if (!ring || !destination || n < 1 || n > ring->ringSize || ringIndex < 0 || ringIndex >= ring->ringSize) return 0;
    auto* to = static_cast<std::uint8_t*>(destination);
    const std::int64_t first = std::min(n, ring->ringSize - ringIndex);
    if (QOSplittedMemoryRead(ring->memory, to, ringIndex, first) != first) return 0;
    if (n > first && QOSplittedMemoryRead(ring->memory, to + first, 0, n - first) != n - first) return 0;
    return n;
}

}  // namespace mixlo
