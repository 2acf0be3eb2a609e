// SPDX-License-Identifier: GPL-3.0-or-later
// The rules by which the one-deck screen changes deck, as tables.
#include <gtest/gtest.h>

#include "Classes/DeckScreens/DeckSwitching.h"

namespace mixlo::test {
namespace {

TEST(DeckSwitchingTest, TheScreenFollowsOnlyAnEndReachedInASmallStep) {
    struct Case {
        double from, to;
        bool modifier;
        std::optional<int> deck;
    } cases[] = {
        {0.9, 1.0, false, 2},
        {0.1, 0.0, false, 1},
        {0.52, 1.0, false, 2},
        {0.5, 1.0, false, std::nullopt},  // a step of 0.49 or more is a cut
        {0.0, 1.0, false, std::nullopt},
        {1.0, 1.0, false, std::nullopt},
        {0.7, 0.8, false, std::nullopt},
        {0.9, 1.0, true, std::nullopt},  // the shift modifier held
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossfaderFollowTarget(c.from, c.to, c.modifier), c.deck) << c.from << " -> " << c.to;
}

TEST(DeckSwitchingTest, ADeckChosenAwayFromItsEndLocksTheOther) {
    EXPECT_EQ(deckIndexToLock(1, 0.0), std::nullopt);
    EXPECT_EQ(deckIndexToLock(1, 0.5), 1);
    EXPECT_EQ(deckIndexToLock(2, 1.0), std::nullopt);
    EXPECT_EQ(deckIndexToLock(2, 0.99), 0);
    EXPECT_EQ(deckSlideDuration(true), 1.0);
    EXPECT_EQ(deckSlideDuration(false), 0.3);
}

}  // namespace
}  // namespace mixlo::test
