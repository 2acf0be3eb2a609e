// SPDX-License-Identifier: GPL-3.0-or-later
// Loops read straight from a deck's file player, slice by slice as the render
// side reads it, with the feeder given time between slices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {
namespace {

// A ramp: each frame's value tells where in the file it came from.
float rampValue(std::int64_t i) { return static_cast<float>(i) / 1048576.0f; }

constexpr std::uint32_t kSlice = 128;

class LoopReader {
public:
    explicit LoopReader(const std::string& path)
        : player(make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}})) {
        player->setURL(Value(Url::fileURL(path)));
    }
    // Reads `frames` (whole slices) into left and right.
    void read(std::int64_t frames) {
        std::vector<float> l(kSlice), r(kSlice);
        float* channels[2] = {l.data(), r.data()};
        for (std::int64_t done = 0; done < frames; done += kSlice) {
            settle();
            {
                RenderThread::Scope scope;
                player->readForward(channels, kSlice);
            }
            left.insert(left.end(), l.begin(), l.end());
            right.insert(right.end(), r.begin(), r.end());
        }
    }

    Ref<QOAudioFilePlayer> player;
    std::vector<float> left, right;

private:
    // Until a jump is served and the frames the render side wakes the feeder
    // for are there (a real feeder keeps ahead of real time; this reader is faster).
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline &&
               (player->nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame || player->numFramesReady() < 8192)) {
            player->wakeupReadThreadAndBlock(false);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
};

// Each loop is entered by a jump into its middle, so the ring holds none of
// its start at first. A loop the ring can hold whole wraps sample-exactly
// from the first wrap on, each period the same audio. A longer one (8 and 16
// beats here) wraps through the feeder: the rest of the slice that reaches
// its end is silent, and the loop goes on where it would have been, so its
// length and phase never change.
TEST(FilePlayerLoops, EveryLoopKeepsItsPeriodAndThoseTheRingHoldsWrapSeamlessly) {
    const std::int64_t beat = framesFromSeconds(0.5);
    const std::string ramp = test::writeFixture("ramp-loops", framesFromSeconds(14), rampValue);
    struct Case {
        int beats;
        bool heldWhole;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{4, true}, Case{8, false}, Case{16, false}}) {
        SCOPED_TRACE(std::to_string(c.beats) + " beats");
        const std::int64_t start = 8 * beat, period = c.beats * beat, into = period / 2;
        ASSERT_EQ(period <= QOAudioFilePlayer::kDeckBufferFrames, c.heldWhole);
        LoopReader reader(ramp);
        ASSERT_TRUE(reader.player->fileLoaded());
        reader.player->setLoopRegion(
            Dictionary{{"loopStart", secondsFromFrames(start)}, {"loopEnd", secondsFromFrames(start + period)}});
        reader.player->setLooping(true);
        reader.player->setStartFrameInSeconds(static_cast<float>(secondsFromFrames(start + into)));
        reader.player->setPlaying(true);
        reader.read(3 * period + into);

        const std::vector<float>& out = reader.left;
        std::size_t wrong = 0, silent = 0, longestSilence = 0, run = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::int64_t expected = start + (into + static_cast<std::int64_t>(i)) % period;
            run = out[i] == 0.0f ? run + 1 : 0;
            longestSilence = std::max(longestSilence, run);
            if (out[i] == 0.0f && !c.heldWhole) {
                ++silent;
            } else if (out[i] != rampValue(expected) || reader.right[i] != out[i]) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u) << "frames off the loop's own place";
        if (c.heldWhole) {
            // From the first wrap on, every period is the same audio.
            const auto first = static_cast<std::size_t>(period - into);
            const auto length = static_cast<std::size_t>(period);
            EXPECT_EQ(std::memcmp(&out[first], &out[first + length], length * sizeof(float)), 0);
        } else {
            // Each wrap silent for less than a slice.
            const auto wraps = static_cast<std::size_t>((into + static_cast<std::int64_t>(out.size()) - 1) / period);
            EXPECT_GT(silent, 0u);
            EXPECT_LT(silent, wraps * kSlice);
            EXPECT_LT(longestSilence, kSlice);
        }
    }
}

}  // namespace
}  // namespace mixlo
