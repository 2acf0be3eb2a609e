// SPDX-License-Identifier: GPL-3.0-or-later
// Kills, momentary effects, the echo transition, the backspin and censor,
// heard on the offline-rendered engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Song.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/Observation.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

constexpr double kRampStep = 1.0 / 8388608.0;  // 2^-23 per file frame
const std::int64_t kBeatFrames = framesFromSeconds(0.5);

class RenderedEffectActions : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setMasterCrossfade(0.0f);  // deck 1 at full level
        RenderThread::resetCounters();
    }
    void TearDown() override {
        for (int n = 1; n <= 2; ++n) app().turntableNumber(n)->invalidateAllKeyDownTimers();
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        Turntable& d = deck();
        d.setIsPlaying(false);
        for (const Ref<FX>& fx : {d.fx1(), d.instantFX()}) {
            fx->setEnabled(false);
            fx->setType(Value());
        }
        d.effect("lowEQ")->reset();
        d.effect("filter")->reset();
        RenderedEngine::TearDown();
    }

    static QOMidiModel& app() { return QOMidiModel::applicationMidiModel(); }
    static void write(std::string_view keyPath, double v) { app().setValueForKeyPath(Value(v), keyPath); }
    Turntable& deck() { return *model.turntableNumber(1); }

    // 20 s of a click on every beat at 120 BPM (left; beat k's click is
    // (k + 1) / 256 high) over a ramp of 2^-23 per frame (right), with its
    // grid, playing on deck 1 from the first frame.
    void playClicks() {
        const std::string path = (home.dir() / "clicks.wav").string();
        writeFile(path, 20.0, [](std::int64_t i, float* frame) {
            frame[0] = i % kBeatFrames == 0 ? static_cast<float>(i / kBeatFrames + 1) / 256.0f : 0.0f;
            frame[1] = static_cast<float>(static_cast<double>(i) * kRampStep);
        });
        load(1, path);
        Array beats;
        for (int k = 0; k < 40; ++k) beats.push_back(Value(0.5f * static_cast<float>(k)));
        Song& song = *deck().song();
        song.setBeats(Value(beats));
        song.setTimeSignatureIndex(4);
        song.setFirstDownBeatIndex(0);
        song.setBpm(120.0f);
        deck().setIsPlaying(true);
    }
    // Renders until `seconds` of output exist.
    void runUntil(double seconds) { run(seconds - now()); }
    static std::size_t frame(double seconds) { return static_cast<std::size_t>(framesFromSeconds(seconds)); }

    // The ramp channel's gain and the output frame where file frame 0 was
    // heard, from straight play over the first half second.
    void measurePath() {
        const std::size_t a = frame(0.1), b = frame(0.4);
        gain = (static_cast<double>(out[1][b]) - out[1][a]) / (static_cast<double>(b - a) * kRampStep);
        start = static_cast<double>(a) - heard(a);
    }
    double heard(std::size_t i) const { return static_cast<double>(out[1][i]) / (gain * kRampStep); }
    // The heard position's change per output frame over [from, to).
    double slope(double from, double to) const {
        return (heard(frame(to)) - heard(frame(from))) / static_cast<double>(frame(to) - frame(from));
    }
    // The left channel's local peaks above `floor` in [from, to), one per cluster of frames.
    std::vector<std::size_t> peaks(std::size_t from, std::size_t to, float floor) const {
        std::vector<std::size_t> found;
        for (std::size_t i = from; i < to && i < out[0].size(); ++i) {
            if (std::fabs(out[0][i]) < floor) continue;
            if (!found.empty() && i - found.back() < 8) {
                if (std::fabs(out[0][i]) > std::fabs(out[0][found.back()])) found.back() = i;
                continue;
            }
            found.push_back(i);
        }
        return found;
    }
    // The output time at which deck 1 stopped, once it has.
    void watchStop() {
        stopWatch = deck().observe("isPlaying", ObservingNew, [this](const Change& c) {
            if (!c.newValue.boolValue() && stoppedAt < 0.0) stoppedAt = now();
        });
    }

    double gain = 1.0, start = 0.0;
    double stoppedAt = -1.0;
    Ref<Observation> stopWatch;
};

TEST_F(RenderedEffectActions, LowKillLatchesOnAShortPressAndIsMomentaryWhenHeld) {
    const std::string path = (home.dir() / "tone.wav").string();
    auto scene = [&] {
        test::writeSineFile(path, {}, 60.0, 8.0, 0.25f);
        load(1, path);
        deck().setIsPlaying(true);
        runUntil(0.6);
    };
    const auto reference = runWithoutTheCall(scene);
    scene();
    auto levelDb = [this](double from, double to) {
        std::vector<float> part(out[0].begin() + static_cast<std::ptrdiff_t>(frame(from)),
                                out[0].begin() + static_cast<std::ptrdiff_t>(frame(to)));
        return test::decibels(test::toneAmplitude(part, 60.0));
    };
    const double open = levelDb(0.1, 0.6);
    const std::size_t pressed = out[0].size();
    write("turntable1.lowEQKill", 127);
    runUntil(0.9);
    expectChangedInTheNextSlice(reference, pressed);
    write("turntable1.lowEQKill", 0);  // short: latched
    runUntil(1.6);
    EXPECT_NEAR(open - levelDb(0.7, 1.6), 24.72, 0.2);
    write("turntable1.lowEQKill", 127);  // a second short press restores
    write("turntable1.lowEQKill", 0);
    runUntil(2.4);
    EXPECT_NEAR(levelDb(1.9, 2.4), open, 0.2);
    write("turntable1.lowEQKill", 127);
    runUntil(3.6);
    EXPECT_NEAR(open - levelDb(2.7, 3.6), 24.72, 0.2);
    write("turntable1.lowEQKill", 0);  // held for over a second: momentary
    runUntil(4.4);
    EXPECT_NEAR(levelDb(3.9, 4.4), open, 0.2);
}

TEST_F(RenderedEffectActions, HeldGateCyclesEverySixteenthBarLockedToTheBar) {
    const std::string path = (home.dir() / "level.wav").string();
    writeFile(path, 8.0, [](std::int64_t, float* frame) { frame[0] = frame[1] = 0.25f; });
    load(1, path);
    Array beats;
    for (int i = 0; i < 16; ++i) beats.push_back(Value(0.5 * i));
    deck().song()->setBeats(Value(beats));
    deck().song()->setFirstDownBeatIndex(0);
    deck().song()->setTimeSignatureIndex(4);
    deck().song()->setBpm(120.0f);
    deck().setIsPlaying(true);
    runUntil(0.3);
    const std::size_t press = out[0].size();
    write("turntable1.fxBounceGate", 127);
    runUntil(2.3);
    const std::vector<float>& l = out[0];
    std::size_t songStart = 0;
    while (songStart < l.size() && l[songStart] == 0.0f) ++songStart;
    const float level = *std::max_element(l.begin(), l.end());
    std::vector<std::size_t> openings, closings;
    for (std::size_t i = press; i < l.size(); ++i) {
        if (l[i - 1] < 0.5f * level && l[i] >= 0.5f * level) openings.push_back(i);
        if (l[i - 1] >= 0.5f * level && l[i] < 0.5f * level) closings.push_back(i);
    }
    ASSERT_GE(openings.size(), 8u);
    ASSERT_FALSE(closings.empty());
    EXPECT_LT(closings.front() - press, 5513u + 128u);  // gating from the first cycle
    for (std::size_t k = 1; k < openings.size(); ++k)
        EXPECT_NEAR(static_cast<double>(openings[k] - openings[k - 1]), 5512.5, 1.0) << k;
    for (std::size_t at : openings) {
        const double fromLine = std::fmod(static_cast<double>(at - songStart), 5512.5);
        EXPECT_LE(std::min(fromLine, 5512.5 - fromLine), 128.0 + 20.0) << at;
    }
    write("turntable1.fxBounceGate", 0);
}

TEST_F(RenderedEffectActions, BounceEchoRingsForOneBeatAfterTheRelease) {
    playClicks();
    runUntil(1.1);
    write("turntable1.fxBounceEcho", 127);
    runUntil(2.2);
    const std::size_t release = out[0].size();
    write("turntable1.fxBounceEcho", 0);
    runUntil(3.5);
    std::size_t first = 0;
    while (out[0][first] == 0.0f) ++first;
    // Echoes are everything on the left channel off the clicks' own frames.
    auto echoes = [&](std::size_t from, std::size_t to) {
        std::vector<std::size_t> found;
        for (std::size_t p : peaks(from, to, 1e-5f))
            if ((p - first) % static_cast<std::size_t>(kBeatFrames) > 2) found.push_back(p);
        return found;
    };
    const std::size_t end = release + static_cast<std::size_t>(kBeatFrames);
    EXPECT_FALSE(echoes(end - 6000, end - kSlice).empty());  // still ringing in the last quarter beat
    EXPECT_TRUE(echoes(end + kSlice + 64, out[0].size()).empty());
}

TEST_F(RenderedEffectActions, EchoTransitionStopsOnTheNextBeatAndTheTailEndsFourBeatsLater) {
    playClicks();
    watchStop();
    runUntil(2.2);
    write("turntable1.echoTransitionEffect", 127);
    write("turntable1.echoTransitionEffect", 0);
    runUntil(5.5);
    ASSERT_GE(stoppedAt, 0.0);
    EXPECT_NEAR(stoppedAt, 2.5, 2.0 * kSlice / kRate);
    const std::size_t stop = frame(stoppedAt);
    // The tail: echoes every half beat, fading.
    std::vector<std::size_t> tail = peaks(stop + kSlice, stop + frame(2.0) - kSlice, 1e-6f);
    ASSERT_GE(tail.size(), 6u);
    for (std::size_t k = 1; k < tail.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(tail[k] - tail[k - 1]), 11025.0, 2.0) << k;
        EXPECT_LT(std::fabs(out[0][tail[k]]), std::fabs(out[0][tail[k - 1]])) << k;
    }
    // Four beats after the stop, silence.
    const std::size_t quiet = stop + frame(2.0) + 2 * kSlice;
    for (const auto& channel : out)
        EXPECT_EQ(*std::max_element(channel.begin() + static_cast<std::ptrdiff_t>(quiet), channel.end(),
                                    [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
                  0.0f);
}

TEST_F(RenderedEffectActions, BackspinRunsBackwardsSlowingAndStopsAtItsEnd) {
    playClicks();
    watchStop();
    runUntil(2.0);
    measurePath();
    write("turntable1.backspinTransitionEffect", 127);
    write("turntable1.backspinTransitionEffect", 0);
    runUntil(3.5);
    ASSERT_GE(stoppedAt, 0.0);
    EXPECT_NEAR(stoppedAt, 3.0, kSlice / kRate);
    double previous = -4.0;
    for (double t = 2.0; t < 2.9; t += 0.1) {
        const double s = slope(t + 0.01, t + 0.09);
        EXPECT_LT(s, 0.0) << t;
        EXPECT_GT(s, previous) << t;
        EXPECT_NEAR(s, -3.0 * (1.0 - (t + 0.05 - 2.0)), 0.1) << t;
        previous = s;
    }
    const std::size_t quiet = frame(stoppedAt) + 2 * kSlice;
    for (std::size_t i = quiet; i < out[1].size(); ++i) ASSERT_EQ(out[1][i], 0.0f) << i;
}

TEST_F(RenderedEffectActions, CensorRunsBackwardsWhileHeldThenResumesWhereTheDeckWouldBe) {
    playClicks();
    runUntil(2.0);
    measurePath();
    write("turntable1.censor", 127);
    runUntil(2.5);
    write("turntable1.censor", 0);
    runUntil(3.5);
    EXPECT_NEAR(slope(2.05, 2.45), -1.0, 0.01);
    for (double t = 2.6; t < 3.5; t += 0.1) {
        const std::size_t i = frame(t);
        EXPECT_NEAR(heard(i), static_cast<double>(i) - start, static_cast<double>(kSlice)) << t;
    }
    EXPECT_NEAR(slope(2.6, 3.4), 1.0, 0.001);
}

}  // namespace
}  // namespace mixlo
