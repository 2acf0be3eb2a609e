// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"
#include "tests/Classes/Audio/Sync/SyncFixture.h"

namespace mixlo {
namespace {

// A deck handed to the synchroniser plays on at its own tempo until the first
// correction, whatever temporary speed it was left with: the initial 1.0, or
// one from an earlier sync.
TEST_F(SyncFixture, ADeckStartsFollowingTheSynchroniserAtItsOwnTempo) {
    Ref<QOBeatSynchronizer> sync = make<QOBeatSynchronizer>(model.get());
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 123.0f);
    deck1->setIsPlaying(true);
    deck2->setIsPlaying(true);
    deck2->effect("tempo")->setCurrentValue(120.0f / 123.0f);
    deck1->setTemporaryMasterSpeed(1.3f);  // left over

    sync->startSynchronizingSlave(deck2.get(), deck1.get());
    EXPECT_FLOAT_EQ(deck2->temporarySpeed(), 120.0f / 123.0f);

    // The master hands over: the old master becomes a slave at its own tempo.
    sync->updateMasterWithTurntable(deck2.get());
    EXPECT_TRUE(deck1->temporaryMasterSpeedMode());
    EXPECT_FLOAT_EQ(deck1->temporarySpeed(), 1.0f);
}

}  // namespace
}  // namespace mixlo
