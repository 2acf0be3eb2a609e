// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Midi/ActionModel/ClickFixture.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {

// The application's action model on the offline engine: actions are written
// between slices, at the time of the slice they precede. The render path
// neither allocates nor waits through any of it.
class RenderedActions : public RenderedEngine {
protected:
    void SetUp() override {
        // A loaded deck waits for its play action.
        UserDefaults::standard().setObject(Value(false), kMXAutoPlay);
        RenderedEngine::SetUp();
        // What earlier tests left on the shared model's decks and channels.
        for (int n = 1; n <= 2; ++n) {
            Turntable& d = deck(n);
            for (const char* e : {"tempo", "pitch", "lowEQ", "midEQ", "highEQ", "gain", "pan", "filter"})
                d.effect(e)->reset();
            d.setPreservesPitch(false);
            d.setDeckSlip(false);
            d.setSlipMode(false);
            d.setLooping(false);
            d.setReverse(false);
            d.setSlicerLoopMode(false);
            d.setSyncMode(false);
            model.mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        }
        clicks = (home.dir() / "clicks.wav").string();
        ClickFixture::write(clicks);
        RenderThread::resetCounters();
    }
    void TearDown() override {
        for (int n = 1; n <= 2; ++n) app().turntableNumber(n)->invalidateAllKeyDownTimers();
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        RenderedEngine::TearDown();
    }

    static QOMidiModel& app() { return QOMidiModel::applicationMidiModel(); }
    static void write(std::string_view keyPath, double v) { app().setValueForKeyPath(Value(v), keyPath); }
    static void press(std::string_view keyPath) {
        write(keyPath, 127);
        write(keyPath, 0);
    }

    // The click track on a deck with its known grid, at the start, stopped.
    void loadClicks(int n) {
        load(n, clicks);
        ClickFixture::giveGrid(*deck(n).song());
    }
    Turntable& deck(int n) { return *model.turntableNumber(n); }

    // Renders until `seconds` of output exist, calling `at` once before the
    // first slice that starts at or after `when`.
    void runUntil(double seconds) { run(seconds - now()); }
    void runWith(double seconds, double when, const std::function<void()>& at) {
        bool done = false;
        run(seconds - now(), [&](double t) {
            if (!done && t >= when - 1e-9) {
                done = true;
                at();
            }
        });
    }
    std::size_t frameAt(double seconds) const { return static_cast<std::size_t>(framesFromSeconds(seconds)); }

    // The ramp channel's gain, from straight play over the given output frames.
    double rampGain(std::size_t first, std::size_t count = 4096) const {
        return ClickFixture::gainOfRamp(out[1], first, count);
    }
    // The file frame heard at an output frame.
    double heard(std::size_t frame, double gain) const { return ClickFixture::fileFrame(out[1][frame], gain); }

    // A jump of the heard position: the output frames it takes (the
    // player's fade mixes the two positions there) and its size in file
    // frames beyond the frames that passed.
    struct Jump {
        std::size_t at = 0, end = 0;
        double size = 0.0;
    };
    std::vector<Jump> jumps(std::size_t from, double gain) const {
        std::vector<Jump> found;
        // Off the straight line, or silent (the fade passes through silence).
        auto off = [&](std::size_t i) {
            return std::fabs(heard(i, gain) - heard(i - 1, gain) - 1.0) >= 2.0 ||
                   (out[1][i] == 0.0f && out[1][i - 1] == 0.0f);
        };
        for (std::size_t i = std::max<std::size_t>(from, 1); i < out[1].size(); ++i) {
            if (!off(i)) continue;
            std::size_t end = i;
            // A fade whose slope eases at its ends may look steady for a frame or two.
            for (std::size_t j = i; j < out[1].size() && j < end + 8; ++j)
                if (off(j)) end = j;
            if (!found.empty() && i <= found.back().end + 8) {
                found.back().end = end;
            } else {
                found.push_back({i, end, 0.0});
            }
            Jump& jump = found.back();
            jump.size = heard(jump.end, gain) - heard(jump.at - 1, gain) - static_cast<double>(jump.end - jump.at + 1);
            i = end;
        }
        return found;
    }
    // Whether the output plays the file straight on (at rate 1) from `target`,
    // reached within the slice after `call` (the heard jump may land a few
    // frames into it, and fade): the number of frames of `count` after the
    // jump that do not; all of them when there is no such jump.
    std::size_t offTrack(std::size_t call, double target, double gain, std::size_t count = 2048) const {
        std::vector<Jump> found = jumps(call, gain);
        if (found.empty() || found.front().at >= call + kSlice) {
            ADD_FAILURE() << "no jump in the slice after the call";
            return count;
        }
        const std::size_t first = found.front().end + 1;
        // The output frame that played `target`.
        const double land = static_cast<double>(first) - (heard(first, gain) - target);
        if (land < static_cast<double>(call) - 0.5 || land >= static_cast<double>(call + kSlice)) {
            ADD_FAILURE() << "the target plays " << land - static_cast<double>(call) << " frames after the call";
            return count;
        }
        std::size_t wrong = 0;
        for (std::size_t i = first; i < first + count && i < out[1].size(); ++i)
            if (std::fabs(heard(i, gain) - (target + static_cast<double>(i) - land)) > 0.5) ++wrong;
        return wrong;
    }

    std::string clicks;
};

}  // namespace mixlo::test
