// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Audio/QORealTimeProcessingDelegate.h"
#include "Classes/Model/Effect.h"
#include "platform/audio/AudioTypes.h"
#include "tests/Classes/Audio/BeatGridDeck.h"

namespace mixlo {
namespace {

struct BarCase {
    float position;
    std::int64_t frameOffsetInCurrentBar;
    std::int64_t framesUntilNextBeat;
};

using RealTimeProcessingDelegate = test::BeatGridDeck<testing::TestWithParam<BarCase>>;

TEST_P(RealTimeProcessingDelegate, AnswersFramesInTheBarAndToTheNextBeat) {
    const BarCase& c = GetParam();
    position.seconds = c.position;
    auto delegate = QORealTimeProcessingDelegate::initWithTurntable(deck.get());
    EXPECT_EQ(delegate->frameOffsetInCurrentBar(), c.frameOffsetInCurrentBar);
    EXPECT_EQ(delegate->framesUntilNextBeat(), c.framesUntilNextBeat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealTimeProcessingDelegate,
    testing::Values(BarCase{3.0f, 22050, 22050},             // half a second into the bar, next beat 0.5 s ahead
                    BarCase{2.75f, 11025, 11025},            // a quarter of a second on both sides
                    BarCase{2.5f, 0, 22050},                 // on the down-beat itself
                    BarCase{0.25f, 0, 11025},                // before the first down-beat
                    BarCase{7.5f, framesFromSeconds(1), 0},  // on the last beat: no next beat in the grid
                    BarCase{20.0f, 0, 0}));                  // far past the grid: nothing within reach

// A deck playing faster or slower than its grid: the effects count their
// bar in the frames they are handed, so the answers are frames of the output.
using RealTimeProcessingDelegateSpeed = test::BeatGridDeck<>;

TEST_F(RealTimeProcessingDelegateSpeed, AnswersFramesAtTheDecksTempo) {
    deck->setIsPlaying(true);
    for (float speed : {1.05f, 0.95f, 128.0f / 120.0f}) {
        SCOPED_TRACE(speed);
        deck->effect("tempo")->setCurrentValue(speed);
        position.seconds = 3.0f;  // half a second of the song into the bar, as much to the next beat
        auto delegate = QORealTimeProcessingDelegate::initWithTurntable(deck.get());
        EXPECT_NEAR(delegate->frameOffsetInCurrentBar(), 22050 / speed, 1.0);
        EXPECT_NEAR(delegate->framesUntilNextBeat(), 22050 / speed, 1.0);
    }
}

TEST(RealTimeProcessingDelegateState, FollowsTheDecksPlayingStateAndCopesWithoutADeck) {
    auto deck = make<Turntable>(2);
    auto delegate = QORealTimeProcessingDelegate::initWithTurntable(deck.get());
    EXPECT_FALSE(delegate->isPlaying());
    deck->setIsPlaying(true);
    EXPECT_TRUE(delegate->isPlaying());

    auto orphan = QORealTimeProcessingDelegate::initWithTurntable(nullptr);
    EXPECT_FALSE(orphan->isPlaying());
    EXPECT_EQ(orphan->frameOffsetInCurrentBar(), 0);
    EXPECT_EQ(orphan->framesUntilNextBeat(), 0);
}

}  // namespace
}  // namespace mixlo
