// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/effects/HighBand.h"

namespace mixlo {
namespace {

using test::HighPass;
using test::kRate;
using test::windowDb;

// Every shipped preset on a 110 Hz sine at −12 dBFS, switched on and off at
// five random points: the high band around the start and around the end of
// the fade-out stays within 3 dB of the larger of −70 dBFS and the loudest
// 10 ms of a bar of the effect running steadily.
TEST(NoClicks, SwitchingOnAndOffIsNoLouderUpTopThanPlaying) {
    const std::filesystem::path folder = std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets";
    std::mt19937 random(110);
    const float amplitude = 0.25f;
    // The measure tells a hard cut of the sine from its steady playing.
    {
        std::vector<float> cut(test::kSecond);
        for (std::size_t i = 0; i < 22150; ++i)  // cut at a crest
            cut[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 110.0 * i / kRate));
        const std::vector<double> high = HighPass().run(cut);
        ASSERT_GT(windowDb(high, 22150), -60.0);
        ASSERT_LT(windowDb(high, 11025), -70.0);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TQChunk chunk(bytes);
        PresetHeader header;
        PresetBody body;
        ASSERT_EQ(readPresetHeader(chunk, header), kPresetLoaded);
        readPresetBody(chunk, -1, body);
        auto slot = TQMixloLib::create(body.effectId, kRate, createEffect);
        ASSERT_EQ(slot->loadPreset(entry.path().string()), kPresetLoaded);
        slot->engine().startQuantise = 0;
        slot->setBPM(120.0);
        const std::size_t total = static_cast<std::size_t>(12 * kRate);
        std::vector<float> left(total), right(total);
        for (std::size_t i = 0; i < total; ++i)
            left[i] = right[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 110.0 * i / kRate));
        // Five on/off pairs at random block boundaries, each on for 1.5..2 s.
        std::vector<std::size_t> ons, offs, ends;
        std::size_t next = 4416;  // block boundaries: multiples of 64
        for (int k = 0; k < 5; ++k) {
            const std::size_t on = next + (random() % 40) * 64;
            ons.push_back(on);
            offs.push_back(on + 66176 + (random() % 300) * 64);
            next = offs.back() + 8832;
        }
        const std::size_t steadyFrom = ons[0] + test::kSecond, steadyTo = steadyFrom + 2 * test::kSecond;
        bool wasRunning = false;
        for (std::size_t at = 0; at < total; at += 64) {
            for (std::size_t k = 0; k < ons.size(); ++k) {
                if (at == ons[k]) slot->setActive(true);
                if (at == offs[k]) slot->setActive(false);
            }
            slot->process(left.data() + at, right.data() + at, 64, std::fmod(at / test::kBeatAt120, 4.0));
            // The fade-out has ended where the slot stops running.
            const bool running = slot->engine().running != 0.0f;
            if (wasRunning && !running) ends.push_back(at + 64);
            wasRunning = running;
        }
        ASSERT_GE(ends.size(), 5u);
        const std::vector<double> high = HighPass().run(left);
        double steady = -70;
        for (std::size_t c = steadyFrom; c < steadyTo; c += 110) steady = std::max(steady, windowDb(high, c));
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_LE(windowDb(high, ons[k]), steady + 3.0) << "on " << k;
            EXPECT_LE(windowDb(high, ends[k]), steady + 3.0) << "off " << k;
        }
    }
}

}  // namespace
}  // namespace mixlo
