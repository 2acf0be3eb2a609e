// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A ring buffer that knows the stream position of its first byte, so that it
// always holds one contiguous stretch [start, end) of a stream. Extending the
// stretch at one end sheds the far end when the ring is full; a write that
// leaves a gap starts a new stretch. No locking.
struct QOPositionalRingBuffer;

QOPositionalRingBuffer* QOPositionalRingBufferCreate(std::int64_t capacity, std::int64_t chunkSize);
void QOPositionalRingBufferDestroy(QOPositionalRingBuffer* buffer);
std::int64_t QOPositionalRingBufferStart(const QOPositionalRingBuffer* buffer);
std::int64_t QOPositionalRingBufferEnd(const QOPositionalRingBuffer* buffer);
std::int64_t QOPositionalRingBufferLength(const QOPositionalRingBuffer* buffer);
std::int64_t QOPositionalRingBufferCapacity(const QOPositionalRingBuffer* buffer);
void QOPositionalRingBufferReset(QOPositionalRingBuffer* buffer);

// Takes the stream bytes [position, position + count) from `source`. Answers
// count when the stretch now holds them (or already held them), 0 when
// nothing was taken: count below 1 or above the capacity, a negative position,
// an end past the largest position, or a range that adds nothing at the end.
std::int64_t QOPositionalRingBufferWriteAtPosition(QOPositionalRingBuffer* buffer, const void* source,
                                                   std::int64_t position, std::int64_t count);
// Copies up to count held bytes from `position`; 0 when it is not held.
std::int64_t QOPositionalRingBufferReadAtPosition(const QOPositionalRingBuffer* buffer, void* destination,
                                                  std::int64_t position, std::int64_t count);

}  // namespace mixlo
