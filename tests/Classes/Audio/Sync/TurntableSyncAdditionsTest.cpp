// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "tests/Classes/Audio/BeatGridDeck.h"

namespace mixlo {
namespace {

using TurntableSync = test::BeatGridDeck<>;

TEST_F(TurntableSync, SearchesAroundThePlayPosition) {
    position.seconds = 3.2f;
    using T = TurntableSyncAdditions;
    // Down-beats are beats 1, 5, 9, 13: 0.5, 2.5, 4.5, 6.5 s.
    EXPECT_FLOAT_EQ(T::closestDownBeat(*deck), 2.5f);
    EXPECT_FLOAT_EQ(T::closestDownBeatPrevious(*deck), 2.5f);
    EXPECT_FLOAT_EQ(T::closestDownBeatPreviousOrEqual(*deck), 2.5f);
    EXPECT_FLOAT_EQ(T::closestDownBeatNext(*deck), 4.5f);
    EXPECT_FLOAT_EQ(T::closestDownBeatNextOrEqual(*deck), 4.5f);
    EXPECT_FLOAT_EQ(T::closestBeat(*deck), 3.0f);
    EXPECT_FLOAT_EQ(T::closestBeatPrevious(*deck), 3.0f);
    EXPECT_FLOAT_EQ(T::closestBeatPreviousOrEqual(*deck), 3.0f);
    EXPECT_FLOAT_EQ(T::closestBeatNext(*deck), 3.5f);
    EXPECT_FLOAT_EQ(T::closestBeatNextOrEqual(*deck), 3.5f);
    EXPECT_FLOAT_EQ(T::closestBeatForTime(*deck, 0.995f, QOSyncSearchPrevious), 0.5f);
    EXPECT_FLOAT_EQ(T::closestDownBeatForTime(*deck, 4.5f, QOSyncSearchNext), 6.5f);
    // No onsets were analysed: every onset search answers the position itself.
    EXPECT_TRUE(T::onsetsArray(*deck).isNil());
    EXPECT_FLOAT_EQ(T::closestOnset(*deck), 3.2f);
    EXPECT_FLOAT_EQ(T::closestOnsetNext(*deck), 3.2f);
    EXPECT_FLOAT_EQ(T::closestOnsetForTime(*deck, 1.0f, QOSyncSearchPrevious), 1.0f);
}

TEST_F(TurntableSync, MissingGridOrSignatureNeverHangs) {
    // No time signature: the bar counts four beats instead of never advancing.
    deck->song()->setTimeSignatureIndex(0);
    ASSERT_EQ(TurntableSyncAdditions::downBeatsArray(*deck).arrayValue().size(), 4u);
    // No grid at all: the position itself.
    deck->song()->setBeats(Value());
    position.seconds = 7.0f;
    EXPECT_FLOAT_EQ(TurntableSyncAdditions::closestBeat(*deck), 7.0f);
    EXPECT_FLOAT_EQ(TurntableSyncAdditions::closestDownBeatNext(*deck), 7.0f);
}

}  // namespace
}  // namespace mixlo
