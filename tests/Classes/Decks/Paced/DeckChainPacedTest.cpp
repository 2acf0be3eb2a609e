// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/Classes/Decks/DeckChainRig.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::DeckChainRig;

// Key lock switched on a playing deck at 64-frame slices paced in real
// time, the worker left to keep up on its own as in a running engine: the
// unit needs several slices to prime, yet no slice falls silent and none
// steps beyond the tone's own steepest step, also when key lock is switched
// off again while the unit primes; the render path neither allocates nor
// waits meanwhile.
TEST(DeckChain, KeyLockSwitchOnAPlayingDeckLeavesNoSilentSlice) {
    constexpr std::uint32_t kSlice = 64;
    constexpr float kRate = 1.1f;
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeTone("tone4", 1000.0, 4.0)));
    rig.resampler->setRate(kRate);
    rig.player->setPlaying(true);
    rig.run(0.5);
    AudioBufferList* slice = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kSlice);
    std::vector<float> left;
    std::size_t silent = 0;
    const auto period = std::chrono::duration<double>(kSlice / kSessionSampleRate);
    auto due = std::chrono::steady_clock::now();
    RenderThread::resetCounters();
    const auto play = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * kSessionSampleRate / kSlice); ++i) {
            std::this_thread::sleep_until(due);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            {
                RenderThread::Scope scope;
                std::uint32_t flags = 0, processFlags = 0;
                rig.resampler->processBuffer(slice, kSlice, &flags, nullptr, &processFlags);
            }
            float loudest = 0.0f;
            for (std::uint32_t k = 0; k < kSlice; ++k) loudest = std::max(loudest, std::fabs(slice->channel(0)[k]));
            if (loudest < 0.01f) ++silent;
            left.insert(left.end(), slice->channel(0), slice->channel(0) + kSlice);
        }
    };
    play(0.1);
    rig.resampler->setPreservesPitch(true);
    play(0.05);
    rig.resampler->setPreservesPitch(false);
    play(0.2);
    EXPECT_FALSE(rig.resampler->isKeyLockActive());
    rig.resampler->setPreservesPitch(true);
    play(0.6);
    EXPECT_TRUE(rig.resampler->isKeyLockActive());
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    MXAudioBufferUtilities::deallocateCanonicalBuffer(slice);
    EXPECT_EQ(silent, 0u);
    const float slope =
        0.5f * 2.0f * static_cast<float>(M_PI) * 1000.0f * kRate / static_cast<float>(kSessionSampleRate);
    float worst = 0;
    for (std::size_t i = 1; i < left.size(); ++i) worst = std::max(worst, std::fabs(left[i] - left[i - 1]));
    EXPECT_LT(worst, slope * 1.15f);
}

}  // namespace
}  // namespace mixlo
