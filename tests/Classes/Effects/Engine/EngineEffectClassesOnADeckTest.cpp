// SPDX-License-Identifier: GPL-3.0-or-later
// The preset classes of the engine effects on a playing deck, set and switched
// through the model's key paths with the presets the build writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Effects/Engine/TQAbstractFX.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Effects/QOFXContainer.h"
#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQMixloLib.h"
#include "platform/runtime/StringTable.h"
#include "tests/effects/HighBand.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/Spectrum.h"

namespace mixlo::test {
namespace {

class EngineEffectClassesOnADeck : public RenderedEngine {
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

    // What the deck plays: a music-like fixture on a 120 BPM grid (a bass
    // line, a chord, hats of noise), a steady 220 Hz sine with noise, or a
    // pure 110 Hz sine, both at −12 dBFS.
    enum class Fixture { Music, ToneWithNoise, LowSine };
    std::string fixture(const std::string& name, Fixture kind) {
        const std::string path = (home.dir() / (name + ".wav")).string();
        if (kind == Fixture::LowSine) {
            writeFile(path, 20.0, [](std::int64_t i, float* frame) {
                frame[0] = frame[1] =
                    static_cast<float>(0.25 * std::sin(2 * M_PI * 110.0 * static_cast<double>(i) / kRate));
            });
            return path;
        }
        if (kind == Fixture::ToneWithNoise) {
            writeFile(path, 14.0, [](std::int64_t i, float* frame) {
                const auto n = static_cast<std::uint32_t>(i * 2654435761u);
                const double x = 0.2 * std::sin(2 * M_PI * 220.0 * static_cast<double>(i) / kRate) +
                                 0.05 * (static_cast<double>(n >> 8) / 8388608.0 - 1.0);
                frame[0] = frame[1] = static_cast<float>(x);
            });
            return path;
        }
        writeFile(path, 8.0, [](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kRate;
            const double beat = std::fmod(t, 0.5);
            double x = 0.2 * std::sin(2 * M_PI * (t < 4 ? 55.0 : 73.4) * t) * std::exp(-4 * beat);
            for (double hz : {220.0, 277.2, 329.6}) x += 0.05 * std::sin(2 * M_PI * hz * t);
            const auto n = static_cast<std::uint32_t>(i * 2654435761u);
            x += 0.05 * (static_cast<double>(n >> 8) / 8388608.0 - 1.0) * std::exp(-30 * std::fmod(t, 0.25));
            frame[0] = frame[1] = static_cast<float>(x);
        });
        return path;
    }

    // Plays a fresh copy of a fixture from its start on a fresh engine; with
    // a type, switches it on and off by turns at `switches` (seconds; on at
    // 1 s, off at 3 s unless given). The left output from the first sound.
    std::vector<float> play(const char* type, double seconds = 5.0, std::vector<double> switches = {1.0, 3.0},
                            Fixture kind = Fixture::Music) {
        RenderedEngine::TearDown();
        RenderedEngine::SetUp();
        const std::string path = fixture(type ? type : "dry", kind);
        model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
        model.setValueForKeyPath(Value(), "turntable1.fx1.type");
        model.setValueForKeyPath(Value(false), "turntable1.isPlaying");
        model.mixer()->setMasterCrossfade(0.0f);
        load(1, path);
        // The long low sine keeps its grid to its end.
        setGridAt120Bpm(*model.turntableNumber(1)->song(), kind == Fixture::LowSine ? 40 : 16);
        if (type) {
            model.setValueForKeyPath(Value(type), "turntable1.fx1.type");
            model.setValueForKeyPath(Value(1.0f), "turntable1.fx1.wetDryValue");
        }
        out.clear();
        model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
        std::size_t next = 0;
        starts.clear();
        ends.clear();
        bool running = false;
        run(seconds, [&](double t) {
            // The slot's engine reports, between slices, whether its effect runs.
            if (slotRunning() != running) {
                running = !running;
                (running ? starts : ends).push_back(static_cast<std::int64_t>(out[0].size()));
            }
            if (!type || next == switches.size() || t < switches[next]) return;
            model.setValueForKeyPath(Value(next % 2 == 0), "turntable1.fx1.enabled");
            ++next;
        });
        // From the song's first sound on.
        std::size_t start = 0;
        while (start < out[0].size() && std::fabs(out[0][start]) < 1e-3f) ++start;
        firstSound = start;
        for (std::int64_t& frame : starts) frame -= static_cast<std::int64_t>(start);
        for (std::int64_t& frame : ends) frame -= static_cast<std::int64_t>(start);
        return std::vector<float>(out[0].begin() + static_cast<long>(start), out[0].end());
    }
    bool slotRunning() {
        auto* container = static_cast<QOFXContainer*>(controller->turntable1()->fxContainer().get());
        auto* unit = dynamic_cast<TQAbstractFX*>(container->fx(QOFXContainer::kFx1).get());
        const auto* engine = unit ? dynamic_cast<const TQMixloLib*>(unit->engine()) : nullptr;
        return engine && engine->engine().running > 0.0f;
    }
    // The output frame of the song's first sound in the last `play`.
    std::size_t firstSound = 0;
    // In the last `play`, the frames (from the song's first sound) that end
    // the slices in which the slot's engine began and stopped running its effect.
    std::vector<std::int64_t> starts, ends;
};

// Energy in each octave band 31.5 Hz … 16 kHz of samples[first, first + 32768).
std::vector<double> octaveBands(const std::vector<float>& samples, std::size_t first) {
    PowerSpectrum spectrum(32768);
    const std::vector<double>& power = spectrum.of(samples.data() + first);
    const double binHz = kSessionSampleRate / static_cast<double>(spectrum.size());
    std::vector<double> bands;
    for (double centre = 31.25; centre < 20000.0; centre *= 2) {
        double energy = 0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            const double f = static_cast<double>(k) * binHz;
            if (f >= centre / std::sqrt(2.0) && f < centre * std::sqrt(2.0)) energy += power[k];
        }
        bands.push_back(energy);
    }
    return bands;
}

constexpr const char* kClasses[] = {"TQFilterMachine",  "TQHinkNHonk",       "TQSylvester",  "TQToleranz",
                                    "TQAutoFreeze",     "TQDynaDrive",       "TQGressor",    "TQPowercontrol",
                                    "TQPowercontrolX1", "TQTestFX",          "TQTestFX2",    "TQAddverb",
                                    "TQReverb",         "TQReverbTurnItOff", "TQJaiJaiJaJa", "TQVowelLfo"};

TEST_F(EngineEffectClassesOnADeck, EachClassBuildsSoundsAndLetsGo) {
    const std::vector<float> dry = play(nullptr);
    const auto second = static_cast<std::size_t>(kRate);
    const std::vector<double> dryBands = octaveBands(dry, 2 * second);
    for (const char* type : {"TQFilterMachine", "TQHinkNHonk", "TQSylvester", "TQToleranz", "TQAutoFreeze",
                             "TQDynaDrive", "TQGressor", "TQPowercontrol", "TQPowercontrolX1", "TQTestFX", "TQTestFX2",
                             "TQAddverb", "TQReverb", "TQReverbTurnItOff", "TQJaiJaiJaJa", "TQVowelLfo"}) {
        SCOPED_TRACE(type);
        LogCapture log;
        const std::vector<float> wet = play(type);
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("could not initialize"), std::string::npos) << line;
            EXPECT_EQ(line.find("Error loading effect preset"), std::string::npos) << line;
            EXPECT_EQ(line.find("Failed to initialize FX"), std::string::npos) << line;
        }
        ASSERT_GT(std::min(wet.size(), dry.size()), 4 * second + second / 2);
        auto drySample = [&](std::size_t i) { return dry[i]; };
        // Before the switch-on the deck plays untouched.
        for (std::size_t i = 0; i < second / 2; ++i) ASSERT_NEAR(wet[i], drySample(i), 1e-6) << i;
        // While on, the effect clearly changes the sound: some octave band
        // (where the dry signal has energy) moves by 3 dB or more.
        const std::vector<double> wetBands = octaveBands(wet, 2 * second);
        double largest = 0;
        const double loudest = *std::max_element(dryBands.begin(), dryBands.end());
        for (std::size_t b = 0; b < dryBands.size(); ++b)
            if (dryBands[b] > loudest * 1e-6)
                largest = std::max(largest, std::fabs(10 * std::log10(wetBands[b] / dryBands[b])));
        EXPECT_GE(largest, 3.0);
        // Once the engine reports its effect stopped, soon after the switch-off
        // at 3 s, the deck plays untouched again.
        ASSERT_EQ(ends.size(), 1u) << "never reported stopped";
        EXPECT_GE(ends[0], static_cast<std::int64_t>(2 * second));
        EXPECT_LT(ends[0], static_cast<std::int64_t>(3 * second + second / 10));
        for (auto i = static_cast<std::size_t>(ends[0]); i < std::min(wet.size(), dry.size()); ++i)
            ASSERT_NEAR(wet[i], drySample(i), 1e-6) << i;
    }
}

// The start grid of a class's preset (its default preset without one), in
// beats: 0 for at once.
double startGridBeats(const char* type) {
    const auto& classes = tqPresetClasses();
    const auto row = std::find_if(classes.begin(), classes.end(),
                                  [&](const TQPresetClass& c) { return c.classInfo().name() == type; });
    EXPECT_NE(row, classes.end()) << type;
    auto slot = TQMixloLib::create(engineIdForType(row->type), kSessionSampleRate, createEffect);
    if (row->preset) {
        EXPECT_EQ(slot->loadPreset(resourcesFolder() + "/Effect Presets/" + row->preset + ".tqx"), kPresetLoaded);
    }
    constexpr double kBeats[6] = {0, 0.25, 0.5, 1.0, 2.0, 4.0};
    const int grid = slot->engine().startQuantise;
    return grid >= 1 && grid <= 5 ? kBeats[grid] : 0.0;
}

// Switched on off the beat, each class first changes the deck's sound within
// a 128-frame slice of its preset's next grid point on the song's beat grid,
// or of the switch's own slice when it starts at once. The wet path of a
// reverb comes out late by its first echo, so each class is also switched at
// a second moment: its first change moves as its grid point does.
TEST_F(EngineEffectClassesOnADeck, EachClassStartsOnItsGridPoint) {
    const std::vector<float> dry = play(nullptr, 3.0);
    auto firstChange = [&](const std::vector<float>& wet) {
        std::size_t i = 0;
        while (i < std::min(wet.size(), dry.size()) && std::fabs(wet[i] - dry[i]) <= 1e-6f) ++i;
        return static_cast<double>(i);
    };
    for (const char* type : kClasses) {
        SCOPED_TRACE(type);
        const double grid = startGridBeats(type) * kRate * 60.0 / 120.0;
        double first[2], expected[2];
        for (int k = 0; k < 2; ++k) {
            const double at = k == 0 ? 1.1 : 1.3;
            first[k] = firstChange(play(type, 3.0, {at}));
            // The switch reaches the engine before the first slice at or after `at`.
            const double switched = std::ceil(at * kRate / kSlice) * kSlice - static_cast<double>(firstSound);
            expected[k] = grid == 0 ? switched : std::ceil(switched / grid) * grid;
        }
        if (grid != 0) {
            EXPECT_NEAR(first[0], expected[0], kSlice - 1);
        }
        EXPECT_GE(first[0], expected[0] - kSlice);
        // A fade that starts on a quiet frame may stay under 1e-6 for a frame or two.
        EXPECT_NEAR(first[1] - first[0], expected[1] - expected[0], 4.0);
    }
}

// A steady tone with noise through the deck's effect slot, switched on and off
// at 20 seeded moments: near each switch the output's sharpest bend (largest
// second difference) is no sharper than a quarter above the sharpest of the
// steady stretches, on and off, of the same render.
TEST_F(EngineEffectClassesOnADeck, NoClassClicksWhenSwitched) {
    std::mt19937 random(7);
    std::vector<double> switches{0.5};
    while (switches.size() < 20) switches.push_back(switches.back() + 0.25 + 0.6 * (random() % 1000) / 1000.0);
    const double seconds = switches.back() + 1.0;
    const std::vector<float> dry = play(nullptr, seconds, {}, Fixture::ToneWithNoise);
    for (const char* type : kClasses) {
        SCOPED_TRACE(type);
        const std::vector<float> out = play(type, seconds, switches, Fixture::ToneWithNoise);
        const std::size_t frames = std::min(out.size(), dry.size());
        // Where the effect really starts and ends: a start may wait for its
        // grid point, and a tail rings on after the switch-off.
        std::vector<std::size_t> edges;
        for (double s : switches) edges.push_back(static_cast<std::size_t>(s * kRate));
        bool changed = false;
        for (std::size_t i = 0; i < frames; ++i) {
            const bool now = std::fabs(out[i] - dry[i]) > 1e-6f;
            if (now != changed) edges.push_back(i);
            changed = now;
        }
        std::vector<bool> near(frames, false);
        for (std::size_t e : edges)
            for (std::size_t i = e > 2000 + kSlice ? e - 2000 - kSlice : 0; i < std::min(frames, e + 2000 + kSlice);
                 ++i)
                near[i] = true;
        double nearSwitch = 0, steady = 0;
        for (std::size_t i = 1; i + 1 < frames; ++i) {
            const double bend = std::fabs(static_cast<double>(out[i + 1]) - 2.0 * out[i] + out[i - 1]);
            (near[i] ? nearSwitch : steady) = std::max(near[i] ? nearSwitch : steady, bend);
        }
        EXPECT_LE(nearSwitch, 1.25 * steady);
    }
}

// Every engine preset class on a deck playing a 110 Hz sine at −12 dBFS,
// switched on and off five times at seeded moments: the energy above 10 kHz
// in the 10 ms around the slice where its effect starts, and around the one
// where its fade-out ends, stays within 3 dB of the larger of −70 dBFS and the
// loudest such window over a bar of the effect running steadily. (A hard cut
// of the sine measures about −46 dBFS there.) A case a class, so the classes
// run side by side.
class EngineEffectClassOnADeck : public EngineEffectClassesOnADeck,
                                 public ::testing::WithParamInterface<TQPresetClass> {};

std::vector<TQPresetClass> classesWithAnEngine() {
    std::vector<TQPresetClass> out;
    for (const TQPresetClass& preset : tqPresetClasses())
        if (TQMixloLib::create(engineIdForType(preset.type), kSessionSampleRate, createEffect)) out.push_back(preset);
    return out;
}

TEST_P(EngineEffectClassOnADeck, DoesNotClickUpTopWhenSwitchedOnALowTone) {
    std::mt19937 random(13);
    // The first switch-on lasts for a steady bar; every later one outlasts a
    // start that waits for the next bar.
    std::vector<double> switches{1.0, 4.5};
    for (int k = 0; k < 4; ++k) {
        const double on = switches.back() + 0.6 + 0.5 * static_cast<double>(random() % 100) / 100.0;
        switches.insert(switches.end(), {on, on + 2.6});
    }
    const double seconds = switches.back() + 0.8;
    const std::string type = GetParam().classInfo().name();
    const std::vector<float> out = play(type.c_str(), seconds, switches, Fixture::LowSine);
    ASSERT_EQ(starts.size(), 5u);
    ASSERT_EQ(ends.size(), 5u);
    const std::vector<double> high = HighPass().run(out);
    auto around = [&](std::int64_t sliceEnd) {
        return windowDb(high, static_cast<std::size_t>(sliceEnd) - kSlice / 2);
    };
    double steady = -70;
    const auto steadyFrom = static_cast<std::size_t>(starts[0]) + static_cast<std::size_t>(kRate / 4);
    for (std::size_t c = steadyFrom; c < steadyFrom + static_cast<std::size_t>(2 * kRate); c += 110)
        steady = std::max(steady, windowDb(high, c));
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_LE(around(starts[k]), steady + 3.0) << "on " << k;
        EXPECT_LE(around(ends[k]), steady + 3.0) << "off " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, EngineEffectClassOnADeck, ::testing::ValuesIn(classesWithAnEngine()),
                         [](const ::testing::TestParamInfo<TQPresetClass>& info) {
                             return std::string(info.param.classInfo().name());
                         });

}  // namespace
}  // namespace mixlo::test
