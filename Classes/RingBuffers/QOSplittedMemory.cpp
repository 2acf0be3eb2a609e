// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RingBuffers/QOSplittedMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

// The table of chunk pointers is allocated whole at creation: a size that
// would need more chunks than this is refused rather than committing
// gigabytes of pointers (a million chunks of 128 KiB already span 128 GiB).
constexpr std::int64_t kMaxChunkCount = std::int64_t{1} << 20;

// Chunks this large are mapped on their own rather than taken from malloc.
// A ring is written on its filling thread and freed on another; once the
// allocator has raised its mapping threshold (it does when the first large
// block is freed), malloc serves such chunks from the filler's arena, where
// a freed ring stays resident among the filler's small allocations.
constexpr std::int64_t kMappedChunkSize = 64 * 1024;

}  // namespace

struct QOSplittedMemory {
    std::uint8_t** chunks = nullptr;
    std::int64_t chunkCount = 0;
    std::int64_t chunkSize = 0;
    std::int64_t totalSize = 0;
};

namespace {

// The bytes chunk `chunk` spans: the last one only what the array needs.
std::int64_t chunkLength(const QOSplittedMemory* memory, std::int64_t chunk) {
    return std::min(memory->chunkSize, memory->totalSize - chunk * memory->chunkSize);
}

std::uint8_t* allocateChunk(std::int64_t length) {
    if (length < kMappedChunkSize) return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(length)));
    void* mapped =
        mmap(nullptr, static_cast<std::size_t>(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
}

void freeChunk(std::uint8_t* bytes, std::int64_t length) {
    if (!bytes) return;
    if (length < kMappedChunkSize)
        std::free(bytes);
    else
        munmap(bytes, static_cast<std::size_t>(length));
}

}  // namespace

bool QOByteRangeIsWithin(std::int64_t offset, std::int64_t count, std::int64_t size) {
    return count >= 1 && offset >= 0 && offset <= size && count <= size - offset;
}

QOSplittedMemory* QOSplittedMemoryCreate(std::int64_t totalSize, std::int64_t chunkSize) {
    if (totalSize < 0 || chunkSize < 1) return nullptr;
    // A chunk never needs to be larger than the whole array.
    chunkSize = std::max<std::int64_t>(std::min(chunkSize, totalSize), 1);
    const std::int64_t chunkCount = totalSize / chunkSize + (totalSize % chunkSize != 0 ? 1 : 0);
    if (chunkCount > kMaxChunkCount) return nullptr;
    auto* memory = static_cast<QOSplittedMemory*>(std::calloc(1, sizeof(QOSplittedMemory)));
    if (!memory) return nullptr;
    memory->chunks = static_cast<std::uint8_t**>(
        std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(chunkCount, 1)), sizeof(std::uint8_t*)));
    if (!memory->chunks) {
        std::free(memory);
        return nullptr;
    }
    memory->chunkCount = chunkCount;
    memory->chunkSize = chunkSize;
    memory->totalSize = totalSize;
    return memory;
}

void QOSplittedMemoryFree(QOSplittedMemory* memory) {
    if (!memory) return;
    for (std::int64_t i = 0; i < memory->chunkCount; ++i) freeChunk(memory->chunks[i], chunkLength(memory, i));
    std::free(memory->chunks);
    std::free(memory);
}

std::int64_t QOSplittedMemorySize(const QOSplittedMemory* memory) { return memory ? memory->totalSize : 0; }

std::int64_t QOSplittedMemoryWrite(QOSplittedMemory* memory, const void* source, std::int64_t offset,
                                   std::int64_t count) {
    if (!memory || !source || !QOByteRangeIsWithin(offset, count, memory->totalSize)) return 0;
    const auto* from = static_cast<const std::uint8_t*>(source);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t at = offset + done;
        const std::int64_t chunk = at / memory->chunkSize;
        const std::int64_t within = at % memory->chunkSize;
        const std::int64_t n = std::min(count - done, memory->chunkSize - within);
        if (!memory->chunks[chunk]) {
            memory->chunks[chunk] = allocateChunk(chunkLength(memory, chunk));
            if (!memory->chunks[chunk]) return 0;
        }
        std::memcpy(memory->chunks[chunk] + within, from + done, static_cast<std::size_t>(n));
        done += n;
    }
    return count;
}

std::int64_t QOSplittedMemoryRead(const QOSplittedMemory* memory, void* destination, std::int64_t offset,
                                  std::int64_t count) {
    if (!memory || !destination || !QOByteRangeIsWithin(offset, count, memory->totalSize)) return 0;
    auto* to = static_cast<std::uint8_t*>(destination);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t at = offset + done;
        const std::int64_t chunk = at / memory->chunkSize;
        const std::int64_t within = at % memory->chunkSize;
        const std::int64_t n = std::min(count - done, memory->chunkSize - within);
        if (!memory->chunks[chunk]) {
            log("QOSplittedMemoryRead ERROR: Reading data that was not written!!!");
            return 0;
        }
        std::memcpy(to + done, memory->chunks[chunk] + within, static_cast<std::size_t>(n));
        done += n;
    }
    return count;
}

}  // namespace mixlo
