#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {

// Holds the player's reading lock from a thread of its own, as the feeder
// or the main thread does while it moves the ring's offsets.
class QOAudioFilePlayerTestAccess {
public:
    explicit QOAudioFilePlayerTestAccess(QOAudioFilePlayer& player)
        : holder_([this, &player] {
              std::unique_lock lock(mutex_);
              player.m_readingLock.lock();
              held_ = true;
              changed_.notify_all();
              changed_.wait(lock, [this] { return release_; });
              player.m_readingLock.unlock();
          }) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~QOAudioFilePlayerTestAccess() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        changed_.notify_all();
        holder_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool release_ = false;
    std::thread holder_;
};

namespace {

using test::DeckChainRig;

float rampValue(std::int64_t i) { return static_cast<float>(i) / 1048576.0f; }

// The last frame played dying away within 64 frames: never louder than it, silent after.
bool diesAway(const std::vector<float>& v, float last) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(last) || (i >= 64 && v[i] != 0.0f)) return false;
    return true;
}

// Waits until the feeder has the ring ready ahead of the play position.
void waitForRing(QOAudioFilePlayer& player, std::uint32_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((player.numFramesReady() < frames || player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame) &&
           std::chrono::steady_clock::now() < deadline) {
        player.wakeupReadThreadAndBlock(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// While another thread holds the reading lock, every render-side call
// returns at once: the reads with the last frame dying away (no click),
// counted; a jump is kept and served once the lock is free. Reads skipped
// without a jump still move the play position, so the file stays in step.
TEST(FilePlayerRenderSide, BusyReadingLockGivesSilenceOnceAndIsCounted) {
    const std::string ramp = test::writeFixture("ramp-lock", 4 * 44100, rampValue);
    auto player = make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}});
    player->setURL(Value(Url::fileURL(ramp)));
    ASSERT_TRUE(player->fileLoaded());
    player->setPlaying(true);
    waitForRing(*player, 16384);

    std::vector<float> left(128), right(128);
    float* channels[2] = {left.data(), right.data()};
    AudioBufferList* list = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128);
    player->readForward(channels, 128);
    ASSERT_EQ(left[127] * 1048576.0f, 127.0f);
    struct Call {
        const char* name;
        std::function<void()> run;
        bool reads;
    } calls[] = {
        {"processBuffer", [&] {
             std::uint32_t flags = 0;
             player->processBuffer(list, 128, &flags, nullptr, nullptr);
             left.assign(list->channel(0), list->channel(0) + 128);
         }, true},
        {"readForward", [&] { player->readForward(channels, 128); }, true},
        {"readBackward", [&] { player->readBackward(channels, 128); }, true},
        {"jumpToFrame", [&] { player->jumpToFrame(44100); }, false},
    };
    {
        QOAudioFilePlayerTestAccess held(*player);
        for (const auto& call : calls) {
            SCOPED_TRACE(call.name);
            const std::uint64_t skipped = player->skippedSlices();
            std::fill(left.begin(), left.end(), 1.0f);
            call.run();
            if (!call.reads) continue;
            EXPECT_TRUE(diesAway(left, 127.0f / 1048576.0f));
            EXPECT_EQ(player->skippedSlices(), skipped + 1);
        }
        EXPECT_EQ(player->nextTimeResetFrame(), 44100u);
    }
    waitForRing(*player, 8192);
    const std::uint64_t skipped = player->skippedSlices();
    player->readForward(channels, 128);
    EXPECT_EQ(player->skippedSlices(), skipped);
    // Faded in after the skipped calls, then the ramp from the jump on.
    EXPECT_EQ(left[127] * 1048576.0f, 44100.0f + 127.0f);
    {
        QOAudioFilePlayerTestAccess held(*player);
        player->readForward(channels, 128);
        player->readForward(channels, 128);
    }
    waitForRing(*player, 8192);
    player->readForward(channels, 128);
    EXPECT_EQ(left[127] * 1048576.0f, 44100.0f + 4 * 128 - 1);
    MXAudioBufferUtilities::deallocateCanonicalBuffer(list);
}

// A platter rocked back and forth (the rate changes sign every slice) makes
// the varispeed unit jump the player inside its ring at every turn while
// cues come in from the main thread: every cue lands, none is undone by a
// jump worked out from the position before it. Targets alternate between
// one the ring holds and one the feeder must decode.
TEST(FilePlayerRenderSide, CueWhileTheVarispeedUnitJumpsIsNeverLost) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeFixture("ramp-cues", 40 * 44100, rampValue)));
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
        const std::int64_t target = (i % 2 ? 30 * 44100 : 5 * 44100) + (i % 7) * 4410;
        rig.player->setStartFrameInSeconds(static_cast<float>(static_cast<double>(target) / 44100.0));
        // The rocking platter stays within a few slices of where it was put.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            reached = std::abs(rig.player->renderPosition() - target) < 44100;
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
