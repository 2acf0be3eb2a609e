// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {
namespace {

// Ten minutes into a file a float second steps by 2.7 frames: positions
// there show whether they travel as frames or as seconds.
constexpr std::int64_t kTwelveMinutes = 12 * 60 * 44100;
constexpr std::int64_t kCueFrame = 26460000;  // 600 s
constexpr std::int64_t kMarkerPeriod = 1 << 20;

// Each frame's value is its place in the file modulo 2^20 (exact in a float),
// so every output sample at rate 1 names the file frame it came from.
float marker(std::int64_t frame) {
    return static_cast<float>(frame % kMarkerPeriod) / static_cast<float>(kMarkerPeriod);
}

// A twelve-minute file made up as it is read: no fixture on disk.
class MarkerReader final : public MXFileReader {
public:
    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override {
        const auto n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(kTwelveMinutes - position_, 0, *numFrames));
        for (std::uint32_t i = 0; i < n; ++i) buffer->channel(0)[i] = buffer->channel(1)[i] = marker(position_ + i);
        for (std::uint32_t c = 0; c < 2; ++c) buffer->buffers[c].dataByteSize = n * sizeof(float);
        position_ += n;
        *numFrames = n;
        return true;
    }
    bool setFormat(const StreamFormat&) override { return true; }
    StreamFormat format() const override { return StreamFormat::renderChain(); }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override {
        position_ = frame;
        return true;
    }
    std::int64_t currentFrame() override { return position_; }
    std::int64_t fileFrameCount() override { return kTwelveMinutes; }
    float sampleRate() override { return static_cast<float>(kSessionSampleRate); }

private:
    std::int64_t position_ = 0;
};

// A deck chain on the marker file that keeps the heard frame before every cycle.
struct MarkerDeck : test::DeckChainRig {
    MarkerDeck() {
        player->setReaderFactory([](const Url&, StreamFormat*, const Dictionary&, Ref<Error>*) -> Ref<MXFileReader> {
            return make<MarkerReader>();
        });
    }
    void record() {
        heardFrames.push_back(resampler->heardFrame());
        cycle();
    }
    void play(double seconds) {
        for (int i = 0, n = static_cast<int>(framesFromSeconds(seconds) / 128); i < n; ++i) record();
    }
    std::vector<double> heardFrames;
};

bool whole(double frame) { return std::floor(frame) == frame; }

// A cue at 600 s: at rate 1 the output plays frame 26 460 000 and every one
// after it, and the heard position names the frame each cycle starts with;
// with key lock the heard position is that frame from the cycle the cue is
// noticed in, and a whole frame ever after.
TEST(FramePosition, CueAtTenMinutesIsHeardAtItsExactFrame) {
    for (bool keyLock : {false, true}) {
        SCOPED_TRACE(keyLock ? "key lock" : "varispeed");
        MarkerDeck deck;
        ASSERT_TRUE(deck.load("marker"));
        ASSERT_EQ(deck.player->frameCount(), kTwelveMinutes);
        deck.resampler->setPreservesPitch(keyLock);
        deck.player->setPlaying(true);
        deck.play(0.3);
        ASSERT_EQ(deck.resampler->isKeyLockActive(), keyLock);

        deck.player->setStartFrameInSeconds(600.0f);
        EXPECT_EQ(deck.player->currentFrame(), kCueFrame);
        const std::size_t cueCycle = deck.heardFrames.size();
        deck.play(0.5);

        if (!keyLock) {
            std::size_t at = cueCycle * 128;
            while (at < deck.left.size() && deck.left[at] != marker(kCueFrame)) ++at;
            ASSERT_LT(at, deck.left.size()) << "frame " << kCueFrame << " never played";
            for (std::size_t k = at; k < deck.left.size(); ++k)
                ASSERT_EQ(deck.left[k], marker(kCueFrame + static_cast<std::int64_t>(k - at))) << "output frame " << k;
            for (std::size_t c = at / 128 + 1; c < deck.heardFrames.size(); ++c)
                ASSERT_EQ(deck.heardFrames[c], static_cast<double>(kCueFrame + static_cast<std::int64_t>(c * 128 - at)))
                    << "cycle " << c;
        } else {
            EXPECT_EQ(deck.heardFrames[cueCycle + 1], static_cast<double>(kCueFrame));
            for (std::size_t c = cueCycle + 2; c < deck.heardFrames.size(); ++c) {
                ASSERT_TRUE(whole(deck.heardFrames[c])) << "cycle " << c << ": " << deck.heardFrames[c];
                ASSERT_GE(deck.heardFrames[c], deck.heardFrames[c - 1]) << "cycle " << c;
            }
            const double played = static_cast<double>((deck.heardFrames.size() - cueCycle - 1) * 128);
            EXPECT_NEAR(deck.heardFrames.back(), static_cast<double>(kCueFrame) + played,
                        128.0 + QOTimePitchDirect::kJumpLatencyFrames);
        }
    }
}

// Each slice publishes the frame heard after it with the host time at which
// it is heard and the rate: one reading, from which the next slice's frame
// follows. A standing deck publishes rate 0; slices without a host time
// publish nothing usable.
TEST(FramePosition, EachSlicePublishesItsHeardFrameWithTheHostTimeAndTheRate) {
    MarkerDeck deck;
    ASSERT_TRUE(deck.load("marker"));
    deck.player->setPlaying(true);
    deck.play(0.05);
    EXPECT_FALSE(deck.resampler->heardTime()) << "no host time yet";

    deck.nextHostTime = 7'000'000'000;
    for (double rate : {1.0, 0.5, 1.25}) {
        SCOPED_TRACE(rate);
        deck.resampler->setRate(static_cast<float>(rate));
        deck.play(0.05);
        const auto first = deck.resampler->heardTime();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->hostTime, deck.nextHostTime) << "heard when the slice has played out";
        EXPECT_EQ(first->frame, deck.resampler->heardFrame());
        EXPECT_NEAR(first->rate, rate, 1e-6);
        deck.record();
        const auto second = deck.resampler->heardTime();
        ASSERT_TRUE(second);
        const double elapsed = static_cast<double>(second->hostTime - first->hostTime) / 1e9;
        EXPECT_NEAR(second->frame, first->frame + first->rate * elapsed * kSessionSampleRate, 0.01);
    }

    deck.player->setPlaying(false);
    deck.record();
    const auto standing = deck.resampler->heardTime();
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->rate, 0.0);
    EXPECT_EQ(standing->frame, static_cast<double>(deck.player->currentFrame()));

    deck.nextHostTime = 0;
    deck.record();
    EXPECT_FALSE(deck.resampler->heardTime());
}

// Key lock switched on and off ten minutes in: the resampler plays on,
// frame for frame, while the time-pitch unit primes, and the unit takes over
// at the very frame the resampler would have played next; the resampler
// goes on from the very frame the unit was playing.
TEST(FramePosition, SwitchingKeyLockKeepsThePositionToTheFrame) {
    MarkerDeck deck;
    ASSERT_TRUE(deck.load("marker"));
    deck.player->setStartFrameInSeconds(600.0f);
    deck.player->setPlaying(true);
    deck.play(0.2);
    const double before = deck.resampler->heardFrame();
    ASSERT_TRUE(whole(before));
    ASSERT_GT(before, static_cast<double>(kCueFrame));

    deck.resampler->setPreservesPitch(true);
    const std::size_t from = deck.left.size();
    deck.play(0.3);
    ASSERT_TRUE(deck.resampler->isKeyLockActive());
    // Frame for frame until the unit's first frame fades in.
    std::size_t exact = 0;
    while (from + exact < deck.left.size() &&
           deck.left[from + exact] == marker(static_cast<std::int64_t>(before) + static_cast<std::int64_t>(exact)))
        ++exact;
    EXPECT_GE(exact, MXTResampler::kHandOverFrames - MXTResampler::kHandOverTail);
    // From there the unit plays on from that frame: no frame skipped or repeated.
    const std::size_t takeover = (from + exact) / 128 + 1;
    ASSERT_LT(takeover + 8, deck.heardFrames.size());
    for (std::size_t c = takeover; c < takeover + 8; ++c)
        EXPECT_NEAR(deck.heardFrames[c], before + static_cast<double>((c - from / 128) * 128), 1.0) << "cycle " << c;

    deck.resampler->setPreservesPitch(false);
    for (int i = 0; i < 200 && deck.resampler->isKeyLockActive(); ++i) deck.record();
    ASSERT_FALSE(deck.resampler->isKeyLockActive());
    const double keyLockHeard = deck.resampler->heardFrame();
    ASSERT_TRUE(whole(keyLockHeard));
    deck.record();  // fades in
    EXPECT_EQ(deck.resampler->heardFrame(), keyLockHeard + 128);
    deck.record();
    const std::size_t first = deck.left.size() - 128;
    for (std::size_t k = 0; k < 128; ++k)
        ASSERT_EQ(deck.left[first + k],
                  marker(static_cast<std::int64_t>(keyLockHeard) + 128 + static_cast<std::int64_t>(k)))
            << "output frame " << k << " of the second resampled slice";
}

}  // namespace
}  // namespace mixlo
