// SPDX-License-Identifier: GPL-3.0-or-later
// Engine-backed effects in a deck's effect slots: through the container and
// through the model's key paths on the whole rendered engine.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Model/Song.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/HighPassPreset.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

class PlayingDeck : public RealTimeProcessingDelegate, public Object {
public:
    std::atomic<std::int64_t> offset{0};
    std::int64_t frameOffsetInCurrentBar() override { return offset.load(); }
    std::int64_t framesUntilNextBeat() override { return 0; }
    bool isPlaying() override { return true; }
};

constexpr double kBeat = kSessionSampleRate / 2.0;  // frames of a beat at 120 BPM

// White noise through the bass wobble: the level of its output rises and
// falls once per cycle of its tempo-synced LFO. Returns the strongest period
// of the level, in frames.
double wobblePeriod(float knob) {
    auto unit = make<TQWobbelbass>();
    EXPECT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    auto deck = make<PlayingDeck>();
    unit->setDelegate(deck.get());
    unit->setBpmValue(120.0f);
    unit->setParameterValue(knob);
    unit->setEnabled(true);
    const std::size_t frames = static_cast<std::size_t>(kSessionSampleRate * 12);
    std::vector<float> left(frames), right(frames);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < frames; ++i) left[i] = right[i] = noise(random);
    for (std::size_t at = 0; at < frames; at += 128) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(128, frames - at));
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers[0] = {1, n * 4, left.data() + at};
        list.buffers[1] = {1, n * 4, right.data() + at};
        RenderThread::Scope render;
        unit->processBuffer(&list, n, nullptr, nullptr, nullptr);
    }
    const std::size_t hop = 441;
    std::vector<double> level;
    for (std::size_t at = 0; at + hop <= frames; at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + hop; ++i) sum += static_cast<double>(left[i]) * left[i];
        level.push_back(sum);
    }
    double mean = 0;
    for (double v : level) mean += v / static_cast<double>(level.size());
    double bestPeriod = 0, bestPower = -1;
    for (double period = 20; period <= 400; period += 0.25) {
        std::complex<double> sum = 0;
        for (std::size_t i = 0; i < level.size(); ++i)
            sum += (level[i] - mean) * std::polar(1.0, -2 * M_PI * static_cast<double>(i) / period);
        if (std::norm(sum) > bestPower) bestPower = std::norm(sum), bestPeriod = period;
    }
    return bestPeriod * hop;
}

TEST(EngineUnits, WobbelbassFollowsItsSyncedLfo) {
    registerEffectsEngineClasses();
    // Two beats at rest; the knob's step past a third of its travel doubles the speed.
    EXPECT_NEAR(wobblePeriod(0.0f), 2 * kBeat, 0.01 * 2 * kBeat);
    EXPECT_NEAR(wobblePeriod(0.5f), kBeat, 0.01 * kBeat);
}

TEST(EngineUnits, RenderingAPresetUnitNeitherAllocatesNorLocksNorFrees) {
    registerEffectsEngineClasses();
    for (const char* name : {"TQHighPassFilter", "TQLowPassFilter", "TQWobbelPass", "TQWobbelbass"}) {
        Ref<Object> object = ClassRegistry::shared().classNamed(name)->create();
        Ref<QOAbstractFX> unit(static_cast<QOAbstractFX*>(object.get()));
        LogCapture log;
        ASSERT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        EXPECT_TRUE(log.lines.empty()) << name << ": " << log.lines.front();  // its preset loaded
        auto deck = make<PlayingDeck>();
        unit->setDelegate(deck.get());
        std::vector<float> left(512), right(512);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        RenderThread::resetCounters();
        int block = 0;
        for (float bpm : {120.0f, 45.0f, 180.0f}) {
            unit->setBpmValue(bpm);
            for (int i = 0; i < 300; ++i, ++block) {
                if (block % 100 == 0) unit->setEnabled(block % 200 == 0);
                unit->setParameterValue(static_cast<float>(i % 50) / 49.0f);
                const auto n = static_cast<std::uint32_t>(64 + (block * 37) % 449);
                for (std::uint32_t f = 0; f < n; ++f) left[f] = right[f] = noise(random);
                AudioBufferList list;
                list.numberBuffers = 2;
                list.buffers[0] = {1, n * 4, left.data()};
                list.buffers[1] = {1, n * 4, right.data()};
                RenderThread::Scope render;
                unit->processBuffer(&list, n, nullptr, nullptr, nullptr);
            }
        }
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{}) << name;
    }
}

TEST(EngineUnits, SwappingUnderRenderNeitherAllocatesNorLocksNorFrees) {
    registerEffectsClasses();
    registerEffectsEngineClasses();
    LogCapture log;  // the types without an engine effect yet fail to build
    auto deck = make<PlayingDeck>();
    auto container = make<QOFXContainer>();
    container->setDelegate(deck);
    container->setBpmValue(120.0f);
    RenderThread::resetCounters();

    std::atomic<bool> done{false};
    std::atomic<std::int64_t> rendered{0};
    std::atomic<bool> finite{true};
    std::thread render([&] {
        std::vector<float> left(128), right(128);
        AudioBufferList list;
        list.numberBuffers = 2;
        RenderThread::Scope scope;
        double phase = 0.0;
        while (!done.load()) {
            for (std::size_t i = 0; i < 128; ++i, phase += 0.031)
                left[i] = right[i] = 0.5f * static_cast<float>(std::sin(phase));
            list.buffers[0] = {1, 512, left.data()};
            list.buffers[1] = {1, 512, right.data()};
            container->processBuffer(&list, 128, nullptr, nullptr, nullptr);
            for (float v : left)
                if (!std::isfinite(v)) finite = false;
            rendered.fetch_add(1);
        }
    });
    // Every engine class the catalogue offers, the unbuildable ones included.
    std::vector<std::string> types{"TQLowPassFilter"};
    for (const TQPresetClass& preset : tqPresetClasses()) types.emplace_back(preset.classInfo().name());
    std::mt19937 random(17);
    for (int change = 0; change < 200; ++change) {
        QOFXContainer::SlotValues values;
        values.enabled = change % 3 != 0;
        values.parameterValue = static_cast<float>(random() % 100) / 100.0f;
        values.wetDryValue = static_cast<float>(random() % 100) / 100.0f;
        deck->offset = static_cast<std::int64_t>(random() % 88200);
        container->setFxType(QOFXContainer::kFx1, Value(types[random() % types.size()]), &values);
        container->setBpmValue(100.0f + static_cast<float>(random() % 60));
        // Let the render thread take the unit and play it for a few blocks.
        const std::int64_t until = rendered.load() + 4;
        while (rendered.load() < until) std::this_thread::yield();
    }
    done = true;
    render.join();
    container->drainRetired();
    EXPECT_TRUE(finite);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
}

// The whole engine, driven by the model: a constant level on a 120 BPM deck
// with beats every 0.5 s from the song's start.
class EngineUnitsOnADeck : public RenderedEngine {
protected:
    static void SetUpTestSuite() {
        registerEffectsClasses();
        registerEffectsEngineClasses();
    }
    void TearDown() override {
        model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
        model.setValueForKeyPath(Value(), "turntable1.fx1.type");
        RenderedEngine::TearDown();
    }

    RealTimeProcessingDelegate& deckDelegate() {
        auto* container = static_cast<QOFXContainer*>(controller->turntable1()->fxContainer().get());
        return *dynamic_cast<RealTimeProcessingDelegate*>(container->delegate().get());
    }

    struct Start {
        std::int64_t fromFirstSound;  // frames from the first sound on the output
        std::int64_t fromDeckStart;   // frames from the song's start as the deck counts it
    };
    // Plays a fresh copy of the level file, enables the effect `enableAt`
    // seconds into the song and finds the frame where the output first
    // leaves the level it had before.
    Start startFrame(double enableAt, int attempt) {
        const std::string path = (home.dir() / ("level" + std::to_string(attempt) + ".wav")).string();
        writeFile(path, 8.0, [](std::int64_t, float* frame) { frame[0] = frame[1] = 0.5f; });
        model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
        model.setValueForKeyPath(Value(), "turntable1.fx1.type");
        model.setValueForKeyPath(Value(false), "turntable1.isPlaying");
        model.mixer()->setMasterCrossfade(0.0f);
        load(1, path);
        beatsEveryHalfSecond(1);
        Ref<Turntable> deck = model.turntableNumber(1);
        deck->song()->setManualBpm(120.0f);

        const std::filesystem::path resources = home.dir() / "resources";
        EXPECT_TRUE(writeHighPassPreset(resources));
        ::setenv("MIXLO_RESOURCES", resources.c_str(), 1);
        model.setValueForKeyPath(Value("TQHighPassFilter"), "turntable1.fx1.type");
        ::unsetenv("MIXLO_RESOURCES");
        model.setValueForKeyPath(Value(1.0f), "turntable1.fx1.wetDryValue");

        out.clear();
        model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
        bool enabled = false;
        std::int64_t songStart = -1;
        std::int64_t deckStart = 0;
        run(2.5, [&](double) {
            if (out.empty()) return;
            if (songStart < 0) {
                for (std::size_t i = 0; i < out[0].size() && songStart < 0; ++i)
                    if (out[0][i] != 0.0f) songStart = static_cast<std::int64_t>(i);
            }
            if (!enabled && songStart >= 0 &&
                static_cast<double>(static_cast<std::int64_t>(out[0].size()) - songStart) / kSessionSampleRate >=
                    enableAt) {
                // Where the deck itself is: the song's first frame on the output, as it counts.
                deckStart = static_cast<std::int64_t>(out[0].size()) - deckDelegate().frameOffsetInCurrentBar();
                model.setValueForKeyPath(Value(true), "turntable1.fx1.enabled");
                enabled = true;
            }
        });
        EXPECT_TRUE(enabled);
        const std::vector<float>& l = out[0];
        const float level = l[static_cast<std::size_t>(songStart) + 4410];
        EXPECT_GT(level, 0.1f);
        for (std::size_t i = static_cast<std::size_t>(songStart) + 4410; i < l.size(); ++i)
            if (std::abs(l[i] - level) > 1e-6f) {
                // It departs for good: the next frame is further off still.
                EXPECT_GT(std::abs(l[i + 1] - level), 1e-6f);
                return {static_cast<std::int64_t>(i) - songStart, static_cast<std::int64_t>(i) - deckStart};
            }
        ADD_FAILURE() << "the effect never started";
        return {-1, -1};
    }
};

TEST_F(EngineUnitsOnADeck, StartsOnTheNextBeatOfTheDecksGrid) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> within(0.02, 0.45);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Start start = startFrame(1.0 + within(random), attempt);
        // The beat at 1.5 s of the song, within one slice of the sound; to the
        // frame by the deck's own count, whatever the point of enabling.
        EXPECT_NEAR(static_cast<double>(start.fromFirstSound), 3 * kBeat, 128.0) << attempt;
        EXPECT_EQ(start.fromDeckStart, static_cast<std::int64_t>(3 * kBeat)) << attempt;
    }
}

}  // namespace
}  // namespace mixlo::test
