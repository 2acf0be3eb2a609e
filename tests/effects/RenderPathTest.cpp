// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "MixloTestPaths.h"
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

// Every shipped preset in its effect: tempo 120 → 45 → 180 → 499 → 120,
// knob sweeps, on and off and blocks of 1 to 1024 frames allocate, lock and
// free nothing; the output stays finite and bounded; after loud input, ten
// seconds of silence produce no subnormal sample.
TEST(EngineRenderPath, EveryShippedPresetRendersSafely) {
    const std::filesystem::path folder = std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets";
    int presets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::unique_ptr<TQMixloEffectInterface> engine;
        for (int type = 0; type < 24 && !engine; ++type) {
            auto candidate = createEffectEngine(type, test::kRate);
            if (candidate && candidate->loadPreset(entry.path().string()) == kPresetLoaded)
                engine = std::move(candidate);
        }
        ASSERT_TRUE(engine);
        ++presets;
        std::vector<float> left(1024), right(1024);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        RenderThread::resetCounters();
        {
            RenderThread::Scope render;
            double position = 0.0;
            const double tempos[] = {120.0, 45.0, 180.0, 499.0, 120.0};
            engine->setActive(true);
            for (int block = 0; block < 500; ++block) {
                const int n = 1 + static_cast<int>(random() % 1024);
                for (int i = 0; i < n; ++i)
                    left[static_cast<std::size_t>(i)] = right[static_cast<std::size_t>(i)] = noise(random);
                if (block % 100 == 0) engine->setBPM(tempos[block / 100]);
                engine->setKnob(0.5f + 0.5f * std::sin(static_cast<float>(block) * 0.1f));
                if (block % 97 == 96) engine->setActive(block % 194 != 193);
                engine->process(left.data(), right.data(), n, position);
                position = std::fmod(position + n / test::kBeatAt120, 4.0);
                for (int i = 0; i < n; ++i) {
                    const float v = left[static_cast<std::size_t>(i)];
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 4.0f) << v;
                }
            }
            engine->setActive(true);
            for (std::size_t frame = 0; frame < 10 * test::kSecond; frame += 512) {
                std::fill(left.begin(), left.begin() + 512, 0.0f);
                std::fill(right.begin(), right.begin() + 512, 0.0f);
                engine->process(left.data(), right.data(), 512, position);
                for (int i = 0; i < 512; ++i) {
                    ASSERT_NE(std::fpclassify(left[static_cast<std::size_t>(i)]), FP_SUBNORMAL);
                    ASSERT_NE(std::fpclassify(right[static_cast<std::size_t>(i)]), FP_SUBNORMAL);
                }
            }
        }
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    }
    EXPECT_EQ(presets, 56);
}

}  // namespace
}  // namespace mixlo
