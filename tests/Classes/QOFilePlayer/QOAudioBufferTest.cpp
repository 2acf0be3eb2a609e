// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Classes/QOFilePlayer/QOAudioBuffer.h"

using namespace mixlo;

namespace {

constexpr std::int32_t kDeckLength = 114688;
constexpr std::int32_t kWrite = 4096;

// Stages n frames whose samples are their file frame numbers (right channel negated).
std::uint32_t writeFrames(QOAudioBuffer& b, std::int64_t firstFrame, std::uint32_t n, bool reverse) {
    float* const* staging = b.writePointerWithNumFramesAvailableToWrite(&n, reverse);
    for (std::uint32_t i = 0; i < n; ++i) {
        staging[0][i] = static_cast<float>(firstFrame + i);
        staging[1][i] = -static_cast<float>(firstFrame + i);
    }
    b.didWriteNumFrames(n, reverse);
    return n;
}

struct Out {
    std::vector<float> left, right;
    float* ptrs[2];
    explicit Out(std::size_t n) : left(n, 99.0f), right(n, 99.0f), ptrs{left.data(), right.data()} {}
};

}  // namespace

TEST(QOAudioBuffer, SizesAndEmptyState) {
    Ref<QOAudioBuffer> deck = new QOAudioBuffer(kDeckLength, kWrite, false);
    Ref<QOAudioBuffer> forwardOnly = new QOAudioBuffer(24576, kWrite, true);
    EXPECT_EQ(deck->maxCacheSize(), 55296);
    EXPECT_EQ(forwardOnly->maxCacheSize(), 0);
    EXPECT_TRUE(deck->isEmpty());
    EXPECT_EQ(deck->numFramesAvailableToReadIsReverse(false), 0u);
    EXPECT_EQ(deck->numFramesAvailableToReadIsReverse(true), 0u);
    EXPECT_EQ(deck->numFramesAvailableToWriteIsReverse(false), 110592u);
}

TEST(QOAudioBuffer, ForwardWriteAndRead) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    b->resetBufferWithFilePosition(500, false);
    EXPECT_EQ(writeFrames(*b, 500, 4096, false), 4096u);
    EXPECT_EQ(b->highValidOffset(), 4096);
    Out out(1000);
    EXPECT_EQ(b->readNumFrames(1000, out.ptrs, false), 1000u);
    EXPECT_EQ(b->readOffset(), 1000);
    EXPECT_EQ(b->currentFilePositionOfReadOffset(), 1500);
    EXPECT_EQ(b->numFramesCachedIsReverse(false), 1000u);
    EXPECT_FLOAT_EQ(out.left[0], 500.0f);
    EXPECT_FLOAT_EQ(out.right[999], -1499.0f);
    EXPECT_EQ(b->nextFileReadPositionIsReverse(false), 500 + 4096);
    EXPECT_EQ(b->nextFileReadPositionIsReverse(true), 500);
}

TEST(QOAudioBuffer, ReverseWriteThenReverseReadGivesFileOrder) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    b->resetBufferWithFilePosition(5000, true);
    writeFrames(*b, 4000, 1000, true);
    EXPECT_EQ(b->lowValidOffset(), kDeckLength - 1000);
    Out out(1000);
    EXPECT_EQ(b->readNumFrames(1000, out.ptrs, true), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_FLOAT_EQ(out.left[i], 4000.0f + i) << i;
    EXPECT_EQ(b->readOffset(), kDeckLength - 1000);
    EXPECT_EQ(b->currentFilePositionOfReadOffset(), 4000);
}

TEST(QOAudioBuffer, WritesAndReadsStraddleTheRingEnd) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(10000, 4000, true);
    Out out(4000);
    std::int64_t written = 0, read = 0;
    // 9 rounds of 3000 carry both ends around the 10000-frame ring twice.
    for (int round = 0; round < 9; ++round) {
        b->truncateCacheIsReverse(false);
        written += writeFrames(*b, written, 3000, false);
        std::uint32_t got = b->readNumFrames(3000, out.ptrs, false);
        ASSERT_EQ(got, 3000u) << round;
        for (std::uint32_t i = 0; i < got; ++i) ASSERT_FLOAT_EQ(out.left[i], static_cast<float>(read + i)) << round;
        read += got;
    }
    EXPECT_EQ(written, 27000);
}

TEST(QOAudioBuffer, ShortReadIsZeroFilled) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    writeFrames(*b, 0, 1000, false);
    Out out(2048);
    EXPECT_EQ(b->readNumFrames(2048, out.ptrs, false), 1000u);
    EXPECT_FLOAT_EQ(out.left[999], 999.0f);
    for (int i = 1000; i < 2048; ++i) ASSERT_EQ(out.left[i], 0.0f) << i;
    Out empty(16);
    Ref<QOAudioBuffer> fresh = new QOAudioBuffer(kDeckLength, kWrite, false);
    EXPECT_EQ(fresh->readNumFrames(16, empty.ptrs, false), 0u);
    EXPECT_EQ(empty.right[15], 0.0f);
}

TEST(QOAudioBuffer, AdvanceNeedsMoreThanTheCount) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    writeFrames(*b, 0, 1000, false);
    EXPECT_FALSE(b->advanceReadOffsetByNumFrames(1000, false));
    EXPECT_EQ(b->readOffset(), 0);
    EXPECT_TRUE(b->advanceReadOffsetByNumFrames(999, false));
    EXPECT_EQ(b->currentFilePositionOfReadOffset(), 999);
}

TEST(QOAudioBuffer, RepositionInsideKeepsContentOutsideEmpties) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    b->resetBufferWithFilePosition(10000, false);
    writeFrames(*b, 10000, 4096, false);
    writeFrames(*b, 14096, 4096, false);
    Out out(100);
    b->readNumFrames(100, out.ptrs, false);

    b->resetBufferWithFilePosition(10000, false);  // the oldest frame held
    EXPECT_FALSE(b->isEmpty());
    EXPECT_EQ(b->readOffset(), b->lowValidOffset());
    EXPECT_EQ(b->numFramesAvailableToReadIsReverse(false), 8192u);

    b->resetBufferWithFilePosition(15000, true);  // reverse, inside: frames before it are held
    EXPECT_EQ(b->numFramesAvailableToReadIsReverse(true), 5000u);
    b->readNumFrames(1, out.ptrs, true);
    EXPECT_FLOAT_EQ(out.left[0], 14999.0f);

    b->resetBufferWithFilePosition(10000 + 8192, false);  // newest frame held plus one
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->currentFilePositionOfReadOffset(), 18192);
}

TEST(QOAudioBuffer, KeepsTheWriteGapAndTruncatesHistory) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(kDeckLength, kWrite, false);
    std::int64_t written = 0;
    while (std::uint32_t n = writeFrames(*b, written, 4096, false)) written += n;
    EXPECT_EQ(written, 110592);  // the ring less one write: the gap is exactly W
    EXPECT_EQ(b->numFramesAvailableToWriteIsReverse(false), 0u);

    EXPECT_TRUE(b->advanceReadOffsetByNumFrames(60000, false));
    EXPECT_TRUE(b->shouldTruncateCacheIsReverse(false));
    EXPECT_EQ(b->numFramesAvailableToWriteConsideringTruncateIsReverse(false), 60000u - 55296u);
    EXPECT_EQ(b->truncateCacheIsReverse(false), 60000u - 55296u);
    EXPECT_EQ(b->truncateCacheIsReverse(false), 0u);  // nothing beyond the cache size left
    EXPECT_EQ(b->numFramesCachedIsReverse(false), 55296u);
    EXPECT_EQ(b->numFramesAvailableToWriteIsReverse(false), 60000u - 55296u);
}

// What a loop's owner uses to keep the loop's start: a truncation that drops
// no more than the frames before it, and dropping the newest frames (past
// the loop's end) to make room. Neither passes the play position.
TEST(QOAudioBuffer, BoundedTruncationAndDroppingTheNewestFrames) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(24576, kWrite, true);
    for (std::int64_t at = 0; at < 16384; at += kWrite) writeFrames(*b, at, kWrite, false);
    EXPECT_TRUE(b->advanceReadOffsetByNumFrames(6000, false));
    EXPECT_EQ(b->truncateCacheIsReverse(false, 1000), 1000u);
    EXPECT_EQ(b->nextFileReadPositionIsReverse(true), 1000);
    EXPECT_EQ(b->truncateCacheIsReverse(false, 0), 0u);

    EXPECT_EQ(b->truncateNewestFromFilePosition(5999), 0u);   // behind the play position
    EXPECT_EQ(b->truncateNewestFromFilePosition(16384), 0u);  // nothing held from there
    EXPECT_EQ(b->truncateNewestFromFilePosition(10000), 6384u);
    EXPECT_EQ(b->nextFileReadPositionIsReverse(false), 10000);
    EXPECT_EQ(b->numFramesAvailableToReadIsReverse(false), 4000u);
    // The room is written again from the new end on, in file order.
    EXPECT_EQ(writeFrames(*b, 10000, kWrite, false), static_cast<std::uint32_t>(kWrite));
    Out out(8096);
    ASSERT_EQ(b->readNumFrames(8096, out.ptrs, false), 8096u);
    for (std::size_t i = 0; i < 8096; ++i) ASSERT_EQ(out.left[i], static_cast<float>(6000 + i)) << i;
}

// A forward-only buffer drops all history at each truncation; once the reader
// has caught up with the writer, low and high ends meet and the whole ring must
// count as free again, or the feeder could never write another frame.
TEST(QOAudioBuffer, DrainedForwardOnlyBufferAcceptsWritesAgain) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(24576, kWrite, true);
    writeFrames(*b, 0, 4096, false);
    Out out(4096);
    ASSERT_EQ(b->readNumFrames(4096, out.ptrs, false), 4096u);
    b->truncateCacheIsReverse(false);
    EXPECT_EQ(b->numFramesAvailableToWriteIsReverse(false), 24576u - 4096u);
    EXPECT_EQ(writeFrames(*b, 4096, 4096, false), 4096u);
    ASSERT_EQ(b->readNumFrames(4096, out.ptrs, false), 4096u);
    EXPECT_FLOAT_EQ(out.left[0], 4096.0f);
}

// One writer thread and one reader thread with no lock: every frame arrives
// intact and in order (run under the thread sanitizer or ASan for the races).
TEST(QOAudioBuffer, ConcurrentWriterAndReaderSeeConsistentFrames) {
    Ref<QOAudioBuffer> b = new QOAudioBuffer(24576, kWrite, true);
    constexpr std::int64_t kTotal = 2'000'000;
    std::thread writer([&] {
        std::int64_t written = 0;
        while (written < kTotal) {
            b->truncateCacheIsReverse(false);
            std::uint32_t n = writeFrames(
                *b, written, static_cast<std::uint32_t>(std::min<std::int64_t>(4096, kTotal - written)), false);
            written += n;
            if (n == 0) std::this_thread::yield();
        }
    });
    Out out(128);
    std::int64_t read = 0;
    bool ordered = true;
    while (read < kTotal && ordered) {
        std::uint32_t got = b->readNumFrames(128, out.ptrs, false);
        for (std::uint32_t i = 0; i < got; ++i) {
            // Frame numbers up to 2e6 are exact in float only below 2^24, which holds.
            if (out.left[i] != static_cast<float>(read + i) || out.right[i] != -out.left[i]) ordered = false;
        }
        read += got;
        if (got == 0) std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(read, kTotal);
}
