// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {

// Stalls the player's feeder right after it has dropped history from the
// ring, as a preempted thread would be, until the render side has made a
// number of calls (or a time-out passes). The player runs the hook before it
// waits for the render calls that may still read the frames dropped.
class QOAudioFilePlayerTestAccess {
public:
    explicit QOAudioFilePlayerTestAccess(QOAudioFilePlayer& player) : player_(player) {
        player_.historyDroppedHook_.store(&hook_, std::memory_order_release);
    }
    ~QOAudioFilePlayerTestAccess() {
        player_.historyDroppedHook_.store(nullptr, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        // The feeder runs the hook inside its pass, which holds this mutex:
        // once it is free no pass still uses the hook.
        std::lock_guard feeder(player_.sourceMutex_);
    }

    // Render side, after each call.
    void renderCallDone() {
        std::lock_guard lock(mutex_);
        ++renderCalls_;
        if (stalled_) ++callsWhileStalled_;
        changed_.notify_all();
    }
    bool stalled() const { return stalledFlag_.load(std::memory_order_acquire); }
    int stalls() const { return stalls_.load(); }
    int callsWhileStalled() {
        std::lock_guard lock(mutex_);
        return callsWhileStalled_;
    }

    static constexpr int kCallsPerStall = 24;

    // Runs `hook` whenever the feeder shuts the ring to serve a jump; null
    // takes it away once no feeder pass still runs it.
    static void setRingShutHook(QOAudioFilePlayer& player, std::function<void()>* hook) {
        player.ringShutHook_.store(hook, std::memory_order_release);
        if (!hook) std::lock_guard feeder(player.sourceMutex_);
    }

private:
    void stall() {
        // Every fourth drop: the feeder needs the time between to keep ahead.
        if (drops_++ % 4 != 0) return;
        std::unique_lock lock(mutex_);
        stalled_ = true;
        stalledFlag_.store(true, std::memory_order_release);
        ++stalls_;
        const int until = renderCalls_ + kCallsPerStall;
        changed_.wait_for(lock, std::chrono::seconds(2), [&] { return done_ || renderCalls_ >= until; });
        stalled_ = false;
        stalledFlag_.store(false, std::memory_order_release);
    }

    QOAudioFilePlayer& player_;
    std::function<void()> hook_{[this] { stall(); }};
    std::mutex mutex_;
    std::condition_variable changed_;
    int drops_ = 0;  // feeder only
    int renderCalls_ = 0;
    int callsWhileStalled_ = 0;
    bool stalled_ = false;
    bool done_ = false;
    std::atomic<bool> stalledFlag_{false};
    std::atomic<int> stalls_{0};
};

namespace {

using test::DeckChainRig;

float rampValue(std::int64_t i) { return static_cast<float>(i) / 1048576.0f; }

// Waits until the feeder has the ring ready ahead of the play position.
void waitForRing(QOAudioFilePlayer& player, std::uint32_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((player.numFramesReady() < frames || player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame) &&
           std::chrono::steady_clock::now() < deadline) {
        player.wakeupReadThreadAndBlock(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The feeder stalls inside every history drop while the render side plays
// on from its own thread, now and then jumping back into the history (a
// short loop, a few seconds, the oldest frames held). Every frame rendered
// is the file frame expected there (the ramp's samples are their frame
// numbers): no call goes silent for the stalled feeder, and none reads a
// frame the feeder has dropped and written over.
TEST(FilePlayerRenderSide, StalledHistoryDropNeverCostsTheRenderSideAFrame) {
    const std::int64_t kFrames = framesFromSeconds(10);
    const std::string ramp = test::writeFixture("ramp-stall", kFrames, rampValue);
    auto player = make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}});
    player->setURL(Value(Url::fileURL(ramp)));
    ASSERT_TRUE(player->fileLoaded());
    player->setPlaying(true);
    waitForRing(*player, 32768);

    // Slice by slice: a jump back every 16 slices, a far one every 512.
    constexpr std::uint32_t kSlice = 256;
    constexpr std::int64_t kFarJumps[] = {-20000, -54000};
    constexpr std::int64_t kShortJump = -768;
    QOAudioFilePlayerTestAccess stall(*player);
    std::int64_t expected = 0;
    int wrongSlices = 0;
    std::string firstWrong;
    std::thread render([&] {
        std::vector<float> left(kSlice), right(kSlice);
        float* channels[2] = {left.data(), right.data()};
        for (int slice = 1; expected + 70000 < kFrames && slice < 100000; ++slice) {
            // The feeder is woken at every call, so that it drops history in
            // small steps, and between stalls the test lets it keep ahead
            // (the render side here runs far faster than real time).
            player->wakeupReadThreadAndBlock(false);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!stall.stalled() && player->numFramesReady() < 16384 &&
                   std::chrono::steady_clock::now() < deadline) {
                player->wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Stalled, the feeder cannot refill, and the render side here runs
            // far faster than real time: a ring run dry plays what it holds,
            // then silence, and the position moves only by what played.
            const bool dry = player->numFramesReady() < kSlice;
            player->readForward(channels, kSlice);
            const std::int64_t played = dry ? player->currentFrame() - expected : kSlice;
            if (played < 0 || played > kSlice) {
                if (wrongSlices++ == 0) firstWrong = "a dry ring moved the position by " + std::to_string(played);
                break;
            }
            for (std::uint32_t i = 0; i < kSlice; ++i) {
                const float want = i < played ? rampValue(expected + i) : 0.0f;
                if (left[i] != want || right[i] != left[i]) {
                    if (wrongSlices++ == 0)
                        firstWrong = "at frame " + std::to_string(expected + i) + " read " +
                                     std::to_string(left[i] * 1048576.0f) + (stall.stalled() ? " (stalled)" : "");
                    break;
                }
            }
            expected += played;
            // A far jump leaves the ring and only the feeder can serve it, so
            // it is made while the feeder runs: stalled, silence is right.
            if (slice % 512 == 0 && !stall.stalled()) {
                const std::int64_t by = kFarJumps[(slice / 512) % 2];
                player->jumpByFrames(by);
                expected += by;
            } else if (slice % 16 == 0) {
                player->jumpByFrames(kShortJump);
                expected += kShortJump;
            }
            stall.renderCallDone();
        }
    });
    render.join();
    EXPECT_EQ(wrongSlices, 0) << firstWrong;
    EXPECT_GE(stall.stalls(), 3);
    EXPECT_GE(stall.callsWhileStalled(), 3 * QOAudioFilePlayerTestAccess::kCallsPerStall);
}

// A pad pressed again: its start is asked for while the player is stopped
// and play follows at once. The feeder, woken by the jump while the player
// was still stopped, must not take it for a paused deck's and rebuild the
// ring a millisecond later: the render side serves it from the ring at its
// next call, however late that comes within the feeder's patience (a
// rebuild meeting that call makes it silent, the press heard a slice late).
TEST(FilePlayerRenderSide, AStartJustAfterItsJumpLeavesTheJumpToTheRenderSide) {
    using Clock = std::chrono::steady_clock;
    const std::string ramp = test::writeFixture("ramp-restart", framesFromSeconds(2), rampValue);
    auto player = make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}});
    player->setURL(Value(Url::fileURL(ramp)));
    ASSERT_TRUE(player->fileLoaded());
    std::atomic<int> shuts{0};
    std::function<void()> countShut = [&] { ++shuts; };
    QOAudioFilePlayerTestAccess::setRingShutHook(*player, &countShut);
    std::vector<float> left(128), right(128);
    float* channels[2] = {left.data(), right.data()};
    int rounds = 0;
    for (int attempt = 0; attempt < 20 && rounds < 5; ++attempt) {
        // Played a little, then stopped: the start is in the ring's history.
        player->setPlaying(true);
        waitForRing(*player, 16384);
        for (int i = 0; i < 4; ++i) player->readForward(channels, 128);
        player->setPlaying(false);
        waitForRing(*player, 16384);
        const int before = shuts.load();
        const auto pressed = Clock::now();
        player->setStartFrameInSeconds(0.0f);
        // The feeder picks the jump up while the player is still stopped.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        player->setPlaying(true);
        const auto playing = Clock::now();
        // The render side's next call comes late.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool late = Clock::now() - pressed > std::chrono::milliseconds(40);
        player->readForward(channels, 128);
        // A round the machine held up longer than the feeder waits for a
        // stopped player (1 ms) or a playing one (50 ms) proves nothing.
        if (playing - pressed > std::chrono::microseconds(900) || late) continue;
        ++rounds;
        EXPECT_EQ(shuts.load(), before) << "the ring was rebuilt under the started player";
        for (std::uint32_t i = 0; i < 128; ++i) ASSERT_EQ(left[i], rampValue(i)) << "frame " << i;
    }
    QOAudioFilePlayerTestAccess::setRingShutHook(*player, nullptr);
    EXPECT_GE(rounds, 1);
}

// The main thread swaps the file while the render side reads on from its own
// thread: each call plays one file or none, never a freed one (the address
// sanitizer watches) nor frames of both.
TEST(FilePlayerRenderSide, FileSwappedWhileTheRenderSideReads) {
    const std::string up =
        test::writeFixture("ramp-up", framesFromSeconds(2), [](std::int64_t i) { return rampValue(i + 1); });
    const std::string down =
        test::writeFixture("ramp-down", framesFromSeconds(2), [](std::int64_t i) { return -rampValue(i + 1); });
    auto player = make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}});
    std::atomic<bool> stop{false};
    int mixedCalls = 0, callsWithSound = 0;
    std::thread render([&] {
        std::vector<float> left(128), right(128);
        float* channels[2] = {left.data(), right.data()};
        while (!stop.load()) {
            player->readForward(channels, 128);
            // Sound then (when the ring ran dry) silence, one file's frames in order.
            std::uint32_t n = 0;
            while (n < 128 && left[n] != 0.0f) ++n;
            bool mixed = false;
            for (std::uint32_t i = n; i < 128; ++i) mixed = mixed || left[i] != 0.0f;
            for (std::uint32_t i = 1; i < n; ++i) mixed = mixed || std::fabs(left[i] - left[i - 1]) != rampValue(1);
            mixedCalls += mixed;
            callsWithSound += n > 0;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 60; ++i) {
        player->setURL(Value(Url::fileURL(i % 2 ? down : up)));
        ASSERT_TRUE(player->fileLoaded());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player->setURL(Value());
    stop.store(true);
    render.join();
    EXPECT_EQ(mixedCalls, 0);
    EXPECT_GT(callsWithSound, 0);
}

// A platter rocked back and forth (the rate changes sign every slice) makes
// the varispeed unit jump the player inside its ring at every turn while
// cues come in from the main thread: every cue lands, none is undone by a
// jump worked out from the position before it. Targets alternate between
// one the ring holds and one the feeder must decode.
TEST(FilePlayerRenderSide, CueWhileTheVarispeedUnitJumpsIsNeverLost) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeFixture("ramp-cues", framesFromSeconds(40), rampValue)));
    rig.player->setPlaying(true);
    rig.run(0.2);
    std::atomic<bool> stop{false};
    std::thread render([&] {
        RenderThread::Scope scope;
        AudioBufferList* slice = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128);
        for (int i = 0; !stop.load(); ++i) {
            rig.resampler->setRate(i % 2 ? -1.0f : 1.0f);
            std::uint32_t flags = 0, processFlags = 0;
            rig.resampler->processBuffer(slice, 128, &flags, nullptr, &processFlags);
            std::this_thread::yield();
        }
        MXAudioBufferUtilities::deallocateCanonicalBuffer(slice);
    });

    constexpr int kCues = 400;
    int landed = 0;
    for (int i = 0; i < kCues; ++i) {
        const std::int64_t target = (i % 2 ? framesFromSeconds(30) : framesFromSeconds(5)) + (i % 7) * 4410;
        rig.player->setStartFrameInSeconds(static_cast<float>(secondsFromFrames(static_cast<double>(target))));
        // The rocking platter stays within a few slices of where it was put.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            reached = std::abs(rig.player->renderPosition() - target) < framesFromSeconds(1);
            if (!reached) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!reached) {
            ADD_FAILURE() << "cue to " << target << " not reached; playing at " << rig.player->renderPosition();
            break;
        }
        ++landed;
    }
    stop.store(true);
    render.join();
    EXPECT_EQ(landed, kCues);
}

}  // namespace
}  // namespace mixlo
