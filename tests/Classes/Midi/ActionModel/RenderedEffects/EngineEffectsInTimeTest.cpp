// SPDX-License-Identifier: GPL-3.0-or-later
// The engine effects of the catalogue on a deck whose grid says 120 BPM,
// played at 120 BPM and at 128 BPM by the deck's speed, driven only by the
// action model's keys: each starts on the grid point its preset asks for,
// runs with the lengths of the deck's tempo, and is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/Engine/TQAbstractFX.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Song.h"
#include "effects/EffectFactory.h"
#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/ShippedPresetTable.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo {
namespace {

constexpr double kFileBeat = kSessionSampleRate / 2.0;  // the file's beat: 120 BPM
constexpr double kPressAt = 1.1;                        // seconds of song before the switch-on, between beats

// A catalogue class of an engine effect of ours (the filter units of type 0
// have their own tests), with its shipped preset's row.
struct Candidate {
    std::string className;
    const test::Shipped* row;
    int grid;  // the preset's start grid
};

std::vector<Candidate> candidates(const Array& catalogue) {
    std::vector<Candidate> found;
    for (const TQPresetClass& preset : tqPresetClasses()) {
        const std::string name = preset.classInfo().name();
        if (!preset.preset || preset.type == 0 ||
            std::none_of(catalogue.begin(), catalogue.end(), [&](const Value& v) { return v.stringValue() == name; }))
            continue;
        for (const test::Shipped& row : test::kShipped) {
            if (row.name != std::string(preset.preset) || row.type != preset.type) continue;
            TQChunk chunk;
            PresetHeader header;
            PresetBody body;
            EXPECT_TRUE(chunk.loadFromFile(test::presetPath(row.name), kPresetMaxBytes)) << row.name;
            EXPECT_EQ(readPresetHeader(chunk, header), kPresetLoaded) << row.name;
            EXPECT_EQ(readPresetBody(chunk, engineIdForType(row.type), body), PresetBodyRead::Read) << row.name;
            found.push_back({name, &row, body.startQuantise});
        }
    }
    return found;
}

class EngineEffectsInTime : public test::RenderedEngine {
protected:
    static void SetUpTestSuite() { registerEffectsCatalogueClasses(); }
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setMasterCrossfade(0.0f);
        path = (home.dir() / "beats.wav").string();
        // Every beat a burst of its own pitch: a hard onset, then 60 % of the beat of tone.
        writeFile(path, 40.0, [](std::int64_t i, float* frame) {
            const auto beat = static_cast<std::int64_t>(static_cast<double>(i) / kFileBeat);
            const double t = (static_cast<double>(i) - static_cast<double>(beat) * kFileBeat) / kSessionSampleRate;
            const double hz = 220.0 * std::exp2(static_cast<double>((beat * 5) % 24) / 12.0);
            const float v = t < 0.3 ? static_cast<float>(0.25 * std::cos(2 * M_PI * hz * t)) : 0.0f;
            frame[0] = frame[1] = v;
        });
    }
    void TearDown() override {
        deck().fx1()->setEnabled(false);
        deck().fx1()->setType(Value());
        RenderedEngine::TearDown();
    }

    static void write(std::string_view keyPath, double v) {
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(v), keyPath);
    }
    Turntable& deck() { return *model.turntableNumber(1); }
    const TQMixloLib* slot() {
        auto* container = static_cast<QOFXContainer*>(controller->turntable1()->fxContainer().get());
        auto* unit = dynamic_cast<TQAbstractFX*>(container->fx(QOFXContainer::kFx1).get());
        return unit ? dynamic_cast<const TQMixloLib*>(unit->engine()) : nullptr;
    }

    // Steps the first slot with its select key until it holds `className`.
    bool select(const std::string& className) {
        for (int step = 0; step < 40 && deck().fx1()->typeName() != className; ++step)
            write("turntable1.fx1SelectNext", 127);
        return deck().fx1()->typeName() == className;
    }

    // Plays the file from its start with its 120 BPM grid at `bpm` by the
    // deck's speed, the first slot empty; `out` starts afresh. The output
    // frame where the song's first frame is heard.
    std::int64_t play(double bpm) {
        deck().setIsPlaying(false);
        // The last effect's tail would sound before the song.
        deck().fx1()->setEnabled(false);
        deck().fx1()->setType(Value());
        load(1, path);
        setGridAt120Bpm(*deck().song(), 80);
        // The engine's deck takes its speed from the model's changes only, and
        // the shared model may still hold the last test's.
        deck().effect("tempo")->setCurrentValue(1.0f);
        deck().effect("tempo")->setCurrentValue(static_cast<float>(bpm / 120.0));
        out.clear();
        deck().setIsPlaying(true);
        std::int64_t songStart = -1;
        run(0.25);
        for (std::size_t i = 0; i < out[0].size() && songStart < 0; ++i)
            if (out[0][i] != 0.0f) songStart = static_cast<std::int64_t>(i);
        return songStart;
    }

    std::string path;
};

// What one switch-on on the deck gave: the output frames of the key press
// and of the end of the slice in which the slot's effect began to run, and
// the lengths the effect ran with.
struct Heard {
    std::int64_t songStart = -1, press = -1, runningBy = -1;
    double samplesPerBeat = 0, loop = 0, echo = 0;
};

// A run of every type: at a tempo, either with the knob at 0 and fully wet
// (where the presets' lengths are stated), or with nothing but the one
// press of the on/off key, the slot's knob and mix left as a fresh deck has them.
struct Pass {
    double bpm;
    bool pressOnly;
};

class EngineEffectsInTimePass : public EngineEffectsInTime, public testing::WithParamInterface<Pass> {};

// The effects that pile sound on the input: a tone at the note of the
// tonalizer's combs, or in the band of a pitch delay's resonant filter, rings
// louder than it came in, and the transient looper adds its reverb to a hold.
bool piles(int type) { return type == 11 || type == 13 || type == 20; }

TEST_P(EngineEffectsInTimePass, EachEngineTypeStartsOnItsGridFollowsTheDecksTempoAndIsHeard) {
    const double bpm = GetParam().bpm;
    const std::vector<Candidate> all = candidates(deck().fx1()->typeList());
    ASSERT_GE(all.size(), 16u);
    {
        const double beat = kSessionSampleRate * 60.0 / bpm;
        const auto fourBars = static_cast<std::size_t>(16 * beat);
        // The dry run: the same song with the slot off.
        const std::int64_t drySongStart = play(bpm);
        ASSERT_GE(drySongStart, 0);
        run(kPressAt + 16 * beat / kSessionSampleRate + 2.5);
        // From the song's first frame on.
        const std::vector<float> dry(out[0].begin() + drySongStart, out[0].end());

        for (const Candidate& c : all) {
            SCOPED_TRACE(testing::Message() << c.className << " at " << bpm);
            Heard h;
            h.songStart = play(bpm);
            ASSERT_GE(h.songStart, 0);
            ASSERT_TRUE(select(c.className));
            if (!GetParam().pressOnly) {
                write("turntable1.fx1ParameterValue", 0);
                write("turntable1.fx1WetDryValue", 127);
            }
            run(kPressAt - now() + static_cast<double>(h.songStart) / kSessionSampleRate);
            h.press = static_cast<std::int64_t>(out[0].size());
            write("turntable1.fx1Enabled", 127);
            run(static_cast<double>(dry.size() + h.songStart) / kSessionSampleRate - now() - 0.1, [&](double) {
                const TQMixloLib* engine = slot();
                if (h.runningBy < 0 && engine && engine->engine().running > 0.0f)
                    h.runningBy = static_cast<std::int64_t>(out[0].size());
            });
            const TQMixloLib* engine = slot();
            ASSERT_TRUE(engine);
            h.samplesPerBeat = engine->context().samplesPerBeat;
            h.loop = test::loopFrames(engine->engine().effect());
            h.echo = test::echoFrames(engine->engine().effect());
            write("turntable1.fx1Enabled", 127);

            // On the grid point its preset asks for, within the slice that ran it.
            const double step = std::array{0.0, 0.25, 0.5, 1.0, 2.0, 4.0}.at(static_cast<std::size_t>(c.grid)) * beat;
            const double sincePress = static_cast<double>(h.press - h.songStart);
            const double gridPoint = step > 0 ? static_cast<double>(h.songStart) + std::ceil(sincePress / step) * step
                                              : static_cast<double>(h.press);
            ASSERT_GE(h.runningBy, 0) << "never started";
            EXPECT_GT(gridPoint, static_cast<double>(h.runningBy) - test::RenderedEngine::kSlice - 1.0);
            EXPECT_LE(gridPoint, static_cast<double>(h.runningBy));

            // The lengths of the deck's tempo.
            EXPECT_NEAR(h.samplesPerBeat, beat, 0.01);
            if (c.row->loopBeats > 0 && !GetParam().pressOnly) {
                EXPECT_NEAR(h.loop, c.row->loopBeats * beat, 1.0);
            }
            if (c.row->echoBeats > 0 && !GetParam().pressOnly) {
                EXPECT_NEAR(h.echo, c.row->echoBeats * beat, 1.0);
            }

            // Heard over four bars from the start, and never twice as loud as the song.
            const auto from = static_cast<std::size_t>(h.runningBy - h.songStart);
            ASSERT_LE(from + fourBars + static_cast<std::size_t>(h.songStart), out[0].size());
            double residual = 0, level = 0;
            float loudest = 0, dryPeak = 0;
            for (std::size_t i = from; i < from + fourBars; ++i) {
                const double y = out[0][i + static_cast<std::size_t>(h.songStart)];
                residual += (y - dry[i]) * (y - dry[i]);
                level += static_cast<double>(dry[i]) * dry[i];
                loudest = std::max(loudest, static_cast<float>(std::fabs(y)));
                dryPeak = std::max(dryPeak, std::fabs(dry[i]));
            }
            EXPECT_GE(std::sqrt(residual / level), 0.1);
            EXPECT_LT(loudest, (piles(c.row->type) ? 4 : 2) * dryPeak);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tempos, EngineEffectsInTimePass,
                         testing::Values(Pass{120.0, false}, Pass{128.0, false}, Pass{128.0, true}),
                         [](const testing::TestParamInfo<Pass>& info) {
                             return std::to_string(static_cast<int>(info.param.bpm)) +
                                    (info.param.pressOnly ? "OnePress" : "KnobAtZero");
                         });

}  // namespace
}  // namespace mixlo
