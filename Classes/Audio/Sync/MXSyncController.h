// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class MXModel;
class Observation;
class QOBeatSynchronizer;
class Turntable;

// Syncs decks: matches a deck's tempo to its master at once, aligns its beat
// grid a moment later and hands it to the beat synchroniser, which keeps it
// in phase. Keeps every deck's "canSync" current. Main thread.
class MXSyncController : public Object {
    MIXLO_OBJECT(MXSyncController)
public:
    // Works on the given model (the shared one unless given).
    explicit MXSyncController(MXModel* model = nullptr);
    ~MXSyncController() override;

    static Ref<MXSyncController> sharedSyncController();

    void sync(Turntable* turntable);
    // Sync off for every deck when any is synced, else every deck to the master.
    void syncToggleAll();
    void syncToggle(Turntable* turntable);
    void cancelSync(Turntable* turntable);
    // The other synced decks take the deck's tempo.
    void syncTempoOfSlavesToMasterTurntable(Turntable* turntable);

    // The deck that `turntable` would follow: the user's sync master, else the
    // synchroniser's master, else the model's best choice; never the deck itself.
    Ref<Turntable> masterForTurntable(Turntable* turntable) const;
    // Both decks have a loaded song with a known tempo.
    bool canSyncTurntable(Turntable* turntable, Turntable* toMaster) const;

    // Made on first use and kept.
    Ref<QOBeatSynchronizer> beatSynchronizer();

private:
    void matchTempo(Turntable& turntable, const Turntable& master);
    void alignBeatGrid(Turntable& turntable, Turntable& master);
    void startBeatSync(Turntable* turntable, Turntable* master);
    void updateCanSync();
    MXModel& model() const;

    MXModel* model_;  // not retained
    Ref<QOBeatSynchronizer> beatSynchronizer_;
    std::array<Ref<Timer>, 2> pendingAlignments_;  // per deck, until the grid is aligned
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
