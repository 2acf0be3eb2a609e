// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class MXModel;
class Observation;
class Turntable;
struct Change;

// Keeps the beats of synced decks (slaves) on the beats of a master deck
// while they play: a timer fires on the master's beats and, every fourth
// firing, gives each slave a temporary speed that closes the phase error a
// few beats ahead. Leaves sync on its own when the decks drift too far apart
// or the user takes a deck over, and hands the master role on when the master
// falls silent. Acts on the model decks only; main thread.
class QOBeatSynchronizer : public Object {
    MIXLO_OBJECT(QOBeatSynchronizer)
public:
    // Observes the decks and the mixer of the model (the shared one unless given).
    explicit QOBeatSynchronizer(MXModel* model = nullptr);
    ~QOBeatSynchronizer() override;

    void startSynchronizingSlave(Turntable* slave, Turntable* toMaster);
    void stopSynchronizingTable(Turntable* table);

    Turntable* masterTurntable() const { return master_; }
    void setMasterTurntable(Turntable* turntable) { master_ = turntable; }
    const std::vector<Ref<Turntable>>& slaveTurntables() const { return slaves_; }

    bool isActive() const { return static_cast<bool>(timer_); }
    bool isInSyncMode() const;
    bool isMasterSyncTurntableSet() const;

    void pauseSynchronizingTable(Turntable* table);
    void resumeSynchronizingTable(Turntable* table);
    void updateMasterWithTurntable(Turntable* table);
    void updateMasterAvoidingTurntable(Turntable* table);
    // Sync off for every deck.
    void cancelSyncMode();
    void printState() const;

    // How many master beats make one slave beat (1 unless the master plays
    // at a whole multiple of the slave's tempo).
    std::int32_t beatSyncInterval() const;
    // Seconds until the master's next sync beat; 0 when none can be found.
    double timeUntilNextFireDate() const;
    // One speed correction; false when the slave has drifted too far to keep.
    bool adjustTemporarySpeedOfSlave(Turntable& slave, Turntable& toMaster, double fireInterval);

private:
    void restartTimer();
    void scheduleTimer(double interval);
    void invalidateTimer();
    void onSyncBeatGridAfterDelay();
    void cancelSyncModeForTable(Turntable* table);
    void removeSlave(Turntable* table);
    bool isSlave(const Turntable* table) const;
    void observeTurntable(Turntable& turntable);
    void turntableChanged(Turntable& turntable, std::string_view key, const Change& change);
    void audibleVolumeChanged();
    void masterSyncTurntableChanged();
    MXModel& model() const;

    MXModel* model_;  // not retained
    Ref<Timer> timer_;
    Turntable* master_ = nullptr;  // not retained
    std::vector<Ref<Turntable>> slaves_;
    std::int32_t syncBeatPeriod_ = 4;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
