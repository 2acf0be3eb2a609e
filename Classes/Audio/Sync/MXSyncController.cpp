// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Sync/MXSyncController.h"

#include <cmath>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXSyncController, Object) {
    builder.classOperation("sharedInstance", [] { return Value(MXSyncController::sharedSyncController()); });
}

namespace {
constexpr double kAlignmentDelay = 0.1;  // lets the new tempo reach the audio first
constexpr float kEqualTempo = 1e-4f;     // relative

bool hasBeats(Turntable& deck) {
    const Value beats = TurntableSyncAdditions::beatsArray(deck);
    return beats.kind() == Value::Kind::Array && !beats.arrayValue().empty();
}

// The grid's beat length (track seconds) around the beat at index i.
float beatLengthAt(const Array& beats, std::size_t i, float bpm) {
    if (i + 1 < beats.size()) return beats[i + 1].floatValue() - beats[i].floatValue();
    if (i > 0) return beats[i].floatValue() - beats[i - 1].floatValue();
    return bpm > 0.0f ? 60.0f / bpm : 0.0f;
}
}  // namespace

MXSyncController::MXSyncController(MXModel* model) : model_(model) {
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        Ref<Turntable> deck = this->model().turntableNumber(n);
        for (const char* key : {"song.loadingSuccess", "song.bpm", "isPlaying"})
            observations_.push_back(deck->observe(key, ObservingNone, [this](const Change&) { updateCanSync(); }));
    }
    observations_.push_back(
        this->model().observe("masterSyncTurntable", ObservingNone, [this](const Change&) { updateCanSync(); }));
    updateCanSync();
}

MXSyncController::~MXSyncController() {
    for (const auto& o : observations_) o->invalidate();
    for (const auto& t : pendingAlignments_)
        if (t) t->invalidate();
}

Ref<MXSyncController> MXSyncController::sharedSyncController() {
    return QOSingletonController::shared().sharedInstanceOf<MXSyncController>();
}

MXModel& MXSyncController::model() const { return model_ ? *model_ : currentModel(); }

Ref<QOBeatSynchronizer> MXSyncController::beatSynchronizer() {
    if (!beatSynchronizer_) beatSynchronizer_ = make<QOBeatSynchronizer>(model_);
    return beatSynchronizer_;
}

Ref<Turntable> MXSyncController::masterForTurntable(Turntable* turntable) const {
    if (Ref<Turntable> fixed = model().masterSyncTurntable(); fixed && fixed.get() != turntable) return fixed;
    if (beatSynchronizer_) {
        if (Turntable* current = beatSynchronizer_->masterTurntable(); current && current != turntable)
            return Ref<Turntable>(current);
    }
    return model().masterTurntable(turntable);
}

bool MXSyncController::canSyncTurntable(Turntable* turntable, Turntable* toMaster) const {
    if (!turntable || !toMaster || turntable == toMaster) return false;
    for (const Turntable* deck : {turntable, toMaster})
        if (!deck->song()->loadingSuccess() || !(deck->song()->bpm() > 0.0f)) return false;
    return true;
}

void MXSyncController::updateCanSync() {
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        Ref<Turntable> deck = model().turntableNumber(n);
        const bool can = canSyncTurntable(deck.get(), masterForTurntable(deck.get()).get());
        if (deck->canSync() != can) deck->setCanSync(can);
    }
}

void MXSyncController::sync(Turntable* turntable) {
    if (!turntable) return;
    Ref<Turntable> master = masterForTurntable(turntable);
    if (!canSyncTurntable(turntable, master.get())) return;

    const float before = turntable->masterSpeed();
    matchTempo(*turntable, *master);
    const bool wasEqual = std::fabs(turntable->masterSpeed() - before) <= kEqualTempo * before;
    if (wasEqual && master->isPlaying() && !turntable->isPlaying()) turntable->setIsPlaying(true);

    Ref<Timer>& pending = pendingAlignments_[static_cast<std::size_t>(turntable->turntableNumber() - 1)];
    if (pending) pending->invalidate();
    WeakRef<MXSyncController> weak(this);
    Ref<Turntable> slave(turntable);
    pending = RunLoop::main().performAfterDelay(kAlignmentDelay, [weak, slave, master] {
        Ref<MXSyncController> self = weak.lock();
        if (!self) return;
        self->pendingAlignments_[static_cast<std::size_t>(slave->turntableNumber() - 1)] = nullptr;
        self->alignBeatGrid(*slave, *master);
        self->startBeatSync(slave.get(), master.get());
    });
}

void MXSyncController::startBeatSync(Turntable* turntable, Turntable* master) {
    if (!hasBeats(*turntable) || !hasBeats(*master)) return;
    if (turntable->song()->beatAnalysisOptimized() || master->song()->beatAnalysisOptimized()) return;
    beatSynchronizer()->startSynchronizingSlave(turntable, master);
}

// The deck plays the master's tempo, or half or twice it when that is nearer
// its own; the synchroniser then locks one beat to every second master beat.
void MXSyncController::matchTempo(Turntable& turntable, const Turntable& master) {
    double ratio = static_cast<double>(master.song()->bpm()) * master.masterSpeed() / turntable.song()->bpm();
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return;
    while (ratio >= M_SQRT2) ratio /= 2.0;
    while (ratio < M_SQRT1_2) ratio *= 2.0;
    turntable.effect("tempo")->setCurrentValue(static_cast<float>(ratio));
}

// Moves the deck so that it sits as far past one of its beats as the master
// sits past its nearest beat, in real time; the jump is at most half a beat.
void MXSyncController::alignBeatGrid(Turntable& turntable, Turntable& master) {
    const Value masterBeats = TurntableSyncAdditions::beatsArray(master);
    const Value beats = TurntableSyncAdditions::beatsArray(turntable);
    if (masterBeats.kind() != Value::Kind::Array || beats.kind() != Value::Kind::Array) return;
    const float pm = master.currentAudioTime();
    const std::int64_t im = QOSyncUtilities::indexOfNearestTimeInArray(masterBeats, QOSyncSearchNearest, pm);
    if (im < 0 || !(master.masterSpeed() > 0.0f)) return;
    const float sinceMasterBeat =
        (pm - masterBeats.arrayValue()[static_cast<std::size_t>(im)].floatValue()) / master.masterSpeed();

    const float ps = turntable.currentAudioTime();
    const float shift = sinceMasterBeat * turntable.masterSpeed();
    const std::int64_t is = QOSyncUtilities::indexOfNearestTimeInArray(beats, QOSyncSearchNearest, ps - shift);
    if (is < 0) return;
    const float beat = beats.arrayValue()[static_cast<std::size_t>(is)].floatValue();
    if (std::fabs(beat - (ps - shift)) >
        beatLengthAt(beats.arrayValue(), static_cast<std::size_t>(is), turntable.song()->bpm()))
        return;  // outside the grid: nothing to align to
    const float offset = beat + shift - ps;
    if (std::fabs(offset) > 0.0005f) turntable.setPositionOffset(offset);
}

void MXSyncController::syncToggleAll() {
    if (model().isInSyncMode()) {
        beatSynchronizer()->cancelSyncMode();
        for (auto& t : pendingAlignments_)
            if (t) t->invalidate();
        return;
    }
    Ref<Turntable> master = model().masterSyncTurntable();
    if (!master) master = model().masterTurntable(nullptr);
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n)
        if (Ref<Turntable> deck = model().turntableNumber(n); deck != master) sync(deck.get());
}

void MXSyncController::syncToggle(Turntable* turntable) {
    if (!turntable) return;
    if (turntable->syncMode())
        cancelSync(turntable);
    else
        sync(turntable);
}

void MXSyncController::cancelSync(Turntable* turntable) {
    if (!turntable) return;
    if (Ref<Timer>& pending = pendingAlignments_[static_cast<std::size_t>(turntable->turntableNumber() - 1)]) {
        pending->invalidate();
        pending = nullptr;
    }
    if (beatSynchronizer_)
        beatSynchronizer_->stopSynchronizingTable(turntable);
    else
        turntable->setSyncMode(false);
}

void MXSyncController::syncTempoOfSlavesToMasterTurntable(Turntable* turntable) {
    if (!turntable || !(turntable->song()->bpm() > 0.0f)) return;
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        Ref<Turntable> deck = model().turntableNumber(n);
        if (deck.get() == turntable || !deck->syncMode() || !(deck->song()->bpm() > 0.0f)) continue;
        matchTempo(*deck, *turntable);
    }
}

}  // namespace mixlo
