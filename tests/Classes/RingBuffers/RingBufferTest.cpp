// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/RingBuffers/QOBoundsBasedRingBufferWrapper.h"
#include "Classes/RingBuffers/QORingBuffer.h"
#include "Classes/RingBuffers/QOSplittedMemory.h"
#include "platform/runtime/ProcessMemory.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

// The stream every test writes: byte i of it.
std::uint8_t streamByte(std::int64_t i) {
    const auto u = static_cast<std::uint64_t>(i);
    return static_cast<std::uint8_t>((u * 7 + u / 251) % 251);
}

std::vector<std::uint8_t> streamBytes(std::int64_t from, std::int64_t count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    // Wraps rather than overflows for the hostile positions near the largest one.
    for (std::int64_t i = 0; i < count; ++i)
        bytes[static_cast<std::size_t>(i)] =
            streamByte(static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + static_cast<std::uint64_t>(i)));
    return bytes;
}

std::string readAll(QORingBuffer* ring) {
    std::string out(static_cast<std::size_t>(QORingBufferBytesToRead(ring)), '\0');
    EXPECT_EQ(QORingBufferPeek(ring, out.data(), 0, static_cast<std::int64_t>(out.size())),
              static_cast<std::int64_t>(out.size()));
    return out;
}

TEST(QOSplittedMemory, WritesAcrossChunksAndRefusesWhatDoesNotFit) {
    QOSplittedMemory* memory = QOSplittedMemoryCreate(100, 16);
    ASSERT_NE(memory, nullptr);
    const auto bytes = streamBytes(0, 100);
    ASSERT_EQ(QOSplittedMemoryWrite(memory, bytes.data() + 10, 10, 50), 50);  // chunks 0 to 3
    std::vector<std::uint8_t> back(50, 0xEE);
    ASSERT_EQ(QOSplittedMemoryRead(memory, back.data(), 10, 50), 50);
    EXPECT_EQ(back, std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 60));

    struct Case {
        const char* name;
        std::int64_t offset, count;
    } cases[] = {
        {"count 0", 0, 0},
        {"negative count", 10, -5},
        {"negative offset", -1, 4},
        {"end past the size", 90, 11},
        {"offset at the size", 100, 1},
        {"end overflows", 50, kHuge},
        {"huge offset", kHuge, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> source(16, 0xAB), out(16, 0xCD);
        EXPECT_EQ(QOSplittedMemoryWrite(memory, source.data(), c.offset, c.count), 0);
        EXPECT_EQ(QOSplittedMemoryRead(memory, out.data(), c.offset, c.count), 0);
        EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0xCD));
    }
    ASSERT_EQ(QOSplittedMemoryRead(memory, back.data(), 10, 50), 50);  // untouched by the refused writes
    EXPECT_EQ(back, std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 60));

    test::LogCapture log;
    EXPECT_EQ(QOSplittedMemoryRead(memory, back.data(), 60, 20), 0);  // chunk 4 was never written
    EXPECT_EQ(log.lines, std::vector<std::string>{"QOSplittedMemoryRead ERROR: Reading data that was not written!!!"});
    QOSplittedMemoryFree(memory);
    QOSplittedMemoryFree(nullptr);
}

TEST(QOSplittedMemory, RefusesSizesItCannotHold) {
    EXPECT_EQ(QOSplittedMemoryCreate(-1, 16), nullptr);
    EXPECT_EQ(QOSplittedMemoryCreate(100, 0), nullptr);
    EXPECT_EQ(QOSplittedMemoryCreate(kHuge, 1), nullptr);        // a pointer table of exabytes
    QOSplittedMemory* small = QOSplittedMemoryCreate(8, kHuge);  // a chunk no larger than the array
    ASSERT_NE(small, nullptr);
    const auto bytes = streamBytes(0, 8);
    EXPECT_EQ(QOSplittedMemoryWrite(small, bytes.data(), 0, 8), 8);
    QOSplittedMemoryFree(small);
}

// A streamed deck's ring is written by its fetcher thread and freed on
// another, while that thread keeps small allocations of its own between the
// chunks. Once freed, the ring's memory is the system's again: playing song
// after song must not leave ring after ring resident.
TEST(QOSplittedMemory, AFreedArrayIsNoLongerResident) {
    constexpr std::int64_t kChunk = 128 * 1024, kSize = 128 * kChunk;  // 16 MiB
    const auto bytes = streamBytes(0, kChunk);
    std::vector<std::unique_ptr<char[]>> fillerOwn;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QOSplittedMemory* memory = QOSplittedMemoryCreate(kSize, kChunk);
        ASSERT_NE(memory, nullptr);
        std::thread filler([&] {
            for (std::int64_t at = 0; at < kSize; at += kChunk) {
                ASSERT_EQ(QOSplittedMemoryWrite(memory, bytes.data(), at, kChunk), kChunk);
                fillerOwn.push_back(std::make_unique<char[]>(64));
            }
        });
        filler.join();
        const auto full = ProcessMemory::read();
        QOSplittedMemoryFree(memory);
        const auto freed = ProcessMemory::read();
        ASSERT_TRUE(full && freed);
        EXPECT_GE(full->residentKiB - freed->residentKiB, 15 * 1024);
    }
}

TEST(QORingBuffer, QueuesBytesInOrderAcrossTheRingEnd) {
    QORingBuffer* ring = QORingBufferCreate(10, 4);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(QORingBufferCapacity(ring), 10);
    EXPECT_EQ(QORingBufferWrite(ring, "0123456789", 10), 10);
    EXPECT_EQ(QORingBufferWrite(ring, "x", 1), 0);  // full
    EXPECT_EQ(QORingBufferBytesToWrite(ring), 0);
    EXPECT_EQ(QORingBufferSkip(ring, 7), 7);
    EXPECT_EQ(QORingBufferWrite(ring, "abcdefghij", 10), 7);  // wraps, takes only what is free
    EXPECT_EQ(readAll(ring), "789abcdefg");
    EXPECT_EQ(QORingBufferDropBack(ring, 3), 3);
    EXPECT_EQ(readAll(ring), "789abcd");
    char two[2];
    EXPECT_EQ(QORingBufferPeek(ring, two, 6, 5), 1);  // only one byte lies past offset 6
    EXPECT_EQ(QORingBufferPeek(ring, two, 7, 5), 0);
    EXPECT_EQ(QORingBufferSkip(ring, 100), 7);
    EXPECT_EQ(QORingBufferBytesToRead(ring), 0);

    EXPECT_EQ(QORingBufferWrite(ring, "cd", 2), 2);
    EXPECT_EQ(QORingBufferWriteFront(ring, "ab", 2), 2);
    EXPECT_EQ(readAll(ring), "abcd");
    QORingBufferReset(ring);
    EXPECT_EQ(QORingBufferWrite(ring, "cd", 2), 2);
    EXPECT_EQ(QORingBufferWriteFront(ring, "ab", 2), 2);  // before index 0: wraps to the ring's end
    EXPECT_EQ(readAll(ring), "abcd");
    QORingBufferFree(ring);
    QORingBufferFree(nullptr);
}

TEST(QORingBuffer, CountsBelowOneAndBadIndexesTouchNothing) {
    QORingBuffer* ring = QORingBufferCreate(10, 4);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(QORingBufferWrite(ring, "hello", 5), 5);
    char out[16] = {};
    const std::vector<std::pair<const char*, std::function<std::int64_t()>>> calls = {
        {"write 0", [&] { return QORingBufferWrite(ring, "x", 0); }},
        {"write -3", [&] { return QORingBufferWrite(ring, "x", -3); }},
        {"write front -1", [&] { return QORingBufferWriteFront(ring, "x", -1); }},
        {"peek -2", [&] { return QORingBufferPeek(ring, out, 0, -2); }},
        {"peek at a negative offset", [&] { return QORingBufferPeek(ring, out, -1, 2); }},
        {"skip -4", [&] { return QORingBufferSkip(ring, -4); }},
        {"drop back -4", [&] { return QORingBufferDropBack(ring, -4); }},
        {"copy out past the ring", [&] { return QORingBufferCopyOut(ring, out, 11, 1); }},
        {"copy out more than the ring", [&] { return QORingBufferCopyOut(ring, out, 0, 12); }},
        {"copy out from a negative index", [&] { return QORingBufferCopyOut(ring, out, -1, 1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(readAll(ring), "hello");
    }
    EXPECT_EQ(QORingBufferCreate(-1, 4), nullptr);
    EXPECT_EQ(QORingBufferCreate(kHuge, 4), nullptr);  // capacity + 1 would overflow
    EXPECT_EQ(QORingBufferCreate(10, 0), nullptr);
    QORingBufferFree(ring);
}

// A positional buffer holding [100, 200) of the stream.
struct HeldStretch {
    explicit HeldStretch(std::int64_t capacity) : wrapper(capacity, 32) {
        const auto bytes = streamBytes(100, 100);
        EXPECT_EQ(QOPositionalRingBufferWriteAtPosition(wrapper.buffer(), bytes.data(), 100, 100), 100);
    }
    std::int64_t write(std::int64_t position, std::int64_t count) {
        const auto bytes = streamBytes(position, std::min<std::int64_t>(count, 4096));
        return QOPositionalRingBufferWriteAtPosition(wrapper.buffer(), bytes.data(), position, count);
    }
    // The held stretch, checked byte by byte against the stream.
    std::pair<std::int64_t, std::int64_t> range() {
        QOPositionalRingBuffer* b = wrapper.buffer();
        const std::int64_t start = QOPositionalRingBufferStart(b), end = QOPositionalRingBufferEnd(b);
        std::vector<std::uint8_t> held(static_cast<std::size_t>(end - start));
        if (!held.empty()) {
            EXPECT_EQ(QOPositionalRingBufferReadAtPosition(b, held.data(), start, end - start), end - start);
        }
        EXPECT_EQ(held, streamBytes(start, end - start));
        return {start, end};
    }
    QOPositionalRingBufferWrapper wrapper;
};

TEST(QOPositionalRingBuffer, KeepsOneContiguousStretch) {
    using R = std::pair<std::int64_t, std::int64_t>;
    struct Case {
        const char* name;
        std::int64_t capacity, position, count, result;
        R held;
    } cases[] = {
        {"inside", 1000, 150, 30, 30, {100, 200}},
        {"appended at the end", 1000, 200, 50, 50, {100, 250}},
        {"overlapping the end", 1000, 180, 40, 40, {100, 220}},
        {"a gap after the end", 1000, 300, 10, 10, {300, 310}},
        {"prepended", 1000, 90, 60, 60, {90, 200}},
        {"a gap before the start", 1000, 10, 20, 20, {10, 30}},
        {"covering both ends", 1000, 50, 200, 200, {50, 250}},
        {"from the start, adding nothing", 1000, 100, 50, 0, {100, 200}},
        {"appended to a full ring sheds the front", 100, 200, 50, 50, {150, 250}},
        {"prepended to a full ring sheds the back", 100, 90, 60, 60, {90, 190}},
        {"more than the capacity", 100, 200, 101, 0, {100, 200}},
        {"count 0", 1000, 200, 0, 0, {100, 200}},
        {"negative count", 1000, 150, -10, 0, {100, 200}},
        {"negative position", 1000, -20, 10, 0, {100, 200}},
        {"end overflows", 1000, kHuge - 5, 10, 0, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldStretch stretch(c.capacity);
        EXPECT_EQ(stretch.write(c.position, c.count), c.result);
        EXPECT_EQ(stretch.range(), c.held);
    }
}

TEST(QOPositionalRingBuffer, ReadsOnlyWhatItHolds) {
    HeldStretch stretch(1000);
    QOPositionalRingBuffer* b = stretch.wrapper.buffer();
    std::vector<std::uint8_t> out(64, 0);
    EXPECT_EQ(QOPositionalRingBufferReadAtPosition(b, out.data(), 190, 64), 10);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 10), streamBytes(190, 10));
    for (std::int64_t position : {std::int64_t{99}, std::int64_t{200}, std::int64_t{-1}, kHuge})
        EXPECT_EQ(QOPositionalRingBufferReadAtPosition(b, out.data(), position, 4), 0) << position;
    EXPECT_EQ(QOPositionalRingBufferReadAtPosition(b, out.data(), 150, -4), 0);
    QOPositionalRingBufferReset(b);
    EXPECT_EQ(QOPositionalRingBufferStart(b), 0);
    EXPECT_EQ(QOPositionalRingBufferLength(b), 0);
}

// The streaming reader's settings.
constexpr std::int64_t kCritical = 71680, kKeepAround = 262144, kFetch = 32768, kMaximum = 716800, kChunk = 131072;

TEST(QOBoundsBasedRingBuffer, AsksForTheCriticalRangeFirstThenFetchesAhead) {
    QOBoundsBasedRingBufferWrapper wrapper(kCritical, kKeepAround, kFetch, kMaximum, kChunk);
    QOBoundsBasedRingBuffer* ring = wrapper.buffer();
    ASSERT_NE(ring, nullptr);
    bool critical = true;
    QOByteRange range = QOBoundsBasedRingBufferRangeToFetch(ring, &critical);
    EXPECT_EQ(range.to, 0.0);  // no file size yet: nothing is due
    EXPECT_FALSE(critical);

    QOBoundsBasedRingBufferSetFileSize(ring, 5000000);
    range = QOBoundsBasedRingBufferRangeToFetch(ring, &critical);
    EXPECT_EQ(range.from, 0.0);
    EXPECT_EQ(range.to, 71680.0);
    EXPECT_TRUE(critical);
    auto bytes = streamBytes(0, 71680);
    EXPECT_EQ(QOBoundsBasedRingBufferWrite(ring, bytes.data(), range), 71680);
    range = QOBoundsBasedRingBufferRangeToFetch(ring, &critical);
    EXPECT_EQ(range.from, 71680.0);
    EXPECT_EQ(range.to, 71680.0 + 32768.0);
    EXPECT_FALSE(critical);

    // The same size again changes nothing; a position past the end is refused.
    QOBoundsBasedRingBufferSetFileSize(ring, 5000000);
    EXPECT_EQ(QOPositionalRingBufferEnd(ring->buffer), 71680);
    test::LogCapture log;
    QOBoundsBasedRingBufferSetPosition(ring, 5000000);
    QOBoundsBasedRingBufferSetPosition(ring, -1);
    EXPECT_EQ(ring->position, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Position not in bounds!!", "Position not in bounds!!"}));

    // A seek outside the held stretch starts over around the new position.
    QOBoundsBasedRingBufferSetPosition(ring, 1000000);
    EXPECT_EQ(QOPositionalRingBufferLength(ring->buffer), 0);
    range = QOBoundsBasedRingBufferRangeToFetch(ring, &critical);
    EXPECT_EQ(range.from, 1000000.0 - 71680.0);
    EXPECT_EQ(range.to, 1000000.0 + 71680.0);
    EXPECT_TRUE(critical);

    // Ranges that are no byte count write and read nothing.
    std::vector<std::uint8_t> out(16);
    for (QOByteRange bad : {QOByteRange{10, 5}, QOByteRange{-10, 5}, QOByteRange{0, 1e30},
                            QOByteRange{std::numeric_limits<double>::quiet_NaN(), 5}}) {
        EXPECT_EQ(QOBoundsBasedRingBufferWrite(ring, bytes.data(), bad), 0);
        EXPECT_EQ(QOBoundsBasedRingBufferRead(ring, out.data(), bad), 0);
    }
}

TEST(QOBoundsBasedRingBuffer, RefusesSizesBeyondTheMaximum) {
    test::LogCapture log;
    QOBoundsBasedRingBufferWrapper tooSmall(100, 60, 10, 319, 64);  // 2 × 160 > 319
    EXPECT_EQ(tooSmall.buffer(), nullptr);
    QOBoundsBasedRingBufferWrapper overflowing(kHuge / 2, kHuge / 2, 10, kHuge, 64);
    EXPECT_EQ(overflowing.buffer(), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>(2, "ERROR: ring buffer size bigger than the maximum!!!!")));
    QOBoundsBasedRingBufferWrapper fits(100, 60, 10, 320, 64);
    EXPECT_NE(fits.buffer(), nullptr);
}

// A fetch asked for before a seek can land after it: only ranges that meet the
// window around the new position belong in the ring.
TEST(QOBoundsBasedRingBuffer, KnowsWhichFetchesStillMeetItsWindow) {
    QOBoundsBasedRingBufferWrapper wrapper(kCritical, kKeepAround, kFetch, kMaximum, kChunk);
    QOBoundsBasedRingBuffer* ring = wrapper.buffer();
    QOBoundsBasedRingBufferSetFileSize(ring, 5000000);
    QOBoundsBasedRingBufferSetPosition(ring, 1000000);
    const double behind = 1000000.0 - kCritical, ahead = 1000000.0 + kCritical + kKeepAround;
    const struct {
        double from, to;
        bool in;
    } cases[] = {
        {0, 71680, false},             // the fill for the old position at the start
        {behind - 100, behind, true},  // touches the critical stretch behind
        {behind - 200, behind - 100, false},
        {1000000, 1032768, true},    // at the position
        {ahead, ahead + 100, true},  // the far end of what is kept ahead
        {ahead + 1, ahead + 100, false},
        {2000000, 2032768, false},  // beyond
        {1000100, 1000100, false},  // empty
        {std::nan(""), 1000100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QOBoundsBasedRingBufferIsInWindow(ring, {c.from, c.to}), c.in) << c.from << ".." << c.to;
    EXPECT_FALSE(QOBoundsBasedRingBufferIsInWindow(nullptr, {0, 1}));
}

// A reader thread and a fetching thread share one buffer under the reader's
// lock, as the streaming reader uses it: every byte read is the stream's, and
// the whole stream is read, across a seek back.
TEST(QOBoundsBasedRingBuffer, AReaderAndAFetcherShareItUnderOneLock) {
    constexpr std::int64_t kFileSize = 3000000, kSeekAt = 2000000, kSeekTo = 500000;
    QOBoundsBasedRingBufferWrapper wrapper(kCritical, kKeepAround, kFetch, kMaximum, kChunk);
    QOBoundsBasedRingBuffer* ring = wrapper.buffer();
    ASSERT_NE(ring, nullptr);
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    int seeks = 0;
    QOBoundsBasedRingBufferSetFileSize(ring, kFileSize);

    std::thread fetcher([&] {
        std::vector<std::uint8_t> bytes;
        std::unique_lock guard(lock);
        while (!done) {
            bool critical = false;
            const QOByteRange range = QOBoundsBasedRingBufferRangeToFetch(ring, &critical);
            if (range.to <= range.from) {
                changed.wait_for(guard, std::chrono::milliseconds(50));
                continue;
            }
            const int seeksBefore = seeks;
            guard.unlock();  // the download happens outside the lock
            const auto from = static_cast<std::int64_t>(range.from);
            bytes = streamBytes(from, static_cast<std::int64_t>(range.to) - from);
            guard.lock();
            // A download for the place before a seek would replace the new stretch: the user drops it.
            if (seeks == seeksBefore) QOBoundsBasedRingBufferWrite(ring, bytes.data(), range);
            changed.notify_all();
        }
    });

    std::int64_t position = 0, read = 0, mismatches = 0, seekedFrom = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::uint8_t> out(4096);
    {
        std::unique_lock guard(lock);
        while (position < kFileSize) {
            const std::int64_t want = std::min<std::int64_t>(4096, kFileSize - position);
            const std::int64_t n = QOBoundsBasedRingBufferRead(
                ring, out.data(), {static_cast<double>(position), static_cast<double>(position + want)});
            if (n == 0) {
                // A stall (nothing due, nothing held) would leave both threads waiting.
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "stalled at " << position;
                    break;
                }
                changed.wait_for(guard, std::chrono::milliseconds(50));
                continue;
            }
            const auto expected = streamBytes(position, n);
            mismatches += !std::equal(expected.begin(), expected.end(), out.begin());
            read += n;
            position += n;
            if (seekedFrom == 0 && position >= kSeekAt) {
                seekedFrom = position;
                position = kSeekTo;
                ++seeks;
            }
            if (position < kFileSize) QOBoundsBasedRingBufferSetPosition(ring, position);
            changed.notify_all();
        }
        done = true;
        changed.notify_all();
    }
    fetcher.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(read, seekedFrom + (kFileSize - kSeekTo));
}

}  // namespace
}  // namespace mixlo
