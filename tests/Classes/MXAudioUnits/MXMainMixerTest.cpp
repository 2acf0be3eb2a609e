// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "platform/audio/units/MatrixMixerUnit.h"

namespace mixlo {
namespace {

// A main mixer after setInitialVolumes, read back through what its unit received.
struct MainMixer {
    MainMixer() { mixer->setInitialVolumes(); }

    std::vector<float> levels() const {
        std::vector<float> levels(55);
        std::uint32_t size = 55 * sizeof(float);
        unit->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), &size);
        return levels;
    }
    // Crosspoints of a bus: left to outputs 0-3, then right to outputs 0-3.
    std::array<float, 8> row(std::uint32_t bus) const {
        auto l = levels();
        std::array<float, 8> r;
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            for (std::uint32_t o = 0; o < 4; ++o) r[ch * 4 + o] = l[(2 * bus + ch) * 5 + o];
        return r;
    }
    float inputVolume(std::uint32_t bus, std::uint32_t ch) const { return levels()[(2 * bus + ch) * 5 + 4]; }
    std::array<float, 4> outputVolumes() const {
        auto l = levels();
        return {l[50], l[51], l[52], l[53]};
    }
    float softwareVolume() const { return unit->parameter(MatrixMixerUnit::kVolume, AudioUnitScope::Output, 0); }

    Ref<MatrixMixerUnit> unit = make<MatrixMixerUnit>();
    Ref<MXMainMixer> mixer = MXMainMixer::initWithAudioUnit(unit);
};

// A deck row with main gain m on the main pair and c on the cue pair.
std::array<float, 8> deckRow(float m, float c) { return {m, 0, c, 0, 0, m, 0, c}; }

void expectRow(const std::array<float, 8>& actual, const std::array<float, 8>& expected, const char* what) {
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-4) << what << ": channel " << k / 4 << " to output " << k % 4;
}

TEST(MXMainMixer, InitialVolumes) {
    MainMixer m;
    auto l = m.levels();
    EXPECT_EQ(l[54], 1.0f);  // overall
    EXPECT_EQ(m.outputVolumes(), (std::array<float, 4>{1, 1, 0, 0}));
    for (std::uint32_t bus = 0; bus < 5; ++bus) {
        EXPECT_EQ(m.inputVolume(bus, 0), 1.0f) << bus;
        EXPECT_EQ(m.inputVolume(bus, 1), 1.0f) << bus;
    }
    // Linear curve at the middle, mix 0: nothing in the headphones.
    expectRow(m.row(0), deckRow(0.5f, 0), "deck 1");
    expectRow(m.row(1), deckRow(0.5f, 0), "deck 2");
    expectRow(m.row(2), {1, 0, 0, 0, 0, 1, 0, 0}, "sampler");
    expectRow(m.row(4), {1, 0, 0, 0, 0, 1, 0, 0}, "record player without pre-cueing");
    EXPECT_EQ(m.mixer->masterCrossfade(), 0.5f);
    EXPECT_EQ(m.mixer->turntableCrossfadeAssignment(1), 2);
}

TEST(MXMainMixer, WorkedExampleMatrix) {
    MainMixer m;
    m.mixer->setMasterCrossfadeStyle(3);
    m.mixer->setMasterCrossfade(0.25f);
    m.mixer->setTurntable2InputVolume(0.8f);
    m.mixer->setIsPrecueing2(true);
    m.mixer->setPreCueMix(0.25f);
    expectRow(m.row(0), deckRow(0.9239f, 0.1155f), "deck 1");
    expectRow(m.row(1), deckRow(0.1959f, 1.0f), "deck 2");
}

TEST(MXMainMixer, DeckRows) {
    struct Case {
        const char* what;
        std::function<void(MXMainMixer&)> set;
        std::array<float, 8> deck1, deck2;
    };
    const Case cases[] = {
        {"linear middle, mix 0.5", [](MXMainMixer& m) { m.setPreCueMix(0.5f); }, deckRow(0.5f, 0.5f),
         deckRow(0.5f, 0.5f)},
        {"deck off the crossfader ignores it",
         [](MXMainMixer& m) {
             m.setTurntable1CrossfadeAssignment(0);
             m.setMasterCrossfade(1.0f);
         },
         deckRow(1, 0), deckRow(1, 0)},
        {"cube-law fader",
         [](MXMainMixer& m) {
             m.setMasterCrossfade(0.0f);
             m.setTurntable1InputVolume(0.5f);
         },
         deckRow(0.125f, 0), deckRow(0, 0)},
        {"mix 0: only the pre-cued deck in the headphones",
         [](MXMainMixer& m) {
             m.setIsPrecueing1(true);
             m.setPreCueMix(0.0f);
         },
         deckRow(0.5f, 1), deckRow(0.5f, 0)},
        {"mix 1: the headphones carry the master",
         [](MXMainMixer& m) {
             m.setIsPrecueing1(true);
             m.setPreCueMix(1.0f);
         },
         deckRow(0.5f, 0.5f), deckRow(0.5f, 0.5f)},
        {"mix 0.5: pre-cued deck full, the other at its main gain",
         [](MXMainMixer& m) {
             m.setIsPrecueing1(true);
             m.setPreCueMix(0.5f);
             m.setMasterCrossfade(0.75f);
         },
         deckRow(0.25f, 1), deckRow(0.75f, 0.75f)},
        {"pre-cued deck with its fader down",
         [](MXMainMixer& m) {
             m.setIsPrecueing2(true);
             m.setTurntable2InputVolume(0.0f);
             m.setPreCueMix(0.75f);
         },
         deckRow(0.5f, 0.5f), deckRow(0, 0.125f)},
        {"split output: main mono left, cue mono right",
         [](MXMainMixer& m) {
             m.setIsPrecueing2(true);
             m.setSplitOutputMode(true);
         },
         {0.25f, 0, 0, 0, 0.25f, 0, 0, 0},
         {0.25f, 0.5f, 0, 0, 0.25f, 0.5f, 0, 0}},
        {"split cue: cue mono on output 2, master mono on 3",
         [](MXMainMixer& m) {
             m.setIsPrecueing2(true);
             m.setPreCueMix(0.5f);
             m.setSplitCueMode(true);
         },
         {0.5f, 0, 0, 0.25f, 0, 0.5f, 0, 0.25f},
         {0.5f, 0, 0.5f, 0.25f, 0, 0.5f, 0.5f, 0.25f}},
        {"external mixing after internal: linear faders, no cue routing",
         [](MXMainMixer& m) {
             m.setIsPrecueing1(true);
             m.setPreCueMix(0.5f);
             m.setTurntable2InputVolume(0.5f);
             m.setMode(1);
         },
         {1, 0, 0, 0, 0, 1, 0, 0},
         {0, 0, 0.5f, 0, 0, 0, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        MainMixer m;
        c.set(*m.mixer);
        expectRow(m.row(0), c.deck1, c.what);
        expectRow(m.row(1), c.deck2, c.what);
    }
}

TEST(MXMainMixer, SamplerAndRecordPlayerRows) {
    struct Case {
        const char* what;
        std::function<void(MXMainMixer&)> set;
        std::array<float, 8> sampler1, sampler2, recordPlayer;
    };
    const Case cases[] = {
        {"headphones, mix 0.25",
         [](MXMainMixer& m) {
             m.setPreCueingPossible(true);
             m.setPreCueMix(0.25f);
         },
         {1, 0, 0.125f, 0, 0, 1, 0, 0.125f},
         {1, 0, 0.125f, 0, 0, 1, 0, 0.125f},
         {0, 0, 1, 0, 0, 0, 0, 1}},
        {"split output, mix 0.5",
         [](MXMainMixer& m) {
             m.setPreCueingPossible(true);
             m.setPreCueMix(0.5f);
             m.setSplitOutputMode(true);
         },
         {0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0},
         {0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0},
         {0, 0.5f, 0, 0, 0, 0.5f, 0, 0}},
        {"split cue, mix 0.5",
         [](MXMainMixer& m) {
             m.setPreCueingPossible(true);
             m.setPreCueMix(0.5f);
             m.setSplitCueMode(true);
         },
         {1, 0, 0, 0.5f, 0, 1, 0, 0.5f},
         {1, 0, 0, 0.5f, 0, 1, 0, 0.5f},
         {0, 0, 0.5f, 0, 0, 0, 0.5f, 0}},
        {"external mixing",
         [](MXMainMixer& m) {
             m.setPreCueingPossible(true);
             m.setMode(1);
         },
         {1, 0, 0, 0, 0, 1, 0, 0},
         {0, 0, 1, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MainMixer m;
        c.set(*m.mixer);
        expectRow(m.row(2), c.sampler1, c.what);
        expectRow(m.row(3), c.sampler2, c.what);
        expectRow(m.row(4), c.recordPlayer, c.what);
    }
}

TEST(MXMainMixer, GainAndPanSetTheDeckInputVolumes) {
    struct Case {
        float gain, pan, left, right;
    };
    const Case cases[] = {
        {6.0f, 0.0f, 1.9953f, 1.9953f},
        {6.0f, 1.0f, 0.0f, 1.9953f},
        {0.0f, -0.5f, 1.0f, 0.5f},
        {-6.0f, 0.25f, 0.3758f, 0.5012f},
    };
    for (const auto& c : cases) {
        MainMixer m;
        m.mixer->setTurntable2Gain(c.gain);
        m.mixer->setTurntable2Pan(c.pan);
        EXPECT_NEAR(m.inputVolume(1, 0), c.left, 1e-4) << c.gain << " dB, pan " << c.pan;
        EXPECT_NEAR(m.inputVolume(1, 1), c.right, 1e-4) << c.gain << " dB, pan " << c.pan;
        EXPECT_EQ(m.inputVolume(0, 0), 1.0f);
    }
}

TEST(MXMainMixer, OutputVolumesAndTheSoftwareMainLevel) {
    MainMixer m;
    m.mixer->setPreCueVolume(0.5f);
    m.mixer->setMainOutVolume(0.8f);
    EXPECT_EQ(m.outputVolumes(), (std::array<float, 4>{0.512f, 0.512f, 0.125f, 0.125f}));
    EXPECT_EQ(m.softwareVolume(), 1.0f);

    // Two-channel route: the matrix keeps the main pair at 1.0 and the fader
    // moves the unit's output volume instead.
    m.mixer->setUseSystemVolume(true);
    EXPECT_EQ(m.outputVolumes(), (std::array<float, 4>{1, 1, 0.125f, 0.125f}));
    EXPECT_FLOAT_EQ(m.softwareVolume(), 0.512f);
    m.mixer->setMainOutVolume(0.5f);
    EXPECT_EQ(m.outputVolumes()[0], 1.0f);
    EXPECT_FLOAT_EQ(m.softwareVolume(), 0.125f);

    m.mixer->setSplitOutputMode(true);
    EXPECT_EQ(m.outputVolumes(), (std::array<float, 4>{1, 0.125f, 0.125f, 0.125f}));

    m.mixer->setUseSystemVolume(false);
    EXPECT_EQ(m.softwareVolume(), 1.0f);
    EXPECT_EQ(m.outputVolumes()[0], 0.125f);

    m.mixer->setMode(1);
    EXPECT_EQ(m.outputVolumes(), (std::array<float, 4>{0.125f, 0.125f, 0.125f, 0.125f}));
}

TEST(MXMainMixer, ReplacementUnitGetsTheSettingsAtTheNextUpdate) {
    MainMixer m;
    m.mixer->setUseSystemVolume(true);
    m.mixer->setMainOutVolume(0.5f);
    m.mixer->setMasterCrossfade(0.0f);
    auto fresh = make<MatrixMixerUnit>();
    m.mixer->setAudioUnit(fresh);
    EXPECT_FLOAT_EQ(fresh->parameter(MatrixMixerUnit::kVolume, AudioUnitScope::Output, 0), 0.125f);
    m.mixer->setPreCueMix(0.0f);
    std::vector<float> levels(55);
    std::uint32_t size = 55 * 4;
    fresh->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), &size);
    EXPECT_EQ(levels, m.levels());
    EXPECT_EQ(levels[0], 1.0f);   // deck 1 at the left end
    EXPECT_EQ(levels[54], 1.0f);  // overall volume carried over
}

TEST(MXMainMixer, SettingsByKeyAsTheModelBindsThem) {
    MainMixer m;
    m.mixer->setValueForKey(Value(3), "masterCrossfadeStyle");
    m.mixer->setValueForKey(Value(0.25f), "masterCrossfade");
    m.mixer->setValueForKey(Value(0.8f), "turntable2InputVolume");
    m.mixer->setValueForKey(Value(true), "isPrecueing2");
    m.mixer->setValueForKey(Value(0.25f), "preCueMix");
    m.mixer->setValueForKey(Value(6.0f), "turntable1Gain");
    m.mixer->setValueForKey(Value(1.0f), "turntable1Pan");
    m.mixer->setValueForKey(Value(0), "turntable1CrossfadeAssignment");
    expectRow(m.row(0), deckRow(1.0f, 0.125f), "deck 1 off the crossfader");
    expectRow(m.row(1), deckRow(0.1959f, 1.0f), "deck 2");
    EXPECT_EQ(m.inputVolume(0, 0), 0.0f);
    EXPECT_TRUE(m.mixer->valueForKey("isPrecueing2").boolValue());
}

}  // namespace
}  // namespace mixlo
