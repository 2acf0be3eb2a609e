// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {

// The deck's play position: where it was put, moved on by the manual clock while it plays.
class FakeAudioTime : public TurntableAudioTimeDelegate {
public:
    float currentAbsoluteTimeForTurntable(Turntable& t) override { return t.startPosition() + offset; }
    float offset = 0.0f;
};

// The shared DJ model with a 60 s song on both decks, stopped, faders open,
// crossfader in the middle; the application's action model without timers.
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each case starts on a whole second, as it did alone: its steps add
        // up to the times its timers are due only from a round start, and an
        // earlier case leaves the clock at some fraction. The clock never goes
        // back: the shared model keeps the times of the last events.
        if (auto* clock = dynamic_cast<ManualClock*>(&RunLoop::main().clock()))
            clock->set(std::floor(clock->now()) + 1.0);
        for (const char* key : {"MXTurntableStartDelay", "MXTurntableStopDelayEnabled", "MXAlignCuePointsToOnsets",
                                "MidiSpeedScaleRelative", "MXInvertSpeedSliderScale", "MXTempoSliderRange"})
            UserDefaults::standard().removeObject(key);
        MXModel& m = dj();
        m.mixer()->setMasterCrossfade(0.5f);
        m.mixer()->setMasterVolume(1.0f);
        m.setMasterSyncTurntable(nullptr);
        for (int n = 1; n <= 2; ++n) {
            Ref<Turntable> d = m.turntableNumber(n);
            d->setAudioTimeDelegate(&times[n - 1]);
            d->setIsPlaying(false);
            d->setDeckSlip(false);
            d->setSlipMode(false);
            d->setSyncMode(false);
            d->setSlicerLoopMode(false);
            d->setLooping(false);
            d->setReverse(false);
            loadSong(*d);
            m.mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
            for (const char* e : {"tempo", "pitch", "lowEQ", "midEQ", "highEQ", "gain", "pan", "filter"})
                d->effect(e)->reset();
        }
    }
    void TearDown() override {
        QOMidiModel& app = QOMidiModel::applicationMidiModel();
        app.application()->invalidateAllKeyDownTimers();
        app.mixer()->invalidateAllKeyDownTimers();
        app.musicLibrary()->setLibraryButtonScroll(0, 1);  // any scrolling ends
        for (int n = 1; n <= 2; ++n) {
            app.turntableNumber(n)->invalidateAllKeyDownTimers();
            dj().turntableNumber(n)->setAudioTimeDelegate(nullptr);
        }
    }
    static MXModel& dj() { return MXModel::sharedMXModel(); }
    static Turntable& deck(int n) { return *dj().turntableNumber(n); }
    static QOMidiModel& app() { return QOMidiModel::applicationMidiModel(); }
    static void write(std::string_view keyPath, double v) { app().setValueForKeyPath(Value(v), keyPath); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    static void loadSong(Turntable& d) {
        d.unload();
        d.song()->setDuration(60.0f);
        d.song()->setLoadingSuccess(true);
    }
    static bool anyLine(const LogCapture& log, std::string_view needle) {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    }

    FakeAudioTime times[2];
};

}  // namespace mixlo::test
