// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "TestReaders.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(MXAudioFileTraverser, ClampsToTheEndAndPadsTinyRequests) {
    Ref<CountingReader> reader = new CountingReader(10000);
    Ref<MXAudioFileTraverser> t = new MXAudioFileTraverser(reader);
    StereoBuffer out(4096);
    t->setCurrentFrame(9000);
    std::uint32_t n = 4096;
    ASSERT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(out.left[999], 9999.0f);
    EXPECT_EQ(t->framesRemaining(), 0);
    n = 4096;
    ASSERT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(out.left[0], 0.0f);
    EXPECT_EQ(out.right[1], 0.0f);
}

TEST(MXAudioFileTraverser, ReaderFailuresGiveSilenceUnlessTheReaderIsInvalid) {
    Ref<CountingReader> reader = new CountingReader(100000);
    Ref<MXAudioFileTraverser> t = new MXAudioFileTraverser(reader);
    StereoBuffer out(512);
    reader->failReads = true;
    std::uint32_t n = 512;
    EXPECT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 512u);
    EXPECT_EQ(out.left[100], 0.0f);
    EXPECT_EQ(t->currentFrame(), 512);

    reader->failReads = false;
    n = 16;
    ASSERT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(out.left[0], 512.0f);  // the reader was put back in step

    reader->failReads = true;
    reader->valid = false;
    EXPECT_FALSE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_FALSE(t->isReaderValid());
}

TEST(MXAudioFileTraverser, CachedPositionsAreReadFromMemoryGoingForward) {
    Ref<CountingReader> reader = new CountingReader(1'000'000);
    Ref<MXAudioFileTraverser> t = new MXAudioFileTraverser(reader);
    StereoBuffer out(4096);
    std::uint32_t n = 4096;
    t->readAudioIntoBuffer(&out.list, &n);

    EXPECT_EQ(t->cachePosition(500000, 0), 16384u);
    EXPECT_EQ(t->cachePosition(500500, 1), 15884u);  // 1024 or more held there: no new slice
    int readsAfterCaching = reader->reads;

    n = 4096;
    ASSERT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(out.left[0], 4096.0f);  // sequential reading went on where it was

    t->setCurrentFrame(500000);
    n = 4096;
    ASSERT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(out.left[0], 500000.0f);
    EXPECT_EQ(reader->reads, readsAfterCaching + 1);  // only the sequential read above touched the reader

    // 128 frames left in the slice: not enough to serve from memory.
    t->setCurrentFrame(500000 + 16384 - 128);
    n = 64;
    t->readAudioIntoBuffer(&out.list, &n);
    EXPECT_EQ(reader->reads, readsAfterCaching + 2);
    EXPECT_EQ(out.left[0], 516256.0f);

    // Reverse play reads from the reader even where the cache holds frames.
    t->setReadsForward(false);
    t->setCurrentFrame(500000);
    n = 64;
    t->readAudioIntoBuffer(&out.list, &n);
    EXPECT_EQ(reader->reads, readsAfterCaching + 3);
}
