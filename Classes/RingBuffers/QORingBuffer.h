// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A first-in-first-out byte queue over segmented memory that can also be
// extended at the front and trimmed at the back. One slot of the ring stays
// empty so that full and empty differ. Counts below 1 (and negative offsets
// or indexes) move nothing and answer 0. No locking.
struct QORingBuffer;

// Null for a capacity below 0 or too large, a chunk size below 1, or memory that cannot be had.
QORingBuffer* QORingBufferCreate(std::int64_t capacity, std::int64_t chunkSize);
void QORingBufferFree(QORingBuffer* ring);
std::int64_t QORingBufferBytesToRead(const QORingBuffer* ring);
std::int64_t QORingBufferBytesToWrite(const QORingBuffer* ring);
std::int64_t QORingBufferCapacity(const QORingBuffer* ring);
void QORingBufferReset(QORingBuffer* ring);

// Appends min(free, n) bytes; answers that count.
std::int64_t QORingBufferWrite(QORingBuffer* ring, const void* source, std::int64_t n);
// Places the first min(free, n) source bytes before the read side, so they are read first, in source order.
std::int64_t QORingBufferWriteFront(QORingBuffer* ring, const void* source, std::int64_t n);
// Copies up to n bytes from `offset` bytes after the read side without consuming them.
std::int64_t QORingBufferPeek(const QORingBuffer* ring, void* destination, std::int64_t offset, std::int64_t n);
// Consumes up to n bytes from the read side.
std::int64_t QORingBufferSkip(QORingBuffer* ring, std::int64_t n);
// Removes up to n bytes from the write side.
std::int64_t QORingBufferDropBack(QORingBuffer* ring, std::int64_t n);
// Copies n bytes from an absolute ring index, wrapping at the ring's end;
// 0 when the index lies outside the ring or n exceeds the ring.
std::int64_t QORingBufferCopyOut(const QORingBuffer* ring, void* destination, std::int64_t ringIndex, std::int64_t n);

}  // namespace mixlo
