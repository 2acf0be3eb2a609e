// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/EffectFactory.h"
#include "effects/TQDirectFilter.h"
#include "effects/TQMixloLib.h"
#include "effects/TQMultiModeFilterWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

TEST(TempoState, DerivedFactorsFollowRateAndTempo) {
    TQSystemInfo info(kRate, nullptr);
    EXPECT_FLOAT_EQ(info.samplesPerBeat, static_cast<float>(test::kBeatAt120));
    EXPECT_FLOAT_EQ(info.controlPeriodsPerBeat, 110.25f);
    EXPECT_FLOAT_EQ(info.samplesPerMs, 44.1f);
    EXPECT_NEAR(info.controlPeriodsPerMs, 0.2205f, 1e-6);
    EXPECT_NEAR(info.rateRatio, 1.0f, 1e-6);

    TQSystemInfo other(48000.0, nullptr);
    other.setTempo(128.0);
    EXPECT_FLOAT_EQ(other.samplesPerBeat, 22500.0f);
    EXPECT_NEAR(other.rateRatio, 48000.0 / kRate, 1e-6);
}

TEST(TempoState, RateOutsideTheRangeLeavesTheBaseRate) {
    for (double rate : {8000.0, 200000.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FLOAT_EQ(TQSystemInfo(rate, nullptr).sampleRate, static_cast<float>(kRate)) << rate;
    EXPECT_FLOAT_EQ(TQSystemInfo(11050.0, nullptr).sampleRate, 11050.0f);
    EXPECT_FLOAT_EQ(TQSystemInfo(196000.0, nullptr).sampleRate, 196000.0f);
}

TEST(TempoState, NoteAndSemitoneTablesInterpolate) {
    TQSystemInfo info(kRate, nullptr);
    EXPECT_NEAR(info.noteTable(69), 440.0f, 0.05f);
    EXPECT_NEAR(info.noteTable(0), 8.1758f, 0.001f);
    EXPECT_NEAR(info.noteTable(-36), 1.021975f, 1e-6);
    EXPECT_NEAR(info.noteTable(60.5f), 0.5f * (info.noteTable(60) + info.noteTable(61)), 1e-3);
    EXPECT_FLOAT_EQ(info.semitoneRatio(12), 2.0f);
    EXPECT_FLOAT_EQ(info.semitoneRatio(-12), 0.5f);
    EXPECT_NEAR(info.semitoneRatio(3.5f), 0.5f * (info.semitoneRatio(3) + info.semitoneRatio(4)), 1e-6);
    // Out-of-range readings stay on the table.
    EXPECT_FLOAT_EQ(info.noteTable(1000), info.noteTable(128));
    EXPECT_FLOAT_EQ(info.semitoneRatio(std::numeric_limits<float>::quiet_NaN()), info.semitoneRatio(-128));
}

TEST(EffectFactory, MakesOnlyTheEffectsItHas) {
    TQSystemInfo info(kRate, nullptr);
    for (int id : {0, 6, 10, 15, 28, -1}) EXPECT_EQ(createEffect(id, &info), nullptr) << id;
    auto filter = createEffect(24, &info);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->name(), "Multi_Mode_Filter");
    EXPECT_EQ(knobTargetCount(0), 3);
    EXPECT_EQ(knobTargetCount(1), 4);
    EXPECT_EQ(knobTargetCount(28), 4);

    EXPECT_NE(createEffectEngine(0, kRate), nullptr);
    for (int type : {24, -1}) EXPECT_EQ(createEffectEngine(type, kRate), nullptr) << type;
}

class SpyListener : public TQBPMChangeInterface {
public:
    void tempoChanged() override { ++calls; }
    int calls = 0;
};

TEST(EngineFacade, SetBpmClampsIgnoresAndTellsListeners) {
    auto lib = test::makeRecordingSlot();
    std::vector<TQBPMChangeInterface*>& list = *lib->context().tempoListeners;
    SpyListener a, b;
    list.push_back(&a);
    list.push_back(&b);

    lib->setBPM(30.0);
    EXPECT_EQ(lib->context().tempo, 45.0);
    EXPECT_EQ(a.calls, 1);
    lib->setBPM(600.0);
    EXPECT_EQ(lib->context().tempo, 45.0);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 2);
    lib->setBPM(45.0);
    EXPECT_EQ(a.calls, 2);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) lib->setBPM(bad);
    EXPECT_EQ(lib->context().tempo, 45.0);
    EXPECT_EQ(a.calls, 2);
    lib->setBPM(128.0);
    EXPECT_FLOAT_EQ(lib->context().samplesPerBeat, static_cast<float>(kRate * 60.0 / 128.0));
    list.erase(list.end() - 2, list.end());
}

TEST(EngineFacade, ObjectsAreSizedForTheRateTheSlotIsBuiltAt) {
    auto slot = TQMixloLib::create(24, 96000.0, createEffect);
    EXPECT_FLOAT_EQ(slot->context().sampleRate, 96000.0f);
    EXPECT_FLOAT_EQ(slot->context().samplesPerBeat, 48000.0f);
    // The comb's longest delay (below 15 Hz) fits the comb built at this rate.
    TQDirectFilter comb(&slot->context());
    comb.setFilter(3, 15.0f, 1.0f);
    EXPECT_GT(comb.combDelay(), 3000.0f);
    std::vector<float> left(8192, 0.5f), right(8192, -0.5f);
    comb.processStereo(left.data(), right.data(), 8192);
    EXPECT_TRUE(std::isfinite(left.back()));
}

TEST(EngineFacade, NonFiniteKnobIsIgnored) {
    auto slot = test::makeRecordingSlot();
    slot->setKnob(0.25f);
    slot->setKnob(std::numeric_limits<float>::quiet_NaN());
    slot->setKnob(std::numeric_limits<float>::infinity());
    EXPECT_EQ(slot->presetValues().knob, 0.25f);
    EXPECT_FLOAT_EQ(slot->engine().knobCurve(0), 0.25f);
}

TEST(EngineFacade, OnlyTheSliceArrangerTakesOptionFour) {
    auto slot = test::makeRecordingSlot(24);
    test::recordingLog().modeCalls.clear();
    slot->setOption(4, 1);
    EXPECT_TRUE(test::recordingLog().modeCalls.empty());
    auto arranger = test::makeRecordingSlot(17);
    test::recordingLog().modeCalls.clear();
    arranger->setOption(4, 1);
    arranger->setOption(3, 1);
    EXPECT_EQ(test::recordingLog().modeCalls, (std::vector<std::pair<int, std::uint32_t>>{{4, 1}}));
}

TEST(EngineFacade, SlotStartsWithTheDefaultsOfItsEffect) {
    auto engine = TQMixloLib::create(24, kRate, createEffect);
    const auto& s = engine->presetValues().settings;
    // The facade's knob amounts replace the effect's own after set-up.
    EXPECT_FLOAT_EQ(s[5], 0.0f);
    EXPECT_FLOAT_EQ(s[6], 0.99f);
    EXPECT_FLOAT_EQ(s[7], 0.1f);
    EXPECT_FLOAT_EQ(s[10], 0.9f);
    EXPECT_FLOAT_EQ(s[4], 1.0f);
    EXPECT_EQ(engine->engine().mixLaw(), 1);
    // Default modes: Link, then Highpass.
    EXPECT_EQ(engine->engine().effect().getParameterMode(2), 1u);
    EXPECT_EQ(engine->engine().effect().getParameterMode(0), 0u);
    // The two LFOs follow the tempo.
    EXPECT_EQ(engine->tempoListeners().size(), 2u);
    EXPECT_EQ(engine->state(), TQMixloLib::Idle);
}

}  // namespace
}  // namespace mixlo
