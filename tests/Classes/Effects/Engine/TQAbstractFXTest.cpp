// SPDX-License-Identifier: GPL-3.0-or-later
// The unit over an engine slot, against a fake slot that records its calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "effects/TQMixloEffectInterface.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Effects/Engine/FakeEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class Deck : public RealTimeProcessingDelegate {
public:
    std::int64_t offset = 0;
    bool playing = true;
    std::int64_t frameOffsetInCurrentBar() override { return offset; }
    std::int64_t framesUntilNextBeat() override { return 0; }
    bool isPlaying() override { return playing; }
};

// Points the resources folder at a folder of the test's own while alive.
class Resources {
public:
    Resources() : dir_(std::filesystem::path(TempFolder::forProgram().path()) / "resources") {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Effect Presets");
        if (const char* previous = std::getenv("MIXLO_RESOURCES")) previous_ = previous;
        ::setenv("MIXLO_RESOURCES", dir_.c_str(), 1);
    }
    ~Resources() {
        if (previous_.empty())
            ::unsetenv("MIXLO_RESOURCES");
        else
            ::setenv("MIXLO_RESOURCES", previous_.c_str(), 1);
    }
    std::filesystem::path preset(const std::string& name) const { return dir_ / "Effect Presets" / (name + ".tqx"); }

private:
    std::filesystem::path dir_;
    std::string previous_;
};

class TQAbstractFXTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerEffectsEngineClasses(); }

    template <class Unit = TQAbstractFX>
    Ref<FakeEngineUnit<Unit>> makeUnit(std::int32_t type = 0) {
        Ref<FakeEngineUnit<Unit>> unit(new FakeEngineUnit<Unit>(calls));
        if constexpr (std::is_same_v<Unit, TQAbstractFX>)
            EXPECT_TRUE(unit->initWithFXType(type, std::nullopt, kMaxFramesPerSlice));
        else
            EXPECT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        unit->setDelegate(&deck);
        return unit;
    }
    // One block of a constant input; returns the output's left channel.
    std::vector<float> block(QOAbstractFX& unit, std::uint32_t frames, float input = 0.5f) {
        std::vector<float> left(frames, input), right(frames, input);
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
        {
            RenderThread::Scope render;
            EXPECT_EQ(unit.processBuffer(&list, frames, nullptr, nullptr, nullptr), 0);
        }
        ++calls.block;
        return left;
    }

    EngineCalls calls;
    Deck deck;
};

TEST_F(TQAbstractFXTest, BarArithmetic) {
    EXPECT_EQ(TQAbstractFX::barLengthInFrames(120.0f), 88200);
    EXPECT_EQ(TQAbstractFX::barLengthInFrames(0.0f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TQAbstractFX::barLengthInFrames(1e12f), 0);
}

TEST_F(TQAbstractFXTest, HandsTheEngineTempoKnobAndBeatPositionInOrder) {
    auto unit = makeUnit();
    // Construction sets the engine's tempo to 60 and loads nothing without a preset.
    EXPECT_EQ(calls.tempos, std::vector<double>{60.0});
    EXPECT_TRUE(calls.presets.empty());
    EXPECT_TRUE(calls.options.empty());

    unit->setBpmValue(120.0f);
    unit->setParameterValue(0.3f);
    deck.offset = 22050;
    unit->setEnabled(true);
    block(*unit, 128);
    EXPECT_EQ(calls.switches, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_EQ(calls.tempos, (std::vector<double>{60.0, 120.0}));
    EXPECT_EQ(calls.knobs, std::vector<float>{0.3f});
    block(*unit, 128);
    ASSERT_EQ(calls.beatPositions.size(), 2u);
    EXPECT_DOUBLE_EQ(calls.beatPositions[0], 1.0);
    EXPECT_NEAR(calls.beatPositions[1], (22050.0 + 128.0) / 88200.0 * 4.0, 1e-6);
    // Unchanged tempo and knob are not sent again.
    EXPECT_EQ(calls.tempos.size(), 2u);
    EXPECT_EQ(calls.knobs.size(), 1u);
    // The position wraps at the bar.
    deck.offset = 88200 - 64;
    unit->setEnabled(false);
    block(*unit, 128);
    unit->setEnabled(true);
    block(*unit, 128);
    block(*unit, 128);
    EXPECT_NEAR(calls.beatPositions.back(), 64.0 / 88200.0 * 4.0, 1e-6);
}

TEST_F(TQAbstractFXTest, TempoZeroFromTheStartKeepsTheEnginesSixty) {
    auto unit = makeUnit();
    deck.offset = 22050;
    unit->setEnabled(true);
    block(*unit, 128);
    EXPECT_EQ(calls.tempos, std::vector<double>{60.0});
    EXPECT_NEAR(calls.beatPositions[0], 22050.0 / 2147483647.0 * 4.0, 1e-9);
    // A later change to 0 is handed on.
    unit->setBpmValue(120.0f);
    block(*unit, 128);
    unit->setBpmValue(0.0f);
    block(*unit, 128);
    EXPECT_EQ(calls.tempos, (std::vector<double>{60.0, 120.0, 0.0}));
}

TEST_F(TQAbstractFXTest, MixesAtConstantPowerAndRampsInAndOut) {
    auto unit = makeUnit();
    unit->setBpmValue(120.0f);
    unit->setWetDryValue(0.5f);
    calls.output = 0.25f;  // the effect's output; the input is 0.5
    const float g = std::sqrt(0.5f);
    unit->setEnabled(true);
    // The switch-on block ramps the effect in over its first 128 frames and holds the gains after them.
    std::vector<float> on = block(*unit, 256);
    EXPECT_FLOAT_EQ(on[0], 0.5f);
    EXPECT_NEAR(on[64], 0.25f * g * 64 / 127 + 0.5f * (1 - (1 - g) * 64 / 127), 1e-6);
    for (std::size_t i = 127; i < 256; ++i) ASSERT_NEAR(on[i], g * 0.75f, 1e-6) << i;
    for (float v : block(*unit, 256)) ASSERT_NEAR(v, g * 0.75f, 1e-6);

    // Off: the tail goes on at the same gains while the engine reports output ...
    unit->setEnabled(false);
    for (float v : block(*unit, 256)) ASSERT_NEAR(v, g * 0.75f, 1e-6);
    // ... and the first block without output ramps the effect out and the dry signal back.
    calls.reportsOutput = false;
    std::vector<float> last = block(*unit, 256);
    EXPECT_NEAR(last[0], g * 0.75f, 1e-6);
    for (std::size_t i = 127; i < 256; ++i) ASSERT_FLOAT_EQ(last[i], 0.5f) << i;
    // Then the buffer is left alone and the engine is not asked.
    const std::size_t asked = calls.beatPositions.size();
    for (float v : block(*unit, 128, 0.1f)) ASSERT_EQ(v, 0.1f);
    EXPECT_EQ(calls.beatPositions.size(), asked);
}

TEST_F(TQAbstractFXTest, LoopersPauseWhileTheDeckStands) {
    for (std::int32_t type = 0; type < 24; ++type) {
        const bool looper = type == 7 || type == 8 || type == 12 || type == 17;
        EngineCalls other;
        Ref<FakeEngineUnit<>> unit(new FakeEngineUnit<>(other));
        ASSERT_TRUE(unit->initWithFXType(type, std::nullopt, kMaxFramesPerSlice));
        EXPECT_EQ(unit->requiresPreProcess(), looper) << type;
        EXPECT_EQ(unit->needsPreProcess(), looper) << type;
        EXPECT_EQ(unit->ignoresInput(), looper) << type;
    }
    auto unit = makeUnit(7);
    unit->setBpmValue(120.0f);
    deck.playing = false;
    deck.offset = 1000;
    unit->setEnabled(true);
    block(*unit, 128);  // on and off again in the enabling block
    block(*unit, 128);
    EXPECT_EQ(calls.switches, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
    deck.offset = 5000;  // the deck moved meanwhile; the sampled offset stays
    deck.playing = true;
    block(*unit, 128);
    EXPECT_EQ(calls.switches, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
    EXPECT_NEAR(calls.beatPositions.back(), 1000.0 / 88200.0 * 4.0, 1e-6);
}

TEST_F(TQAbstractFXTest, LowPassKnobCoversPartOfTheRangeThroughTempoChanges) {
    auto unit = makeUnit<TQLowPassFilter>();
    ASSERT_EQ(calls.presets.size(), 1u);
    EXPECT_EQ(std::filesystem::path(calls.presets[0]).filename(), "LowPassX1.tqx");
    unit->setParameterValue(1.0f);
    unit->setEnabled(true);
    block(*unit, 128);
    EXPECT_EQ(calls.knobs.back(), 0.86f);
    // Every tempo change re-sends the knob; it must not shrink each time.
    for (float bpm : {120.0f, 121.0f, 122.0f, 123.0f}) unit->setBpmValue(bpm);
    block(*unit, 128);
    EXPECT_EQ(calls.knobs.back(), 0.86f);
    EXPECT_EQ(unit->parameterValue(), 1.0f);
}

TEST_F(TQAbstractFXTest, RecaptureClassesSetTheSliceArrangersOption) {
    LogCapture log;  // no preset of the slice arranger is made yet
    makeUnit<TQBassGunRecapture>();
    EXPECT_EQ(calls.options, (std::vector<std::pair<int, int>>{{4, 1}}));
    calls.options.clear();
    makeUnit<TQBassGun>();
    EXPECT_TRUE(calls.options.empty());
}

TEST_F(TQAbstractFXTest, PresetClassesCarryTheirDefaults) {
    ASSERT_EQ(tqPresetClasses().size(), 68u);
    int recapturing = 0;
    for (const TQPresetClass& preset : tqPresetClasses()) {
        const ClassInfo* info = ClassRegistry::shared().classNamed(preset.classInfo().name());
        ASSERT_TRUE(info) << preset.classInfo().name();
        EXPECT_EQ((*info->classOperation("defaultParameterValue"))().floatValue(), preset.defaultParameterValue);
        EXPECT_EQ((*info->classOperation("defaultWetDryValue"))().floatValue(), preset.defaultWetDryValue);
        recapturing += (*info->classOperation("recaptureEnabled"))().boolValue();
    }
    EXPECT_EQ(recapturing, 10);
    const ClassInfo* scratch = ClassRegistry::shared().classNamed("TQScratch");
    EXPECT_EQ((*scratch->classOperation("defaultWetDryValue"))().floatValue(), 0.8f);
    const ClassInfo* looper = ClassRegistry::shared().classNamed("TQLooperDefault");
    EXPECT_EQ((*looper->classOperation("defaultParameterValue"))().floatValue(), 0.25f);
}

TEST_F(TQAbstractFXTest, FailuresAndTheirMessages) {
    LogCapture log;
    for (std::int32_t type : {24, -1}) {
        auto unit = make<TQAbstractFX>();
        EXPECT_FALSE(unit->initWithFXType(type, std::nullopt, kMaxFramesPerSlice));
    }
    // A preset class whose engine effect is not built (while there is one).
    std::vector<std::string> expected{"TQAbstractFX invalid FX type: 24", "TQAbstractFX invalid FX type: -1"};
    for (const TQPresetClass& preset : tqPresetClasses()) {
        if (createEffectEngine(preset.type, kSessionSampleRate)) continue;
        const std::string name = preset.classInfo().name();
        Ref<Object> object = ClassRegistry::shared().create(name);
        auto* unit = dynamic_cast<TQAbstractFX*>(object.get());
        ASSERT_TRUE(unit) << name;
        EXPECT_FALSE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        expected.push_back(name + " could not initialize");
        break;
    }
    // A block size below 1024 is replaced.
    auto small = make<TQAbstractFX>();
    EXPECT_TRUE(small->initWithFXType(0, std::nullopt, 512));
    expected.emplace_back("Warning! maxNumFrames too small: 512");
    EXPECT_EQ(log.lines, expected);
    // It renders 4096-frame blocks.
    small->setEnabled(true);
    block(*small, 4096);
}

TEST_F(TQAbstractFXTest, MissingOrDamagedPresetLeavesAWorkingUnit) {
    Resources resources;
    {
        std::ofstream damaged(resources.preset("HighPassX1"), std::ios::binary);
        damaged << "not a preset at all, but long enough to hold a header";
    }
    LogCapture log;
    auto missing = make<TQWobbelPass>();
    ASSERT_TRUE(missing->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    auto damaged = make<TQHighPassFilter>();
    ASSERT_TRUE(damaged->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], missing->description() + ": preset 'WobbelPass' not found");
    EXPECT_EQ(log.lines[1], "Error loading effect preset: 2");
    for (QOAbstractFX* unit : {static_cast<QOAbstractFX*>(missing.get()), static_cast<QOAbstractFX*>(damaged.get())}) {
        unit->setBpmValue(120.0f);
        unit->setEnabled(true);
        for (int i = 0; i < 100; ++i)
            for (float v : block(*unit, 128)) ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace mixlo::test
