// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/QOFilePlayer/QOAudioBufferListCache.h"
#include "Classes/QOFilePlayer/QOAudioCache.h"
#include "TestReaders.h"
#include "platform/runtime/Log.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(QOAudioCache, CachesOncePerTagAndPosition) {
    Ref<QOAudioCache> cache = new QOAudioCache();
    Ref<CountingReader> reader = new CountingReader(1'000'000);
    reader->setCurrentFrame(framesFromSeconds(1));
    EXPECT_EQ(cache->cachePosition(framesFromSeconds(1), 3, reader.get()), 16384u);
    EXPECT_EQ(cache->cachePosition(framesFromSeconds(1), 3, reader.get()), 16384u);
    EXPECT_EQ(reader->reads, 1);

    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(cache->cachePosition(0, 12, reader.get()), 0u);
    setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Warning: cache tage beyond bounds");
}

TEST(QOAudioCache, LookupPrefersTheSliceWithMostFramesAhead) {
    Ref<QOAudioCache> cache = new QOAudioCache();
    Ref<CountingReader> reader = new CountingReader(1'000'000);
    reader->setCurrentFrame(0);
    cache->cachePosition(0, 0, reader.get());
    reader->setCurrentFrame(10000);
    cache->cachePosition(10000, 1, reader.get());

    struct Case {
        std::int64_t position;
        std::int32_t slice;
        std::uint32_t available;
    };
    for (const Case& c : {Case{12000, 1, 14384}, Case{10000, 1, 16384}, Case{5000, 0, 11384}, Case{30000, -1, 0}}) {
        QOCachedAudioSliceInfo info = cache->sliceInfoForPosition(c.position);
        EXPECT_EQ(info.sliceIndex, c.slice) << c.position;
        EXPECT_EQ(info.available, c.available) << c.position;
    }
    StereoBuffer out(64);
    std::uint32_t count = 64;
    cache->copyFromCachedPosition(12000, &count, &out.list);
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(out.left[0], 12000.0f);
    EXPECT_EQ(out.right[63], -12063.0f);
    count = 64;
    cache->copyFromCachedPosition(30000, &count, &out.list);
    EXPECT_EQ(count, 0u);
}

// A failed refill overwrote the slice's buffer: it must not go on serving
// its old position with the wrong frames.
TEST(QOAudioCache, FailedRefillLeavesTheSliceInvalid) {
    Ref<QOAudioCache> cache = new QOAudioCache();
    Ref<CountingReader> reader = new CountingReader(1'000'000);
    cache->cachePosition(0, 0, reader.get());
    reader->failReads = true;
    EXPECT_EQ(cache->cachePosition(50000, 0, reader.get()), 0u);
    EXPECT_EQ(cache->numFramesAvailableToReadAtPosition(0), 0u);
}

TEST(QOAudioBufferListCache, WindowAvailability) {
    Ref<QOAudioBufferListCache> window = new QOAudioBufferListCache(24576);
    window->didReadNumFrames(24576, 75424);
    EXPECT_EQ(window->numFramesAvailableToReadAtPosition(95904), 4096);
    EXPECT_EQ(window->numFramesAvailableToReadAtPosition(100000), 0);
    EXPECT_EQ(window->numFramesAvailableToReadAtPosition(70000), 0);
    window->invalidate();
    EXPECT_TRUE(window->reachedEndOfBuffer());
    EXPECT_EQ(window->numFramesAvailableToReadAtPosition(95904), 4096);

    EXPECT_TRUE(window->setCurrentFrame(95904));
    EXPECT_EQ(window->numFramesAvailableToReadFromCurrentPosition(), 4096u);
    EXPECT_FALSE(window->setCurrentFrame(100000));
    EXPECT_EQ(window->numFramesAvailableToReadFromCurrentPosition(), 0u);
}
