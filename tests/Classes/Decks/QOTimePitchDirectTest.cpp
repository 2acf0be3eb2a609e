// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

constexpr std::uint64_t kNoJump = std::numeric_limits<std::uint64_t>::max();

// A file player over a mono signal: plays forward at rate 1 from its
// position, performs a pending jump at its next render, silence past the end.
class SignalPlayer : public MXAbstractProcessingUnit, public QOTimePitchDirect::PlayerPosition {
public:
    explicit SignalPlayer(std::vector<float> samples)
        : MXAbstractProcessingUnit(StreamFormat::renderChain(), 4096), samples_(std::move(samples)) {}

    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        while (held_.load()) {
            stalled_.store(true);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const std::uint64_t jump = jump_.exchange(kNoJump);
        if (jump != kNoJump) frame_.store(static_cast<std::int64_t>(jump));
        std::int64_t f = frame_.load();
        // Behind its feeder, a player plays what it has and zeros after it.
        std::uint32_t played = numFrames;
        if (shortPulls_ > 0) {
            --shortPulls_;
            played = std::min(numFrames, shortPullFrames_);
        }
        for (std::uint32_t i = 0; i < numFrames; ++i) {
            const float v = i < played && f + i < static_cast<std::int64_t>(samples_.size()) ? samples_[f + i] : 0.0f;
            buffer->channel(0)[i] = v;
            buffer->channel(1)[i] = v;
        }
        frame_.store(f + played);
        return 0;
    }
    std::int64_t currentFrame() override {
        const std::uint64_t jump = jump_.load();
        return jump != kNoJump ? static_cast<std::int64_t>(jump) : frame_.load();
    }
    std::uint64_t jumpCount() override { return jumps_.load(); }
    std::int64_t lastJumpTarget() override { return target_.load(); }
    void moveTo(std::int64_t frame) override {
        if (jump_.load() == kNoJump) frame_.store(frame);
    }

    // A jump as the main thread asks for it: pending until the next render.
    void jumpTo(std::uint64_t frame) {
        jump_.store(frame);
        target_.store(static_cast<std::int64_t>(frame));
        jumps_.fetch_add(1);
    }
    void setFrame(std::int64_t frame) { frame_.store(frame); }
    // The next `pulls` renders play only `frames` frames each (worker thread
    // only once the unit runs: set before it pulls).
    void playShort(int pulls, std::uint32_t frames) {
        shortPulls_ = pulls;
        shortPullFrames_ = frames;
    }

    // A stalled source (a slow disk, say): while held, a pull waits inside.
    void hold() { held_.store(true); }
    void release() { held_.store(false); }
    bool stalled() const { return stalled_.load(); }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> stalled_{false};
    std::vector<float> samples_;
    std::atomic<std::int64_t> frame_{0};
    std::atomic<std::uint64_t> jump_{kNoJump};
    std::atomic<std::int64_t> target_{0};
    std::atomic<std::uint64_t> jumps_{0};
    int shortPulls_ = 0;
    std::uint32_t shortPullFrames_ = 0;
};

// Drives a unit as the render thread would, but lets the worker finish each
// pass before the next cycle, so that a slow test machine never underruns.
class KeyLockRig {
public:
    explicit KeyLockRig(std::vector<float> samples)
        : player(make<SignalPlayer>(std::move(samples))),
          unit(make<QOTimePitchDirect>(StreamFormat::renderChain(), 4096)),
          slice_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128)) {
        unit->setInputProcessor(player);
        unit->setPlayerPosition(player.get());
    }
    ~KeyLockRig() { MXAudioBufferUtilities::deallocateCanonicalBuffer(slice_); }

    void start(float seconds = 0.0f) {
        const auto frame = framesFromSeconds(seconds);
        player->setFrame(frame);
        unit->resetToFilePosition(frame, true);
        settle();
    }
    // Renders one 128-frame cycle; appends the left channel to `out` and the
    // heard position (seconds) before the cycle to `heard`.
    // Without settling, the cycle races the worker as a real render thread does.
    void cycle(bool settling = true) {
        heard.push_back(secondsFromFrames(unit->heardFrame()));
        std::uint32_t flags = 0, processFlags = 0;
        unit->processBuffer(slice_, 128, &flags, nullptr, &processFlags);
        out.insert(out.end(), slice_->channel(0), slice_->channel(0) + 128);
        if (settling) settle();
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * kSessionSampleRate / 128); i < n; ++i) cycle();
    }
    void settle() {
        while (unit->isThreadWorking()) std::this_thread::sleep_for(std::chrono::microseconds(20));
    }

    Ref<SignalPlayer> player;
    Ref<QOTimePitchDirect> unit;
    std::vector<float> out;
    std::vector<double> heard;

private:
    AudioBufferList* slice_;
};

std::size_t lastLoudFrame(const std::vector<float>& s, float threshold) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold) last = i;
    return last;
}

TEST(QOTimePitchDirect, KeyLockKeepsThePitchAndShortensTheSong) {
    KeyLockRig rig(test::sine(1000.0, framesFromSeconds(10)));
    rig.unit->setRate(1.25f);
    rig.unit->setRate(0.2f);  // outside 0.25 ... 1.75: ignored
    rig.unit->setRate(1.8f);
    rig.start();
    rig.run(9.0);
    EXPECT_NEAR(test::zeroCrossingFrequency(rig.out, kSessionSampleRate, framesFromSeconds(1), framesFromSeconds(7)),
                1000.0, 2.0);
    const double seconds = secondsFromFrames(lastLoudFrame(rig.out, 0.1f));
    EXPECT_NEAR(seconds, 8.0, 8.0 * 0.005);
}

TEST(QOTimePitchDirect, PitchShiftFollowsTheEnableSwitch) {
    KeyLockRig rig(test::sine(1000.0, framesFromSeconds(8)));
    rig.unit->setPitchSemitones(12.0f);  // pitch shifting is off: kept for later
    EXPECT_FALSE(rig.unit->pitchActiveAndChanged());
    rig.start();
    rig.run(2.0);
    EXPECT_NEAR(test::zeroCrossingFrequency(rig.out, kSessionSampleRate, 22050, rig.out.size()), 1000.0, 2.0);

    rig.unit->setEnablePitch(true);
    EXPECT_TRUE(rig.unit->pitchActiveAndChanged());
    rig.unit->setPitchSemitones(2.0f);
    std::size_t from = rig.out.size() + 22050;
    rig.run(2.0);
    EXPECT_NEAR(test::zeroCrossingFrequency(rig.out, kSessionSampleRate, from, rig.out.size()), 1122.46, 2.0);

    rig.unit->setEnablePitch(false);
    from = rig.out.size() + 22050;
    rig.run(1.5);
    EXPECT_NEAR(test::zeroCrossingFrequency(rig.out, kSessionSampleRate, from, rig.out.size()), 1000.0, 2.0);
}

// One click a second for 60 s, played at changing rates: the heard position
// must point at each click within 25 ms when it sounds.
TEST(QOTimePitchDirect, HeardPositionFollowsTheClicks) {
    const int seconds = 60;
    std::vector<float> clicks(framesFromSeconds(seconds), 0.0f);
    for (int s = 1; s < seconds; ++s)
        for (int i = 0; i < 32; ++i) clicks[framesFromSeconds(s) + i] = 0.9f * static_cast<float>(std::sin(i * 0.7));
    KeyLockRig rig(clicks);
    rig.unit->setRate(1.08f);
    rig.start(0.5f);
    const float rates[] = {1.08f, 1.3f, 0.8f, 1.0f};
    for (int part = 0; part < 4; ++part) {
        rig.unit->setRate(rates[part]);
        rig.run(12.0);
    }
    int checked = 0;
    for (std::size_t c = 0; c + 1 < rig.heard.size(); ++c) {
        // A click whose loudest frame sounds in cycle c...
        std::size_t loudest = c * 128;
        for (std::size_t i = c * 128; i < (c + 1) * 128; ++i)
            if (std::fabs(rig.out[i]) > std::fabs(rig.out[loudest])) loudest = i;
        if (std::fabs(rig.out[loudest]) < 0.3f) continue;
        // ...was heard where the position said, interpolated within the cycle.
        const double fraction = static_cast<double>(loudest - c * 128) / 128.0;
        const double heard = rig.heard[c] + (rig.heard[c + 1] - rig.heard[c]) * fraction;
        const double click = std::round(heard);
        EXPECT_NEAR(heard, click, 0.025) << "cycle " << c;
        ++checked;
        c += 100;  // one check per click
    }
    EXPECT_GE(checked, 45);
}

// A player whose feeder is behind after a cue fills its pulls with zeros
// after the frames it has: the click after the cue point must still be
// heard where its distance from the cue point puts it, and the heard
// position must point at it.
TEST(QOTimePitchDirect, PlayerBehindItsFeederDelaysNothingAfterTheCue) {
    const std::int64_t kClick = framesFromSeconds(1.0), kLeadIn = 2000;
    constexpr double kRate = 1.08;
    std::vector<float> clicks(framesFromSeconds(3), 0.0f);
    for (int i = 0; i < 32; ++i) clicks[kClick + i] = 0.9f;
    const struct {
        const char* name;
        int pulls;
        std::uint32_t frames;
    } cases[] = {{"in step", 0, 0}, {"one frame of a pull", 1, 1}, {"a few frames of four pulls", 4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyLockRig rig(clicks);
        rig.unit->setRate(static_cast<float>(kRate));
        rig.player->playShort(c.pulls, c.frames);
        rig.start(static_cast<float>(secondsFromFrames(kClick - kLeadIn)));
        rig.run(0.2);
        std::size_t at = 0;
        while (at < rig.out.size() && std::fabs(rig.out[at]) < 0.3f) ++at;
        ASSERT_LT(at, rig.out.size()) << "no click";
        const double late = static_cast<double>(at) - static_cast<double>(kLeadIn) / kRate;
        EXPECT_LE(std::fabs(late), QOTimePitchDirect::kJumpLatencyFrames) << "heard " << late << " frames late";
        const double heard = rig.heard[at / 128 + 1] * kSessionSampleRate;
        EXPECT_NEAR(heard, static_cast<double>(kClick), 128.0 * kRate + QOTimePitchDirect::kJumpLatencyFrames);
    }
}

// A jump whose new audio the worker makes late (its source stalls for some
// cycles, before or just after the new audio starts) is still heard where a
// timely one puts it: the silent cycles are taken off the new audio, which
// fades in where it is cut. Past the most that is taken off, what follows is
// heard late by the rest.
TEST(QOTimePitchDirect, JumpPrimedLateStaysInTime) {
    const std::int64_t kClick = framesFromSeconds(2.0), kLeadIn = 2000;
    constexpr double kRate = 1.08;
    const float hum = 0.05f;
    std::vector<float> clicks = test::sine(440.0, framesFromSeconds(4), hum);
    for (int i = 0; i < 32; ++i) clicks[kClick + i] = 0.9f;
    const double humSlope = 2.0 * std::numbers::pi * 440.0 / kSessionSampleRate * hum;
    const struct {
        int stalledCycles;
        bool afterFirstOutput;  // the stall comes once the new audio has started
    } cases[] = {{0, false}, {1, false}, {3, false}, {6, true}, {12, false}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stalledCycles << (c.afterFirstOutput ? " after the first output" : ""));
        KeyLockRig rig(clicks);
        rig.unit->setRate(static_cast<float>(kRate));
        rig.start(0.1f);
        rig.run(0.1);
        const std::size_t jumpCycle = rig.out.size();
        if (c.stalledCycles > 0 && !c.afterFirstOutput) rig.player->hold();
        rig.player->jumpTo(kClick - kLeadIn);
        rig.cycle(false);
        if (c.afterFirstOutput) {
            rig.settle();
            rig.player->hold();
            rig.cycle(false);
        }
        if (c.stalledCycles > 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!rig.player->stalled() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            ASSERT_TRUE(rig.player->stalled());
        }
        for (int i = 0; i < c.stalledCycles; ++i) rig.cycle(false);
        rig.player->release();
        rig.settle();
        rig.run(0.2);
        std::size_t at = jumpCycle;
        while (at < rig.out.size() && std::fabs(rig.out[at]) < 0.3f) ++at;
        ASSERT_LT(at, rig.out.size()) << "no click";
        const double timely = static_cast<double>(jumpCycle + 128) + static_cast<double>(kLeadIn) / kRate;
        // Late by what could not be skipped, and by the cycle a first output
        // too short to fill it left silent.
        const double late = std::max(0.0, 128.0 * c.stalledCycles - QOTimePitchDirect::kMaxCatchUpFrames);
        EXPECT_GE(static_cast<double>(at), timely + late - QOTimePitchDirect::kJumpLatencyFrames);
        EXPECT_LE(static_cast<double>(at),
                  timely + late + (late > 0 ? 128.0 : 0.0) + QOTimePitchDirect::kJumpLatencyFrames);
        const double heard = rig.heard[at / 128 + 1] * kSessionSampleRate;
        EXPECT_NEAR(heard, static_cast<double>(kClick), 128.0 * kRate + QOTimePitchDirect::kJumpLatencyFrames);
        // Up to the click (and its smear) only the hum, faded out and in: no
        // step. (Audio that runs dry stops short, as it always has.)
        const std::vector<float> beforeClick(rig.out.begin() + static_cast<std::ptrdiff_t>(jumpCycle),
                                             rig.out.begin() + static_cast<std::ptrdiff_t>(at) - 512);
        if (!c.afterFirstOutput) {
            EXPECT_LE(test::largestStep(beforeClick), humSlope * 1.5);
        }
    }
}

TEST(QOTimePitchDirect, ImmediateResetStartsFromSilenceAndFadesIn) {
    KeyLockRig rig(std::vector<float>(framesFromSeconds(5), 0.5f));
    rig.start(1.0f);
    rig.run(0.5);
    std::size_t first = 0;
    while (first < rig.out.size() && rig.out[first] == 0.0f) ++first;
    ASSERT_LT(first + 128, rig.out.size());
    // The first non-zero frame is the second of the ramp: no frame of the
    // ramp rises above its share of the loudest output.
    float peak = 0.0f;
    for (std::size_t i = first; i < first + 4410; ++i) peak = std::max(peak, std::fabs(rig.out[i]));
    EXPECT_GT(peak, 0.4f);
    for (std::size_t i = 0; i < 127; ++i)
        EXPECT_LE(std::fabs(rig.out[first + i]), 1.02f * peak * (i + 1) / 127.0f) << i;
    EXPECT_NEAR(rig.heard.back(), 1.5, 0.025);
}

TEST(QOTimePitchDirect, PlayerJumpFadesOutAndInAndMovesTheHeardPosition) {
    const float amplitude = 0.5f;
    KeyLockRig rig(test::sine(440.0, framesFromSeconds(10), amplitude));
    rig.unit->setRate(1.1f);
    rig.start();
    rig.run(1.0);
    rig.player->jumpTo(framesFromSeconds(6));
    rig.run(1.0);
    // 440 Hz moves at most this much per frame; the fades keep the jump below it.
    const double slope = 2.0 * std::numbers::pi * 440.0 / kSessionSampleRate * amplitude;
    EXPECT_LE(test::largestStep(rig.out, 4410), slope * 1.5);
    EXPECT_NEAR(rig.heard.back(), 6.0 + 1.0 * 1.1, 0.05);
}

TEST(QOTimePitchDirect, NonFiniteOutputBecomesSilenceAndTheStretcherRecovers) {
    std::vector<float> signal = test::sine(1000.0, framesFromSeconds(6));
    for (auto i = framesFromSeconds(2); i < framesFromSeconds(2.1); ++i) signal[i] = NAN;
    KeyLockRig rig(signal);
    rig.unit->setRate(1.1f);
    rig.start();
    rig.run(4.5);
    for (std::size_t i = 0; i < rig.out.size(); ++i) ASSERT_TRUE(std::isfinite(rig.out[i])) << i;
    // The tone is back after the bad stretch.
    const std::size_t from = rig.out.size() - framesFromSeconds(1);
    EXPECT_NEAR(test::zeroCrossingFrequency(rig.out, kSessionSampleRate, from, rig.out.size()), 1000.0, 2.0);
    EXPECT_GT(lastLoudFrame(rig.out, 0.3f), from);
}

TEST(QOTimePitchDirect, StoppingKeepsTheHeardPosition) {
    KeyLockRig rig(test::sine(1000.0, framesFromSeconds(5)));
    rig.start(1.0f);
    rig.run(1.0);
    const double before = rig.unit->heardFrame();
    rig.unit->stopWorking();
    int cycles = 0;
    do {
        rig.cycle();
    } while (rig.unit->isThreadWorking() && ++cycles < 100);
    rig.run(0.1);
    EXPECT_FALSE(rig.unit->isThreadWorking());
    // Played out what was ready, then silence: the position stays where the audio stopped.
    EXPECT_GE(rig.unit->heardFrame(), before);
    EXPECT_LT(rig.unit->heardFrame(), before + 0.05 * kSessionSampleRate);
    EXPECT_EQ(rig.out.back(), 0.0f);
}

// A worker that falls behind (its source stalls) makes the render side run
// dry, which is counted; the render side keeps waking it meanwhile. Once the
// source is back, the output the worker finishes is played, not dropped for
// a newer one: the heard position goes on from where the audio stopped.
TEST(QOTimePitchDirect, OutputFinishedLateIsPlayedNotOverwritten) {
    KeyLockRig rig(test::sine(1000.0, framesFromSeconds(10)));
    rig.start(1.0f);
    rig.run(0.5);
    EXPECT_EQ(rig.unit->dryCycles(), 0u);

    rig.player->hold();
    for (int i = 0; i < 2000 && !(rig.player->stalled() && rig.unit->dryCycles() > 1); ++i) rig.cycle(false);
    const bool stalled = rig.player->stalled();
    const std::uint64_t dry = rig.unit->dryCycles();
    const double stoppedAt = rig.unit->heardFrame();
    rig.player->release();
    ASSERT_TRUE(stalled);
    ASSERT_GT(dry, 1u);

    rig.settle();
    rig.cycle();
    rig.cycle();
    EXPECT_GE(rig.unit->heardFrame(), stoppedAt);
    EXPECT_LT(rig.unit->heardFrame(), stoppedAt + 3 * 128);
    EXPECT_GT(std::fabs(rig.out.back()) + std::fabs(rig.out[rig.out.size() - 64]), 0.0f);
}

}  // namespace
}  // namespace mixlo
