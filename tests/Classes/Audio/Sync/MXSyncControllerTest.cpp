// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"
#include "tests/Classes/Audio/Sync/SyncFixture.h"

namespace mixlo {
namespace {

class SyncController : public SyncFixture {
protected:
    Ref<MXSyncController> controller = make<MXSyncController>(model.get());
};

TEST_F(SyncController, CanSyncOnlyWithTwoLoadedTempos) {
    EXPECT_FALSE(deck1->canSync());
    loadGrid(*deck1, 120.0f);
    EXPECT_FALSE(deck1->canSync());
    EXPECT_FALSE(deck2->canSync());
    loadGrid(*deck2, 123.0f);
    EXPECT_TRUE(deck1->canSync());
    EXPECT_TRUE(deck2->canSync());

    // A deck that cannot sync is left alone.
    deck2->song()->setLoadingSuccess(false);
    EXPECT_FALSE(deck1->canSync());
    controller->sync(deck1.get());
    advance(0.2);
    EXPECT_FLOAT_EQ(deck1->masterSpeed(), 1.0f);
    EXPECT_FALSE(model->isInSyncMode());
}

TEST_F(SyncController, SyncMatchesTempoThenAlignsAndHoldsTheBeats) {
    loadGrid(*deck1, 120.0f, 0.1);
    loadGrid(*deck2, 123.0f, 0.05);
    playhead1->setPosition(10.0);
    playhead2->setPosition(20.37);
    deck1->setIsPlaying(true);
    deck2->setIsPlaying(true);

    controller->sync(deck2.get());
    EXPECT_NEAR(deck2->displayBPM(), 120.0f, 0.02f);
    EXPECT_FALSE(deck2->syncMode());  // the grid follows a moment later
    advance(0.1);
    EXPECT_TRUE(deck1->syncMode());
    EXPECT_TRUE(deck2->syncMode());
    EXPECT_TRUE(deck2->temporaryMasterSpeedMode());
    EXPECT_EQ(controller->beatSynchronizer()->masterTurntable(), deck1.get());
    EXPECT_NEAR(phaseError(0.5), 0.0, 0.001);

    // The slave's audio lags 15 ms behind: the synchroniser pulls it back in.
    playhead2->setPosition(playhead2->position() - 0.015 * deck2->masterSpeed());
    std::vector<double> errors;
    for (int beat = 0; beat < 32; ++beat) {  // 8 bars
        advance(0.5);
        errors.push_back(std::fabs(phaseError(0.5)));
    }
    EXPECT_TRUE(deck2->syncMode());
    std::vector<double> lastBars(errors.end() - 16, errors.end());
    std::sort(lastBars.begin(), lastBars.end());
    EXPECT_LT(lastBars[lastBars.size() / 2], 0.005);
    EXPECT_LT(lastBars.back(), 0.015);
    EXPECT_NEAR(deck2->song()->bpm() * deck2->masterSpeed(), 120.0f, 0.02f);
}

TEST_F(SyncController, EqualTempoStartsTheDeckWithAPlayingMaster) {
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 120.0f);
    deck1->setIsPlaying(true);
    controller->sync(deck2.get());
    EXPECT_TRUE(deck2->isPlaying());
}

TEST_F(SyncController, BeatSyncNeedsGridsThatAreNotOptimised) {
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 123.0f);
    deck2->song()->setBeatAnalysisOptimized(true);
    controller->sync(deck2.get());
    advance(0.2);
    EXPECT_NEAR(deck2->displayBPM(), 120.0f, 0.02f);
    EXPECT_FALSE(model->isInSyncMode());
}

TEST_F(SyncController, TogglingAndCancelling) {
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 123.0f);
    deck1->setIsPlaying(true);
    deck2->setIsPlaying(true);

    // Cancelled before the grid was aligned: beat sync never starts.
    controller->syncToggle(deck2.get());
    controller->cancelSync(deck2.get());
    advance(0.2);
    EXPECT_FALSE(model->isInSyncMode());

    controller->syncToggle(deck2.get());
    advance(0.2);
    EXPECT_TRUE(deck2->syncMode());
    controller->syncToggle(deck2.get());
    EXPECT_FALSE(deck1->syncMode());
    EXPECT_FALSE(deck2->syncMode());
    EXPECT_FALSE(deck2->temporaryMasterSpeedMode());

    // All on follows the model's master choice; all off ends it for every deck.
    model->setMasterSyncTurntable(deck2);
    deck2->effect("tempo")->setCurrentValue(1.02f);
    controller->syncToggleAll();
    advance(0.2);
    EXPECT_EQ(controller->beatSynchronizer()->masterTurntable(), deck2.get());
    EXPECT_NEAR(deck1->displayBPM(), 123.0f * 1.02f, 0.02f);
    EXPECT_TRUE(deck1->syncMode());
    controller->syncToggleAll();
    EXPECT_FALSE(model->isInSyncMode());
    EXPECT_FALSE(controller->beatSynchronizer()->isActive());
}

TEST_F(SyncController, SlavesFollowTheTempoOfTheDeckTheUserMoves) {
    loadGrid(*deck1, 120.0f);
    loadGrid(*deck2, 123.0f);
    controller->sync(deck2.get());
    advance(0.2);
    deck1->effect("tempo")->setCurrentValue(1.05f);
    controller->syncTempoOfSlavesToMasterTurntable(deck1.get());
    EXPECT_NEAR(deck2->displayBPM(), 126.0f, 0.02f);
}

}  // namespace
}  // namespace mixlo
