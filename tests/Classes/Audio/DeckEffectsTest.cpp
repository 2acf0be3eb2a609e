// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's equaliser, filter and effect slots, driven only by model key paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Model/Song.h"
#include "platform/audio/RenderThread.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

class DeckEffects : public test::RenderedEngine {
protected:
    // The slots make their units by class name.
    static void SetUpTestSuite() { registerEffectsClasses(); }
    void SetUp() override {
        test::RenderedEngine::SetUp();
        RenderThread::resetCounters();
    }
    // The render path neither allocated, freed, locked nor waited; the shared
    // model leaves as it came: knobs at rest, slots empty.
    void TearDown() override {
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        for (const char* band : {"lowEQ", "midEQ", "highEQ"})
            model.setValueForKeyPath(Value(0.0f), std::string("turntable1.effects.") + band + ".currentValue");
        model.setValueForKeyPath(Value(0.5f), "turntable1.effects.filter.currentValue");
        for (const char* slot : {"fx1", "instantFX"}) {
            model.setValueForKeyPath(Value(false), std::string("turntable1.") + slot + ".enabled");
            model.setValueForKeyPath(Value(), std::string("turntable1.") + slot + ".type");
        }
        test::RenderedEngine::TearDown();
    }
    void playTone(double frequency, float amplitude = 0.25f) {
        const std::string path = (home.dir() / "tone.wav").string();
        test::writeSineFile(path, {}, frequency, 8.0, amplitude);
        model.mixer()->setMasterCrossfade(0.0f);
        load(1, path);
        model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
    }
    // The tone's level on the main output over the next `seconds` (the first 0.2 s left to settle).
    double levelDb(double frequency, double seconds = 1.0) {
        out.clear();
        run(seconds);
        std::vector<float> settled(out[0].begin() + framesFromSeconds(0.2), out[0].end());
        return test::decibels(test::toneAmplitude(settled, frequency));
    }
    QOFXContainer& container() { return *static_cast<QOFXContainer*>(controller->turntable1()->fxContainer().get()); }
};

TEST_F(DeckEffects, LowKillAndFilterReachTheMainOutput) {
    playTone(60.0);
    const double before = levelDb(60.0);
    model.setValueForKeyPath(Value(-24.0f), "turntable1.effects.lowEQ.currentValue");
    EXPECT_NEAR(before - levelDb(60.0), 24.72, 0.2);

    playTone(5000.0);
    const double open = levelDb(5000.0);
    model.setValueForKeyPath(Value(0.0f), "turntable1.effects.filter.currentValue");
    EXPECT_GE(open - levelDb(5000.0), 45.0);
}

TEST_F(DeckEffects, KillsTakeEachBandToItsMinimum) {
    struct Case {
        const char* band;
        double frequency, expectedDb;
    };
    const Case cases[] = {
        {"lowEQ", 20.0, -24.09}, {"lowEQ", 91.4, -25.12}, {"midEQ", 1000.0, -24.00}, {"highEQ", 10000.0, -24.95}};
    for (const Case& c : cases) {
        const std::string key = std::string("turntable1.effects.") + c.band;
        model.setValueForKeyPath(model.valueForKeyPath(key + ".minValue"), key + ".currentValue");
        // The deck's own equaliser, measured alone.
        auto& eq = *static_cast<QO3BandEQ*>(controller->turntable1()->eq().get());
        std::vector<float> left = test::sine(c.frequency, static_cast<std::size_t>(kSessionSampleRate), 0.25f);
        std::vector<float> right = left;
        for (std::size_t at = 0; at < left.size(); at += 128) {
            AudioBufferList list;
            list.numberBuffers = 2;
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(128, left.size() - at));
            list.buffers[0] = {1, n * 4, left.data() + at};
            list.buffers[1] = {1, n * 4, right.data() + at};
            eq.processBuffer(&list, n, nullptr, nullptr, nullptr);
        }
        std::vector<float> settled(left.begin() + framesFromSeconds(0.5), left.end());
        EXPECT_NEAR(test::decibels(test::toneAmplitude(settled, c.frequency) / 0.25), c.expectedDb, 0.1)
            << c.band << " at " << c.frequency << " Hz";
        model.setValueForKeyPath(Value(0.0f), key + ".currentValue");
    }
}

TEST_F(DeckEffects, SlotTypesFollowTheModelWithTheSlotsValues) {
    model.setValueForKeyPath(Value(0.3f), "turntable1.fx1.parameterValue");
    model.setValueForKeyPath(Value(0.6f), "turntable1.fx1.wetDryValue");
    model.setValueForKeyPath(Value(true), "turntable1.fx1.enabled");
    model.setValueForKeyPath(Value("BCDelay"), "turntable1.fx1.type");
    ASSERT_TRUE(container().fx(QOFXContainer::kFx1));
    model.setValueForKeyPath(Value("SVTempoGate"), "turntable1.fx1.type");
    Ref<QOAbstractFX> unit = container().fx(QOFXContainer::kFx1);
    ASSERT_TRUE(unit);
    EXPECT_EQ(std::string(unit->classInfo().name()), "SVTempoGate");
    EXPECT_TRUE(unit->enabled());
    EXPECT_EQ(unit->parameterValue(), 0.3f);
    EXPECT_EQ(unit->wetDryValue(), 0.6f);
    // A cleared type empties the slot.
    model.setValueForKeyPath(Value(), "turntable1.fx1.type");
    EXPECT_FALSE(container().fx(QOFXContainer::kFx1));
    // The instant slot is bound like the others.
    model.setValueForKeyPath(Value("SVSampleRateReducer"), "turntable1.instantFX.type");
    EXPECT_TRUE(container().fx(QOFXContainer::kInstantFx));
    // A value that is not finite leaves the equaliser as it was.
    model.setValueForKeyPath(Value(NAN), "turntable1.effects.lowEQ.currentValue");
    EXPECT_EQ(controller->turntable1()->eq()->valueForKey("lowGain").floatValue(), 0.0f);
}

TEST_F(DeckEffects, InstantBitCrusherIsHeard) {
    playTone(440.0);
    model.setValueForKeyPath(Value("SVSampleRateReducer"), "turntable1.instantFX.type");
    model.setValueForKeyPath(Value(0.75f), "turntable1.instantFX.parameterValue");
    model.setValueForKeyPath(Value(1.0f), "turntable1.instantFX.wetDryValue");
    model.setValueForKeyPath(Value(true), "turntable1.instantFX.enabled");
    out.clear();
    run(0.5);
    // Held samples: runs of 13 equal frames after the first take.
    std::size_t runs13 = 0, others = 0, start = 4410;
    for (std::size_t i = 4411; i < out[0].size(); ++i) {
        if (out[0][i] == out[0][i - 1]) continue;
        (i - start == 13 ? runs13 : others)++;
        start = i;
    }
    EXPECT_GT(runs13, 1000u);
    EXPECT_LE(others, 1u);
}

TEST_F(DeckEffects, GateEdgesFallOnTheDecksEighthBarLines) {
    // A constant level, beats every 0.5 s from 0 with down-beats on beat 0 (120 BPM).
    const std::string path = (home.dir() / "level.wav").string();
    writeFile(path, 8.0, [](std::int64_t, float* frame) { frame[0] = frame[1] = 0.25f; });
    model.mixer()->setMasterCrossfade(0.0f);
    load(1, path);
    setGridAt120Bpm(*model.turntableNumber(1)->song());
    model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
    out.clear();
    run(0.3);
    model.setValueForKeyPath(Value("SVTempoGate"), "turntable1.fx1.type");
    model.setValueForKeyPath(Value(0.4f), "turntable1.fx1.parameterValue");
    model.setValueForKeyPath(Value(1.0f), "turntable1.fx1.wetDryValue");
    model.setValueForKeyPath(Value(true), "turntable1.fx1.enabled");
    run(3.0);
    const std::vector<float>& l = out[0];
    std::size_t songStart = 0;
    while (songStart < l.size() && l[songStart] == 0.0f) ++songStart;
    const float level = *std::max_element(l.begin(), l.end());
    std::vector<std::size_t> openings;
    for (std::size_t i = framesFromSeconds(0.35); i < l.size(); ++i)
        if (l[i - 1] < 0.5f * level && l[i] >= 0.5f * level) openings.push_back(i);
    ASSERT_GE(openings.size(), 4u);
    for (std::size_t k = 2; k < openings.size(); ++k) EXPECT_EQ(openings[k] - openings[k - 1], 11025u);
    for (std::size_t at : openings) {
        const auto fromLine = static_cast<std::int64_t>((at - songStart) % 11025);
        EXPECT_LE(std::min<std::int64_t>(fromLine, 11025 - fromLine), 128 + 20) << at;
    }
}

}  // namespace
}  // namespace mixlo
