// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/TQMixloEffectInterface.h"
#include "platform/audio/RenderThread.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// Preset-loaded processing with every render-thread call of the facade:
// tempo changes down to the slowest tempo and up, knob sweeps, on and off.
TEST(EngineRenderPath, NoAllocationLockOrFree) {
    TempFolder folder;
    PresetBody body = test::filterBody();
    body.modes[1] = {0, 8};
    body.modulation[0] = {0.3f, 0.2f, 0.1f};
    body.lfo1Record.rateMode = 0;
    body.lfo1Record.waveform = 12;
    body.startQuantise = 1;
    ASSERT_TRUE(writePresetFile(folder / "p.tqx", {}, body));
    {
        auto engine = createEffectEngine(0, test::kRate);
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(engine->loadPreset(folder / "p.tqx"), kPresetLoaded);
        std::vector<float> left(4096), right(4096);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        RenderThread::resetCounters();
        {
            RenderThread::Scope render;
            double position = 0.0;
            const double tempos[] = {120.0, 45.0, 180.0, 120.0};
            for (int block = 0; block < 400; ++block) {
                int n = 1 + static_cast<int>(random() % 1024);
                for (int i = 0; i < n; ++i)
                    left[static_cast<std::size_t>(i)] = right[static_cast<std::size_t>(i)] = noise(random);
                if (block % 100 == 0) engine->setBPM(tempos[block / 100]);
                engine->setKnob(0.5f + 0.5f * std::sin(block * 0.1f));
                if (block % 37 == 0) engine->setActive(block % 74 == 0);
                engine->process(left.data(), right.data(), n, position);
                position = std::fmod(position + n / test::kBeatAt120, 4.0);
                for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(left[static_cast<std::size_t>(i)]));
            }
        }
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    }
}

}  // namespace
}  // namespace mixlo
