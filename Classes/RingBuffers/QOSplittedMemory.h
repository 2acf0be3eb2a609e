// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A large logical byte array kept in fixed-size chunks that are allocated
// only when first written, so a window of a big stream commits memory only
// where it holds data. No locking: one thread at a time, or a caller's lock.
struct QOSplittedMemory;

// Null for a size below 0, a chunk size below 1, more than 2^20 chunks, or
// memory that cannot be had. A chunk size above the total size is cut to it.
QOSplittedMemory* QOSplittedMemoryCreate(std::int64_t totalSize, std::int64_t chunkSize);
void QOSplittedMemoryFree(QOSplittedMemory* memory);
std::int64_t QOSplittedMemorySize(const QOSplittedMemory* memory);

// Each answers `count`, or 0 and touches nothing when count < 1, the offset
// is negative or [offset, offset + count) does not lie within the array.
// A write that cannot allocate a missing chunk answers 0; bytes of earlier
// chunks may be written already. A read that reaches a chunk never written
// logs and answers 0; bytes before that chunk may be copied already.
std::int64_t QOSplittedMemoryWrite(QOSplittedMemory* memory, const void* source, std::int64_t offset,
                                   std::int64_t count);
std::int64_t QOSplittedMemoryRead(const QOSplittedMemory* memory, void* destination, std::int64_t offset,
                                  std::int64_t count);

// Whether [offset, offset + count) is a range of count ≥ 1 bytes within [0, size).
bool QOByteRangeIsWithin(std::int64_t offset, std::int64_t count, std::int64_t size);

}  // namespace mixlo
