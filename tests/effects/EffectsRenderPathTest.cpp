// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/EffectFactory.h"
#include "platform/audio/RenderThread.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// Every engine effect through the facade on the render thread: tempo down to
// the slowest and up to the fastest, knob sweeps, LFO modulation of all four
// parameters, on and off every 1.5 s and host blocks of 1..4096 frames, at
// three rates. Nothing allocates, frees or waits, and the output stays finite.
TEST(EffectsRenderPath, NoAllocationLockOrFreeAtAnyRate) {
    for (double rate : {kSessionSampleRate, 48000.0, 96000.0}) {
        for (int id : {4, 13, 18, 19, 20, 22, 23, 25, 27}) {
            SCOPED_TRACE(testing::Message() << "effect " << id << " at " << rate);
            PresetBody body = test::effectBody(id, {0.5f, 0.5f, 0.5f, 0.5f}, {});
            for (int target = 0; target < 4; ++target)
                body.modulation[static_cast<std::size_t>(target)] = {0.4f, 0.2f, 0.3f};
            body.knobDepths = {0.8f, 0.2f, 0.9f, 0.1f, 0.5f};
            body.lfo1Record.waveform = 12;
            auto slot = test::loadedSlot(id, body, rate);
            std::vector<float> left(4096), right(4096);
            std::mt19937 random(static_cast<unsigned>(id));
            std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
            const double tempos[] = {120.0, 45.0, 180.0, 60.0, 500.0, 120.0};
            const auto total = static_cast<std::int64_t>(8 * rate);
            const auto onOff = static_cast<std::int64_t>(1.5 * rate);
            RenderThread::resetCounters();
            {
                RenderThread::Scope render;
                std::int64_t frame = 0;
                double position = 0.0;
                bool on = false;
                while (frame < total) {
                    const int n = 1 + static_cast<int>(random() % 4096);
                    for (int i = 0; i < n; ++i)
                        left[static_cast<std::size_t>(i)] = right[static_cast<std::size_t>(i)] = noise(random);
                    slot->setBPM(tempos[frame * 6 / total]);
                    slot->setKnob(0.5f + 0.5f * static_cast<float>(std::sin(static_cast<double>(frame) * 1e-5)));
                    if (((frame / onOff) % 2 == 0) != on) slot->setActive(on = !on);
                    slot->process(left.data(), right.data(), n, position);
                    position = std::fmod(position + n / slot->context().samplesPerBeat, 4.0);
                    for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(left[static_cast<std::size_t>(i)]));
                    frame += n;
                }
            }
            EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        }
    }
}

}  // namespace
}  // namespace mixlo
