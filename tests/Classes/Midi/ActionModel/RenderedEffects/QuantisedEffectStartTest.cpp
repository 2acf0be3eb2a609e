// SPDX-License-Identifier: GPL-3.0-or-later
// A slot's on/off button with an engine effect whose preset starts on the
// beat: heard on the offline-rendered engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Song.h"
#include "platform/audio/RenderThread.h"
#include "tests/support/HighPassPreset.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo {
namespace {

constexpr double kBeat = kSessionSampleRate / 2.0;  // frames of a beat at 120 BPM

class QuantisedEffectStart : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setMasterCrossfade(0.0f);
        RenderThread::resetCounters();
    }
    void TearDown() override {
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
        model.setValueForKeyPath(Value(), "turntable1.fx1.type");
        RenderedEngine::TearDown();
    }
    static void press(std::string_view keyPath) {
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(127), keyPath);
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(0), keyPath);
    }

    // A preset of the writer's: a high pass at 18 kHz, fully wet, starting on the next beat.
    void usePreset() {
        const std::filesystem::path resources = home.dir() / "resources";
        ASSERT_TRUE(test::writeHighPassPreset(resources));
        ::setenv("MIXLO_RESOURCES", resources.c_str(), 1);
        model.setValueForKeyPath(Value("TQHighPassFilter"), "turntable1.fx1.type");
        ::unsetenv("MIXLO_RESOURCES");
        model.setValueForKeyPath(Value(1.0f), "turntable1.fx1.wetDryValue");
    }

    // A constant level with beats every 0.5 s from the song's start, playing from its first frame.
    void playLevel(int attempt) {
        const std::string path = (home.dir() / ("level" + std::to_string(attempt) + ".wav")).string();
        writeFile(path, 8.0, [](std::int64_t, float* frame) { frame[0] = frame[1] = 0.5f; });
        model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
        model.setValueForKeyPath(Value(false), "turntable1.isPlaying");
        load(1, path);
        setGridAt120Bpm(*model.turntableNumber(1)->song());
        out.clear();
        model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
    }
    // Renders `seconds`, pressing the key at each song time of `at` (seconds after the first sound).
    std::int64_t runPressing(double seconds, const std::vector<double>& at, const char* key) {
        std::int64_t songStart = -1;
        std::size_t next = 0;
        run(seconds, [&](double) {
            if (out.empty()) return;
            for (std::size_t i = 0; i < out[0].size() && songStart < 0; ++i)
                if (out[0][i] != 0.0f) songStart = static_cast<std::int64_t>(i);
            if (songStart < 0 || next >= at.size()) return;
            const double t = static_cast<double>(static_cast<std::int64_t>(out[0].size()) - songStart) / kRate;
            if (t >= at[next]) {
                press(key);
                ++next;
            }
        });
        EXPECT_EQ(next, at.size());
        return songStart;
    }
    // The first output frame from `from` that leaves the level `level`.
    std::int64_t departure(std::int64_t from, float level) const {
        for (std::size_t i = static_cast<std::size_t>(from); i < out[0].size(); ++i)
            if (std::abs(out[0][i] - level) > 1e-6f) return static_cast<std::int64_t>(i);
        return -1;
    }
};

TEST_F(QuantisedEffectStart, PressesWithinABeatStartTheEffectOnTheNextBeatAndASecondPressEndsIt) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> within(0.02, 0.45);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        playLevel(attempt);
        usePreset();
        const double pressAt = 1.0 + within(random);
        const std::int64_t songStart = runPressing(2.5, {pressAt}, "turntable1.fx1Enabled");
        ASSERT_GE(songStart, 0);
        const float level = out[0][static_cast<std::size_t>(songStart) + 4410];
        // Beat 3 of the song, at 1.5 s, within one slice of the sound.
        EXPECT_NEAR(static_cast<double>(departure(songStart + 4410, level) - songStart), 3 * kBeat, 128.0);
    }

    // A second press: the output is the dry level again within four 200-frame control steps.
    playLevel(3);
    usePreset();
    const std::int64_t songStart = runPressing(3.0, {1.2, 2.0}, "turntable1.fx1Enabled");
    const float level = out[0][static_cast<std::size_t>(songStart) + 4410];
    const auto off = static_cast<std::size_t>(songStart + framesFromSeconds(2.0));
    const std::size_t dryFrom = off + 128 + 4 * 200;
    for (std::size_t i = dryFrom; i < out[0].size(); ++i) ASSERT_NEAR(out[0][i], level, 1e-6f) << i - off;
    EXPECT_GT(std::abs(out[0][off - 256] - level), 1e-3f);  // the effect was heard before
}

}  // namespace
}  // namespace mixlo
