// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/MXModel.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/PatternKey.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXModel, ModelComponent) {
    builder.mainThreadOnly();
    using M = MXModel;
    builder.property("turntables", &M::turntables);
    builder.property("turntable1", &M::turntable1);
    builder.property("turntable2", &M::turntable2);
    builder.property("activeTurntable", &M::activeTurntable)
        .dependsOn({"mixer.mode", "mixer.masterCrossfade", "mixer.audibleVolume1", "mixer.audibleVolume2",
                    "mixer.crossfadeAssignment1", "mixer.crossfadeAssignment2", "turntable1.isPlaying",
                    "turntable2.isPlaying", "turntable1.song.loadingSuccess", "turntable2.song.loadingSuccess"});
    builder.property("inactiveTurntable", &M::inactiveTurntable).dependsOn({"activeTurntable"});
    builder.property("visibleTurntables", &M::visibleTurntables).dependsOn({"view.visibleTurntableCount"});
    builder.property("mixer", &M::mixer);
    builder.property("microphone", &M::microphone);
    builder.property("recorder", &M::recorder);
    builder.property("sampler", &M::sampler);
    builder.property("view", &M::view);
    builder.property("userDefaults", &M::userDefaults);
    builder.property("automix", &M::automix, &M::setAutomix);
    builder.property("audioSetupInitialized", &M::audioSetupInitialized, &M::setAudioSetupInitialized);
    builder.property("userInfo", &M::userInfo);
    builder.property("isSpotifyTrackLoaded", &M::isSpotifyTrackLoaded)
        .dependsOn({"turntable1.song", "turntable2.song"});
    builder.property("isInSyncMode", &M::isInSyncMode).dependsOn({"turntable1.syncMode", "turntable2.syncMode"});
    builder.property("masterSyncTurntable", &M::masterSyncTurntable, &M::setMasterSyncTurntable);
}

MXModel::MXModel()
    : turntables_{make<Turntable>(1), make<Turntable>(2)},
      mixer_(make<Mixer>()),
      microphone_(make<Microphone>()),
      recorder_(make<Recorder>()),
      sampler_(make<Sampler>()),
      userDefaults_(make<ModelUserDefaults>()),
      userInfo_(make<ObservableDictionary>()) {
    for (const auto& t : turntables_) t->setSharedUserInfo(userInfo_.get());
    recorder_->setStartCheck([this](const Recorder& r) { return allowsRecordingStart(r); });
}

MXModel::~MXModel() {
    if (viewModeObservation_) viewModeObservation_->invalidate();
}

MXModel& MXModel::sharedMXModel() { return currentModel(); }

Array MXModel::turntables() const { return Array(turntables_.begin(), turntables_.end()); }

Ref<Turntable> MXModel::turntableNumber(std::int32_t number) const {
    if (number < 1 || number > turntableCount) return nullptr;
    return turntables_[static_cast<std::size_t>(number - 1)];
}

Ref<Turntable> MXModel::otherTurntableTo(const Turntable* turntable) const {
    return turntable == turntables_[0].get() ? turntables_[1] : turntables_[0];
}

Array MXModel::otherTurntablesTo(const Turntable* turntable) const {
    Array out;
    for (const auto& t : turntables_)
        if (t.get() != turntable) out.push_back(Value(t));
    return out;
}

Ref<Turntable> MXModel::activeTurntable() const {
    if (!mixer_->isModeInternal()) return externalMixerTurntable_ ? externalMixerTurntable_ : turntables_[0];

    Ref<Turntable> audible;
    int audibleCount = 0;
    for (const auto& t : turntables_) {
        if (isTurntableAudible(t.get())) {
            audible = t;
            ++audibleCount;
        }
    }
    if (audibleCount == 1) return audible;

    float position = mixer_->masterCrossfade();
    if (position != 0.5f) {
        std::int32_t side = position < 0.5f ? 1 : 2;
        for (const auto& t : turntables_)
            if (mixer_->crossfadeAssignmentForChannel(t->turntableNumber()) == side) return t;
        return turntables_[static_cast<std::size_t>(side - 1)];
    }
    for (const auto& t : turntables_)
        if (t->isPlaying()) return t;
    for (const auto& t : turntables_)
        if (t->song()->loadingSuccess()) return t;
    return turntables_[0];
}

void MXModel::setActiveTurntableExternalMixerMode(Ref<Turntable> turntable) {
    willChangeValueForKey("activeTurntable");
    willChangeValueForKey("inactiveTurntable");
    externalMixerTurntable_ = std::move(turntable);
    didChangeValueForKey("inactiveTurntable");
    didChangeValueForKey("activeTurntable");
}

Array MXModel::visibleTurntables() const {
    Array out;
    std::int32_t count = view()->visibleTurntableCount();
    for (std::int32_t i = 0; i < count && i < turntableCount; ++i)
        out.push_back(Value(turntables_[static_cast<std::size_t>(i)]));
    return out;
}

Ref<ModelView> MXModel::view() const {
    if (!view_) {
        view_ = make<ModelView>();
        // The decks keep their view state per mode; they follow the model's mode.
        viewModeObservation_ = view_->observe("mode", ObservingNew | ObservingInitial, [this](const Change& change) {
            for (const auto& t : turntables_) t->view()->setMode(change.newValue.intValue());
        });
    }
    return view_;
}

bool MXModel::isSpotifyTrackLoaded() const {
    for (const auto& t : turntables_)
        if (t->song()->isSpotifyTrack()) return true;
    return false;
}

bool MXModel::isTurntableAudible(const Turntable* turntable) const {
    return turntable && turntable->isPlaying() && mixerValueForTurntable(turntable) > 0.0f;
}

float MXModel::mixerValueForTurntable(const Turntable* turntable) const {
    return turntable ? mixer_->audibleVolumeForChannel(turntable->turntableNumber()) : 0.0f;
}

bool MXModel::isInSyncMode() const {
    for (const auto& t : turntables_)
        if (t->syncMode()) return true;
    return false;
}

void MXModel::setMasterSyncTurntable(Ref<Turntable> turntable) {
    setAndNotify(masterSyncTurntable_, std::move(turntable), "masterSyncTurntable");
    for (const auto& t : turntables_) t->setIsSyncMaster(t == masterSyncTurntable_);
}

Ref<Turntable> MXModel::masterTurntable(const Turntable* avoiding) const {
    auto steady = [](const Turntable& t) {
        return t.isPlaying() && !t.slipMode() && !t.reverse() && !t.scratchingMode() && !t.isHandOnTurntable();
    };
    const std::function<bool(const Turntable&)> passes[] = {
        [&](const Turntable& t) { return t.syncMode() && steady(t); },
        [&](const Turntable& t) { return steady(t); },
        [](const Turntable& t) { return t.song()->loadingSuccess(); },
    };
    for (const auto& qualifies : passes) {
        Ref<Turntable> best;
        float bestValue = 0.0f;
        for (const auto& t : turntables_) {
            if (t.get() == avoiding || !qualifies(*t)) continue;
            float value = mixerValueForTurntable(t.get());
            if (!best || value > bestValue) {
                best = t;
                bestValue = value;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

bool MXModel::allowsRecordingStart(const Recorder& recorder) const {
    if (recorder.isProcessing()) {
        log("Warning: cannot start recording while the previous recording is being processed");
        return false;
    }
    if (isSpotifyTrackLoaded()) {
        log("Warning: cannot record while a streaming-service track is loaded");
        return false;
    }
    if (!mixer_->isModeInternal()) {
        log("Warning: cannot record while an external mixer is in use");
        return false;
    }
    return true;
}

std::optional<Value> MXModel::valueForDynamicKey(std::string_view key) {
    if (auto n = numberOfPatternKey(key, "turntable")) {
        // Mapping files name decks 3 and 4 too; the model has two, the others are nil.
        return Value(*n >= 1 && *n <= turntableCount ? turntables_[static_cast<std::size_t>(*n - 1)]
                                                     : Ref<Turntable>());
    }
    return std::nullopt;
}

}  // namespace mixlo
