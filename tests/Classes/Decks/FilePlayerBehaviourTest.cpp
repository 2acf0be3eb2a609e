// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/files/DecodedSamples.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {
namespace {

using test::DeckChainRig;

// A ramp: each frame's value tells where in the file it came from.
float rampValue(std::int64_t i) { return static_cast<float>(i) / 1048576.0f; }
std::int64_t frameOf(float v) { return std::llround(static_cast<double>(v) * 1048576.0); }

TEST(FilePlayerBehaviour, LoopRepeatsSampleExactly) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeFixture("ramp-loop", framesFromSeconds(4), rampValue)));
    rig.player->setLoopRegion(Dictionary{{"loopStart", 1.0f}, {"loopEnd", 2.0f}});
    rig.player->setLooping(true);
    rig.player->setStartFrameInSeconds(1.0f);
    rig.player->setPlaying(true);
    rig.run(3.5);
    // Find the first loop start, then every following frame is the next one of the loop.
    std::size_t i = 0;
    while (i < rig.left.size() && frameOf(rig.left[i]) != kSessionSampleRate) ++i;
    ASSERT_LT(i, rig.left.size());
    for (std::size_t k = 0; i + k < rig.left.size(); ++k)
        ASSERT_EQ(frameOf(rig.left[i + k]), framesFromSeconds(1) + static_cast<std::int64_t>(k) % framesFromSeconds(1))
            << "output frame " << i + k;
}

TEST(FilePlayerBehaviour, ReversePlaysTheDescendingRamp) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeFixture("ramp-reverse", framesFromSeconds(3), rampValue)));
    rig.player->setStartFrameInSeconds(2.0f);
    rig.player->setPlaying(true);
    rig.resampler->setRate(-1.0f);
    rig.run(1.0);
    // After the rate has turned, every frame is the one before the last.
    std::size_t i = 1024;
    for (std::size_t k = i + 1; k < rig.left.size(); ++k)
        ASSERT_EQ(frameOf(rig.left[k]), frameOf(rig.left[k - 1]) - 1) << "output frame " << k;
    EXPECT_LT(frameOf(rig.left.back()), framesFromSeconds(2) - 40000);
}

TEST(FilePlayerBehaviour, StartPositionAutoRepeatAndEndOfSong) {
    const std::string path = test::writeFixture("ramp-short", framesFromSeconds(1), rampValue);
    {
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(path));
        rig.player->setStartFrameInSeconds(5.0f);   // past the end: ignored
        rig.player->setStartFrameInSeconds(-1.0f);  // ignored
        rig.player->setStartFrameInSeconds(0.5f);
        EXPECT_FLOAT_EQ(rig.player->currentTimeInSeconds(), 0.5f);
        int finished = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(kMXPlayerDidFinishPlayback, rig.player.get(),
                                                                     [&](const Notification&) { ++finished; });
        rig.player->setPlaying(true);
        rig.cycle();
        EXPECT_EQ(frameOf(rig.left[0]), 22050);
        EXPECT_NEAR(static_cast<double>(rig.runUntilStopped(2.0)) / kSessionSampleRate, 0.5, 0.01);
        RunLoop::main().runUntil([&] { return finished > 0; }, 2.0);
        EXPECT_EQ(finished, 1);
    }
    {
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(path));
        rig.player->setAutoRepeat(true);
        rig.player->setPlaying(true);
        rig.run(1.5);
        EXPECT_TRUE(rig.player->playing());
        // The repeat follows the file's last frame with its first, sample-exactly.
        for (auto k = framesFromSeconds(1) - 200; k < framesFromSeconds(1) + 200; ++k)
            ASSERT_EQ(frameOf(rig.left[k]), k % framesFromSeconds(1)) << "output frame " << k;
    }
}

// A float file with 2 % of its samples not numbers or far beyond full scale
// plays as a deck's output of finite samples within the decoders' bound, at
// the file's rate and through the varispeed interpolator.
TEST(FilePlayerBehaviour, NonFiniteAndHugeSamplesNeverReachTheDeckOutput) {
    const float poison[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    const std::string path = test::writeFixture("poisoned", framesFromSeconds(2), [&](std::int64_t i) {
        return i % 50 == 49 ? poison[(i / 50) % 5]
                            : 0.25f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    });
    for (float rate : {1.0f, 1.08f}) {
        SCOPED_TRACE(rate);
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(path));
        rig.resampler->setRate(rate);
        rig.player->setPlaying(true);
        rig.run(1.5);
        std::size_t bad = 0;
        float peak = 0.0f;
        for (float v : rig.left) {
            bad += !std::isfinite(v);
            if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
        }
        EXPECT_EQ(bad, 0u);
        EXPECT_LE(peak, kMaxDecodedSample + 1e-4f);  // the interpolator's rounding aside
        EXPECT_GT(peak, 1.0f) << "the huge samples play clamped, not dropped";
    }
}

TEST(FilePlayerBehaviour, FileThatFailsToOpenReportsAnError) {
    DeckChainRig rig;
    bool success = true;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kMXPlayerDidFinishLoading, rig.player.get(),
        [&](const Notification& n) { success = n.userInfo.get("LoadingSuccess").boolValue(); });
    EXPECT_FALSE(rig.load("/"));
    RunLoop::main().runUntil([&] { return !success; }, 2.0);
    EXPECT_FALSE(success);
    EXPECT_TRUE(rig.player->loadingError());
    rig.player->setPlaying(true);
    rig.run(0.05);
    EXPECT_FALSE(rig.player->playing());
}

}  // namespace
}  // namespace mixlo
