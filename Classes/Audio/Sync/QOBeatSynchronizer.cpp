// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"

#include <algorithm>
#include <cmath>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOBeatSynchronizer, Object) {}

namespace {
constexpr float kMaxDeviation = 0.025f;         // beyond this the slave leaves sync
constexpr float kNeglectedDeviation = 0.0025f;  // below this the slave plays its own tempo
constexpr std::int32_t kCorrectionPeriod = 4;   // firings per speed correction
constexpr double kLookAheadIntervals = 4.0;

// A tempo the user tapped rather than one the analysis found (or its double or half).
bool isBPMValueManuallyTapped(const Song& song) {
    const float manual = song.manualBpm();
    if (!(manual > 0.0f)) return false;
    const float analysed = song.beatAnalysisBpm();
    return manual != analysed && manual != analysed * 2.0f && manual != analysed / 2.0f;
}
}  // namespace

QOBeatSynchronizer::QOBeatSynchronizer(MXModel* model) : model_(model) {
    slaves_.reserve(2);
    for (std::int32_t n = 1; n <= 2; ++n)
        if (Ref<Turntable> deck = this->model().turntableNumber(n)) observeTurntable(*deck);
    for (std::int32_t n = 1; n <= 2; ++n)
        observations_.push_back(this->model().observe(format("mixer.audibleVolume%d", n), ObservingNew,
                                                      [this](const Change&) { audibleVolumeChanged(); }));
    observations_.push_back(this->model().observe("masterSyncTurntable", ObservingNew,
                                                  [this](const Change&) { masterSyncTurntableChanged(); }));
}

QOBeatSynchronizer::~QOBeatSynchronizer() {
    for (const auto& o : observations_) o->invalidate();
    invalidateTimer();
}

MXModel& QOBeatSynchronizer::model() const { return model_ ? *model_ : currentModel(); }

void QOBeatSynchronizer::observeTurntable(Turntable& turntable) {
    for (const char* key : {"isPlaying", "reverse", "scratchingMode", "slipMode", "isHandOnTurntable",
                            "aboutToLoadNewSong", "song.manualBpm", "song.manualFirstDownBeatIndex"}) {
        std::string_view k(key);
        Turntable* deck = &turntable;
        observations_.push_back(
            turntable.observe(k, ObservingNew | ObservingOld,
                              [this, deck, k](const Change& change) { turntableChanged(*deck, k, change); }));
    }
}

// --- State ---

bool QOBeatSynchronizer::isInSyncMode() const { return model().isInSyncMode(); }
bool QOBeatSynchronizer::isMasterSyncTurntableSet() const { return static_cast<bool>(model().masterSyncTurntable()); }

bool QOBeatSynchronizer::isSlave(const Turntable* table) const {
    return std::any_of(slaves_.begin(), slaves_.end(), [table](const Ref<Turntable>& t) { return t.get() == table; });
}

void QOBeatSynchronizer::removeSlave(Turntable* table) {
    std::erase_if(slaves_, [table](const Ref<Turntable>& t) { return t.get() == table; });
}

void QOBeatSynchronizer::printState() const {
    log("*************");
    log("Master: %i", master_ ? master_->turntableNumber() : 0);
    for (const auto& slave : slaves_) log("Slave: %i", slave->turntableNumber());
    log("*************");
}

// --- Starting and stopping ---

namespace {
// The deck keeps its own tempo until the first correction: the temporary
// speed it would switch to may be left over from an earlier sync, or the
// model's initial 1.0, and playing at it would throw the deck off the beat.
void followTemporaryMasterSpeed(Turntable& deck) {
    deck.setTemporaryMasterSpeed(deck.masterSpeed());
    deck.setTemporaryMasterSpeedMode(true);
}
}  // namespace

void QOBeatSynchronizer::startSynchronizingSlave(Turntable* slave, Turntable* toMaster) {
    if (!slave || !toMaster) return;
    if (!master_) {
        master_ = toMaster;
        master_->setSyncMode(true);
    }
    if (!isSlave(slave)) slaves_.push_back(Ref<Turntable>(slave));
    slave->setSyncMode(true);
    followTemporaryMasterSpeed(*slave);
    restartTimer();
}

void QOBeatSynchronizer::stopSynchronizingTable(Turntable* table) { cancelSyncModeForTable(table); }

void QOBeatSynchronizer::pauseSynchronizingTable(Turntable* table) {
    if (!table) return;
    if (table == master_) updateMasterAvoidingTurntable(table);
    table->setTemporaryMasterSpeedMode(false);
}

void QOBeatSynchronizer::resumeSynchronizingTable(Turntable* table) {
    if (!table) return;
    followTemporaryMasterSpeed(*table);
    restartTimer();
}

void QOBeatSynchronizer::updateMasterWithTurntable(Turntable* table) {
    if (!table || table == master_) return;
    if (isSlave(table)) {
        removeSlave(table);
        table->setTemporaryMasterSpeedMode(false);
    }
    // Without a master there is no one to demote: the deck only becomes master.
    if (master_) {
        slaves_.push_back(Ref<Turntable>(master_));
        followTemporaryMasterSpeed(*master_);
    }
    master_ = table;
    restartTimer();
}

void QOBeatSynchronizer::updateMasterAvoidingTurntable(Turntable* table) {
    updateMasterWithTurntable(model().masterTurntable(table).get());
}

void QOBeatSynchronizer::cancelSyncMode() {
    invalidateTimer();
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        if (Ref<Turntable> deck = model().turntableNumber(n)) {
            deck->setTemporaryMasterSpeedMode(false);
            deck->setSyncMode(false);
        }
    }
    master_ = nullptr;
    slaves_.clear();
}

void QOBeatSynchronizer::cancelSyncModeForTable(Turntable* table) {
    if (!table) return;
    if (table == master_) {
        table->setSyncMode(false);
        if (slaves_.size() >= 2) {
            updateMasterAvoidingTurntable(table);
            table->setTemporaryMasterSpeedMode(false);
            removeSlave(table);
        } else if (slaves_.size() == 1) {
            Ref<Turntable> slave = slaves_.front();
            slave->setTemporaryMasterSpeedMode(false);
            slave->setSyncMode(false);
            slaves_.clear();
            master_ = nullptr;
        }
    } else {
        table->setTemporaryMasterSpeedMode(false);
        table->setSyncMode(false);
        removeSlave(table);
        if (slaves_.empty() && master_) {
            master_->setSyncMode(false);
            master_ = nullptr;
        }
    }
    if (!master_ || slaves_.empty()) invalidateTimer();
}

// --- Timing ---

std::int32_t QOBeatSynchronizer::beatSyncInterval() const {
    if (!master_ || slaves_.empty()) return 1;
    const Turntable& s = *slaves_.front();
    const double ratio = (master_->song()->bpm() * master_->masterSpeed()) / (s.song()->bpm() * s.masterSpeed());
    if (!std::isfinite(ratio)) return 1;
    const double r = std::round(ratio);
    return r > 1.0 ? static_cast<std::int32_t>(r) : 1;
}

double QOBeatSynchronizer::timeUntilNextFireDate() const {
    if (!master_) return 0.0;
    Turntable& m = *master_;
    const float position = m.currentAudioTime();
    float t = TurntableSyncAdditions::closestBeatForTime(m, position, QOSyncSearchNearest);
    const std::int32_t interval = beatSyncInterval();
    const Value beats = TurntableSyncAdditions::beatsArray(m);
    const std::int64_t k = QOSyncUtilities::indexOfNearestTimeInArray(beats, QOSyncSearchNearest, position) + interval;
    if (beats.kind() == Value::Kind::Array && k >= 0 && k < static_cast<std::int64_t>(beats.arrayValue().size()))
        t = beats.arrayValue()[static_cast<std::size_t>(k)].floatValue();
    if (interval >= 2) t = TurntableSyncAdditions::closestDownBeatForTime(m, t, QOSyncSearchNext);
    const double result = std::max((static_cast<double>(t) - position) / m.masterSpeed(), 0.0);
    return std::isnan(result) ? 0.0 : result;
}

void QOBeatSynchronizer::restartTimer() {
    invalidateTimer();
    scheduleTimer(timeUntilNextFireDate());
}

// Each firing re-aims the next one at the master's next sync beat, so the
// timer is re-armed once per firing with the new interval.
void QOBeatSynchronizer::scheduleTimer(double interval) {
    WeakRef<QOBeatSynchronizer> weak(this);
    timer_ = Timer::scheduledTimer(interval, false, [weak](Timer&) {
        if (Ref<QOBeatSynchronizer> self = weak.lock()) self->onSyncBeatGridAfterDelay();
    });
}

void QOBeatSynchronizer::invalidateTimer() {
    if (!timer_) return;
    Ref<Timer> timer = std::move(timer_);
    timer_ = nullptr;
    timer->invalidate();
}

void QOBeatSynchronizer::onSyncBeatGridAfterDelay() {
    if (!master_) {
        invalidateTimer();
        return;
    }
    const double interval = timeUntilNextFireDate();
    if (interval == 0.0) {
        timer_ = nullptr;
        cancelSyncModeForTable(master_);
        return;
    }
    scheduleTimer(interval);
    std::vector<Ref<Turntable>> lost;
    const std::vector<Ref<Turntable>> slaves = slaves_;
    for (const auto& slave : slaves) {
        if (!slave->temporaryMasterSpeedMode() || slave->isHandOnTurntable()) continue;
        if (!adjustTemporarySpeedOfSlave(*slave, *master_, interval)) lost.push_back(slave);
    }
    for (const auto& slave : lost) cancelSyncModeForTable(slave.get());
}

bool QOBeatSynchronizer::adjustTemporarySpeedOfSlave(Turntable& s, Turntable& m, double fireInterval) {
    const float vs = s.masterSpeed();
    const float vm = m.masterSpeed();
    const float ps = s.currentAudioTime();
    const float pm = m.currentAudioTime();
    const double ahead = fireInterval * kLookAheadIntervals;
    const float fs = static_cast<float>(ps + static_cast<double>(vs) * ahead);
    const float fm = static_cast<float>(pm + static_cast<double>(vm) * ahead);
    const float dm = TurntableSyncAdditions::closestDownBeatForTime(m, fm, QOSyncSearchNearest);
    const float offset = vs * ((dm - fm) / vm);
    const float bs = TurntableSyncAdditions::closestBeatForTime(s, fs + offset, QOSyncSearchNearest);
    const float v = static_cast<float>((bs - offset - ps) / ahead);

    const std::int32_t period = syncBeatPeriod_;
    syncBeatPeriod_ = period - 1;
    const float deviation = std::fabs((v - vs) / vs);
    bool keep = !(deviation > kMaxDeviation);
    if (keep && period <= 1) s.setTemporaryMasterSpeed(deviation < kNeglectedDeviation ? vs : v);
    if (syncBeatPeriod_ <= 0) syncBeatPeriod_ = kCorrectionPeriod;
    return keep;
}

// --- Observed changes ---

void QOBeatSynchronizer::audibleVolumeChanged() {
    if (!isInSyncMode() || !timer_ || !master_) return;
    if (model().mixerValueForTurntable(master_) == 0.0f && !isMasterSyncTurntableSet())
        updateMasterWithTurntable(model().masterTurntable(nullptr).get());
}

void QOBeatSynchronizer::masterSyncTurntableChanged() {
    if (!isInSyncMode()) return;
    if (Ref<Turntable> deck = model().masterSyncTurntable()) updateMasterWithTurntable(deck.get());
}

void QOBeatSynchronizer::turntableChanged(Turntable& deck, std::string_view key, const Change& change) {
    if (!isInSyncMode() || !deck.syncMode()) return;
    if (key == "slipMode") {
        if (change.newValue.boolValue())
            pauseSynchronizingTable(&deck);
        else
            resumeSynchronizingTable(&deck);
    } else if (key == "aboutToLoadNewSong" || key == "song.manualFirstDownBeatIndex") {
        cancelSyncModeForTable(&deck);
    } else if (key == "reverse" || key == "isPlaying") {
        if (change.oldValue.boolValue() != change.newValue.boolValue() && !deck.slipMode())
            cancelSyncModeForTable(&deck);
    } else if (key == "song.manualBpm") {
        if (isBPMValueManuallyTapped(*deck.song())) cancelSyncModeForTable(&deck);
    } else if (key == "scratchingMode" || key == "isHandOnTurntable") {
        if (!deck.slipMode()) cancelSyncModeForTable(&deck);
    }
}

}  // namespace mixlo
