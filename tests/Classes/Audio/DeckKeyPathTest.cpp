// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/EngineTestRig.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

using DeckKeyPaths = test::RenderedEngine;

// A deck driven only through the model's key paths, heard on the main output.
TEST_F(DeckKeyPaths, TempoPitchAndKeyLockReachTheDeck) {
    const std::string path = (home.dir() / "tone.wav").string();
    test::writeSineFile(path, {}, 1000.0, 4.0, 0.5f);
    struct Case {
        const char* name;
        float tempo;
        float pitchSemitones;
        bool keyLock;
        double heard;  // Hz
        double tolerance;
    };
    const Case cases[] = {
        {"own tempo", 1.0f, 0.0f, false, 1000.0, 0.5},
        {"tempo 1.08", 1.08f, 0.0f, false, 1080.0, 0.5},
        {"pitch +2 semitones", 1.0f, 2.0f, false, 1000.0 * std::pow(2.0, 2.0 / 12.0), 1.0},
        {"key lock at 1.25", 1.25f, 0.0f, true, 1000.0, 2.0},
    };
    model.mixer()->setMasterCrossfade(0.0f);
    model.setValueForKeyPath(Value(1.5f), "turntable1.effects.tempo.maxValue");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(1, path);
        model.setValueForKeyPath(Value(c.tempo), "turntable1.effects.tempo.currentValue");
        model.setValueForKeyPath(Value(c.pitchSemitones != 0.0f), "turntable1.effects.pitch.isEnabled");
        model.setValueForKeyPath(Value(c.pitchSemitones), "turntable1.effects.pitch.currentValue");
        model.setValueForKeyPath(Value(c.keyLock), "turntable1.preservesPitch");
        model.setValueForKeyPath(Value(true), "turntable1.isPlaying");
        out.clear();
        run(1.5);
        std::vector<float> settled(out[0].begin() + 22050, out[0].end());
        EXPECT_NEAR(test::zeroCrossingFrequency(settled), c.heard, c.tolerance);
        model.setValueForKeyPath(Value(false), "turntable1.isPlaying");
        model.setValueForKeyPath(Value(false), "turntable1.preservesPitch");
        model.setValueForKeyPath(Value(1.0f), "turntable1.effects.tempo.currentValue");
        model.setValueForKeyPath(Value(0.0f), "turntable1.effects.pitch.currentValue");
        run(0.1);
    }
}

}  // namespace
}  // namespace mixlo
