// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"
#include "tests/Classes/Audio/Sync/SyncFixture.h"

namespace mixlo {
namespace {

class BeatSynchronizer : public SyncFixture {
protected:
    void startSynced(float masterBpm = 120.0f, float slaveBpm = 120.0f) {
        loadGrid(*deck1, masterBpm);
        loadGrid(*deck2, slaveBpm);
        playhead1->setPosition(10.0);
        playhead2->setPosition(10.0);
        deck1->setIsPlaying(true);
        deck2->setIsPlaying(true);
        sync->startSynchronizingSlave(deck2.get(), deck1.get());
    }
    bool slaveListHas(const Turntable* deck) const {
        for (const auto& s : sync->slaveTurntables())
            if (s.get() == deck) return true;
        return false;
    }

    Ref<QOBeatSynchronizer> sync = make<QOBeatSynchronizer>(model.get());
};

TEST_F(BeatSynchronizer, SpeedCorrectionKeepsAppliesOrGivesUp) {
    // Both stopped on 120 BPM grids; four intervals of 0.5 s look 2 s ahead to
    // the master's down-beat at 12 s, so the slave needs (12 - ps) / 2.
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 120.0f);
    playhead1->setPosition(10.0);
    struct Case {
        double slavePosition;
        bool keeps;
        float appliedOnFourth;
    } cases[] = {
        {9.96, true, 1.02f},  // 2 % faster: applied
        {9.998, true, 1.0f},  // 0.1 %: the deck's own tempo
        {9.94, false, 0.9f},  // 3 %: sync given up, nothing set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slavePosition);
        Ref<QOBeatSynchronizer> fresh = make<QOBeatSynchronizer>(model.get());
        playhead2->setPosition(c.slavePosition);
        deck2->setTemporaryMasterSpeed(0.9f);
        for (int firing = 1; firing <= 4; ++firing) {
            EXPECT_EQ(fresh->adjustTemporarySpeedOfSlave(*deck2, *deck1, 0.5), c.keeps);
            EXPECT_FLOAT_EQ(deck2->temporaryMasterSpeed(), firing < 4 ? 0.9f : c.appliedOnFourth)
                << "firing " << firing;
        }
    }
}

TEST_F(BeatSynchronizer, FiresOnMasterBeatsOrDownBeatsForMultiples) {
    startSynced();
    EXPECT_EQ(sync->beatSyncInterval(), 1);
    EXPECT_NEAR(sync->timeUntilNextFireDate(), 0.5, 1e-4);  // the beat after the nearest one
    sync->cancelSyncMode();

    startSynced(128.0f, 64.0f);
    EXPECT_EQ(sync->beatSyncInterval(), 2);
    // Two beats ahead of 10 s lies 10.78 s; the next down-beat after it is 11.25 s.
    EXPECT_NEAR(sync->timeUntilNextFireDate(), 1.25, 1e-3);
}

TEST_F(BeatSynchronizer, UserTakingOverADeckCancelsOrPausesIt) {
    startSynced();
    ASSERT_TRUE(sync->isActive());
    // Slip mode shields the slave: the platter is touched, the speed only pauses.
    deck2->setSlipMode(true);
    EXPECT_FALSE(deck2->temporaryMasterSpeedMode());
    deck2->setIsHandOnTurntable(true);
    EXPECT_TRUE(deck2->syncMode());
    deck2->setIsHandOnTurntable(false);
    deck2->setSlipMode(false);
    EXPECT_TRUE(deck2->temporaryMasterSpeedMode());

    deck2->setIsHandOnTurntable(true);
    EXPECT_FALSE(deck2->syncMode());
    EXPECT_FALSE(deck1->syncMode());
    EXPECT_FALSE(sync->isActive());
    deck2->setIsHandOnTurntable(false);

    // Stopping the master with its only slave ends sync for both.
    sync->startSynchronizingSlave(deck2.get(), deck1.get());
    deck1->setIsPlaying(false);
    EXPECT_FALSE(model->isInSyncMode());
    EXPECT_EQ(sync->masterTurntable(), nullptr);
    EXPECT_FALSE(sync->isActive());
}

TEST_F(BeatSynchronizer, SilentMasterHandsOverToTheOtherDeck) {
    startSynced();
    model->mixer()->setValueForKeyPath(Value(0.0f), "volumeEffectChannel1.currentValue");
    EXPECT_EQ(sync->masterTurntable(), deck2.get());
    EXPECT_TRUE(slaveListHas(deck1.get()));
    EXPECT_FALSE(slaveListHas(deck2.get()));
    EXPECT_TRUE(deck1->temporaryMasterSpeedMode());
    EXPECT_FALSE(deck2->temporaryMasterSpeedMode());
}

TEST_F(BeatSynchronizer, NamingAMasterWithoutOneOnlySetsIt) {
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 120.0f);
    deck1->setSyncMode(true);  // left over, with no master held here
    model->setMasterSyncTurntable(deck2);
    EXPECT_EQ(sync->masterTurntable(), deck2.get());
    EXPECT_TRUE(sync->slaveTurntables().empty());
    advance(1.0);  // the timer runs without slaves
    EXPECT_EQ(sync->masterTurntable(), deck2.get());
}

TEST_F(BeatSynchronizer, KeepsEqualTemposInPhaseWhilePlaying) {
    startSynced();
    for (int beat = 0; beat < 16; ++beat) {
        advance(0.5);
        EXPECT_NEAR(phaseError(0.5), 0.0, 0.001);
    }
    EXPECT_TRUE(deck2->syncMode());
    EXPECT_FLOAT_EQ(deck2->temporarySpeed(), 1.0f);
}

}  // namespace
}  // namespace mixlo
