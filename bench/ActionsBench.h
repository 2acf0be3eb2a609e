// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the action model's benchmarks share: the registrations, a deck
// playing the click track (its right channel a ramp that tells the file frame
// heard), a burst on sampler pad 1, a high pass on effect slot 1, the actions
// whose latency is measured, and the search for the first changed frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/ActionModel/ClickFixture.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/HighPassPreset.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::bench {

inline void registerActionBenchClasses() {
    static const bool done = [] {
        registerModelClasses();
        registerActionModelClasses();
        registerEffectsClasses();  // the deck's slots make their units by class name
        registerEffectsEngineClasses();
        return true;
    }();
    (void)done;
}

inline QOMidiModel& actions() { return QOMidiModel::applicationMidiModel(); }
inline MXModel& djModel() { return MXModel::sharedMXModel(); }
inline void writeAction(const char* keyPath, double value) { actions().setValueForKeyPath(Value(value), keyPath); }

// The shared model as a fresh program has it: what one benchmark turned (a
// filter, the tempo, the crossfader) must not colour the next one's output.
inline void restModel() {
    test::resetModel();
    for (int deck = 1; deck <= 2; ++deck) djModel().turntableNumber(deck)->resetAll();
    for (int channel = 1; channel <= 2; ++channel) djModel().mixer()->volumeEffectForChannel(channel)->reset();
}

// The first frame from `from` on where `ramp` leaves the straight line its
// two previous frames draw (a start from silence, a jump, a drop); -1 when
// there is none.
inline std::int64_t firstChange(const std::vector<float>& ramp, std::size_t from) {
    for (std::size_t i = std::max<std::size_t>(from, 2); i < ramp.size(); ++i) {
        const double predicted = 2.0 * ramp[i - 1] - ramp[i - 2];
        if (std::fabs(ramp[i] - predicted) > 1e-6) return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Output heard a little after a change: `frames` from four slices after the
// first changed frame on, with the path's gain measured on the ramp before the
// call (0 when the deck was stopped) and the level heard then.
struct Landing {
    const float* frames;
    std::size_t count;
    double gain;
    float levelBefore;
};
inline constexpr std::size_t kLandingOffset = 4 * 128;
inline constexpr std::size_t kLandingFrames = 2 * 128;

inline float peak(const Landing& l) {
    float m = 0.0f;
    for (std::size_t i = 0; i < l.count; ++i) m = std::max(m, std::fabs(l.frames[i]));
    return m;
}
// The file position the ramp says is heard, in seconds.
inline double heardSeconds(const Landing& l) {
    return l.gain > 0.0 ? test::ClickFixture::fileFrame(l.frames[0], l.gain) / kSessionSampleRate : -1.0;
}

// One action whose effect is heard. `prepare` sets the deck up for call
// number k (playing when `playingBefore`, else all silent), `call` makes the
// action (a press and, for buttons that act on press, its release) and `end`,
// when there is one, releases a held button afterwards. A jump (`jumpTo`, in
// seconds of the file) is heard at the first frame that plays its target;
// anything else at the first frame that leaves the straight line the output
// drew, which `landed` must then show to be the action's (sound, silence, a
// drop) rather than a glitch.
struct LatencyCase {
    const char* name;
    bool playingBefore;
    std::function<void(int)> prepare;
    std::function<void()> call;
    double jumpTo = -1.0;
    std::function<bool(const Landing&)> landed = nullptr;
    std::function<void()> end = nullptr;
};

inline constexpr std::int64_t kNotYetHeard = -1;
inline constexpr std::int64_t kNotTheAction = -2;

// The frame of `ramp` at which the action called at frame `call` was heard
// (the two slices before `call` must be in `ramp`: they give the line and the
// path's gain), kNotYetHeard, or kNotTheAction.
inline std::int64_t actionHeard(const LatencyCase& c, const std::vector<float>& ramp, std::size_t call) {
    constexpr std::size_t kBefore = 2 * 128;
    if (call < kBefore) return kNotTheAction;
    const double rise = static_cast<double>(ramp[call - 1]) - static_cast<double>(ramp[call - kBefore]);
    const double gain = std::max(0.0, rise / (static_cast<double>(kBefore - 1) * test::ClickFixture::kRampStep));
    if (c.jumpTo >= 0.0) {
        if (gain <= 0.0) return kNotTheAction;
        for (std::size_t i = call; i < ramp.size(); ++i) {
            const double seconds = test::ClickFixture::fileFrame(ramp[i], gain) / kSessionSampleRate;
            if (seconds > c.jumpTo - 0.001 && seconds < c.jumpTo + 0.05) return static_cast<std::int64_t>(i);
        }
        return kNotYetHeard;
    }
    const std::int64_t changed = firstChange(ramp, call);
    if (changed < 0 || static_cast<std::size_t>(changed) + kLandingOffset + kLandingFrames > ramp.size())
        return kNotYetHeard;
    const Landing landing{ramp.data() + changed + kLandingOffset, kLandingFrames, gain, std::fabs(ramp[call - 1])};
    return c.landed(landing) ? changed : kNotTheAction;
}

// Deck 1 with the click track and its grid, pad 1 with a burst, effect slot 1
// with a fully wet high pass that removes the ramp. The engine must exist.
class ActionRig {
public:
    explicit ActionRig(const test::EngineTestHome& home)
        : resources_(home.dir() / "resources"), deck_(*djModel().turntable1()) {
        restModel();
        const std::string clicks = (home.dir() / "clicks.wav").string();
        const std::string burst = (home.dir() / "burst.wav").string();
        if (!test::ClickFixture::writeFile(clicks) || !test::writeSineFile(burst, {}, 1000.0, 1.0, 0.5f)) return;
        deck_.song()->setLoadingSuccess(false);
        deck_.song()->setURL(Value(Url::fileURL(clicks)));
        RunLoop::main().runUntil([this] { return deck_.song()->loadingSuccess(); }, 10.0);
        test::ClickFixture::giveGrid(*deck_.song());
        actions().valueForKeyPath("sampler.player1");  // attaches the sampler
        pad_ = djModel().sampler()->playerNumber(1);
        pad_->setFilePath(Value(burst));
        RunLoop::main().runUntil([this] { return pad_->loadingStatus() != 0; }, 10.0);
        ready_ = deck_.song()->loadingSuccess() && pad_->loadingSuccess();
    }
    ~ActionRig() {
        writeAction("mixer.lineVolume1Kill", 0);
        deck_.setIsPlaying(false);
        deck_.setLooping(false);
        deck_.fx1()->setEnabled(false);
        deck_.fx1()->setType(Value());
        if (pad_) {
            pad_->setPlaying(false);
            pad_->setFileURL(Value());
        }
    }
    ActionRig(const ActionRig&) = delete;
    ActionRig& operator=(const ActionRig&) = delete;

    bool ready() const { return ready_; }
    Turntable& deck() { return deck_; }

    // Slot 1's high pass, starting at once or on the next beat.
    bool useHighPass(bool onTheBeat) {
        if (!test::writeHighPassPreset(resources_, onTheBeat ? 3 : 0)) return false;
        FX& fx = *deck_.fx1();
        fx.setEnabled(false);
        fx.setType(Value());
        ::setenv("MIXLO_RESOURCES", resources_.c_str(), 1);
        fx.setType(Value("TQHighPassFilter"));
        ::unsetenv("MIXLO_RESOURCES");
        fx.setWetDryValue(1.0f);
        return true;
    }

    void playAt(double seconds) {
        deck_.setStartPosition(static_cast<float>(seconds));
        deck_.setIsPlaying(true);
    }

    // Play, cue jump, loop on, kill, pad press and the effect on; k may run
    // to any number, the positions repeat within the file.
    std::vector<LatencyCase> cases() {
        auto position = [](int k) { return 1.0 + k % 20; };
        auto audible = [](const Landing& l) { return peak(l) > 1e-4f; };
        return {
            {"play", false,
             [this, position](int k) {
                 deck_.setIsPlaying(false);
                 deck_.setStartPosition(static_cast<float>(position(k)));
             },
             [] { writeAction("turntable1.playPause", 127), writeAction("turntable1.playPause", 0); }, -1.0, audible},
            {"cue_jump", true,
             [this, position](int k) {
                 deck_.song()->setCuePoint(30.0f, 1);
                 playAt(position(k));
             },
             [] { writeAction("turntable1.jumpToCuePosition1", 127); }, 30.0},
            {"loop_on", true,
             [this, position](int k) {
                 deck_.song()->setLoopStart(0.5f);
                 deck_.song()->setLoopEnd(1.0f);
                 deck_.setLooping(false);
                 playAt(1.0 + position(k));
             },
             [] { writeAction("turntable1.reloop", 127); }, 0.5},
            // Held while the change is looked for.
            {"kill", true, [this, position](int k) { playAt(1.0 + position(k)); },
             [] { writeAction("mixer.lineVolume1Kill", 127); }, -1.0,
             [](const Landing& l) { return peak(l) < 1e-3f * l.levelBefore; },
             [] { writeAction("mixer.lineVolume1Kill", 0); }},
            {"pad_press", false,
             [this](int) {
                 deck_.setIsPlaying(false);
                 pad_->setPlaying(false);
             },
             [] { writeAction("sampler.player1.playing", 127); }, -1.0, audible, [this] { pad_->setPlaying(false); }},
            // The high pass takes most of the ramp away.
            {"effect_on", true,
             [this, position](int k) {
                 deck_.fx1()->setEnabled(false);
                 playAt(1.0 + position(k));
             },
             [] { writeAction("turntable1.fx1Enabled", 127), writeAction("turntable1.fx1Enabled", 0); }, -1.0,
             [](const Landing& l) { return peak(l) < 0.5f * l.levelBefore; }},
        };
    }

private:
    std::filesystem::path resources_;
    Turntable& deck_;
    Ref<SamplePlayer> pad_;
    bool ready_ = false;
};

}  // namespace mixlo::bench
