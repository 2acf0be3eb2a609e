// SPDX-License-Identifier: GPL-3.0-or-later
// Crossfader cutting: the controllers' cutting and hamster modes, the cut
// buttons, automatic cutting in time with the beat and modifier cutting.
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
constexpr float kModifierCuttingTimeout = 1.0f;
constexpr float kModifierCutsPerBeat = 4.0f;

// The crossfader just off the middle, open towards deck n's side.
float openPosition(std::int32_t n) { return n == 2 ? 0.51f : 0.49f; }

// Whether a connected controller is active. The controller manager is looked
// up by name: it sits above the action model.
bool controllersActive() {
    const ClassInfo* info = ClassRegistry::shared().classNamed("QOMidiController");
    const ClassInfo::ClassOperation* shared = info ? info->classOperation("sharedMidiController") : nullptr;
    if (!shared) return false;
    Ref<Object> manager((*shared)().object());
    return manager && manager->valueForKey("midiActive").boolValue();
}

bool userDefault(const char* key) { return UserDefaults::standard().boolForKey(key); }
}  // namespace

void QOMidiMixer::describeCuttingActions(ActionKeys<QOMidiMixer>& keys) {
    keys.integer("cutCrossfade", [](QOMidiMixer& m, std::int32_t v) { m.setCutCrossfade(v, false); })
        .integer("cutVideoCrossfade", [](QOMidiMixer& m, std::int32_t v) { m.setCutCrossfade(v, true); });
    struct Speed {
        const char* key;
        float cutsPerBeat;
    };
    for (auto [key, cuts] : {Speed{"cutCrossfadeAutoSlower", 2.0f}, Speed{"cutCrossfadeAutoSlow", 4.0f},
                             Speed{"cutCrossfadeAutoTripletSlow", 3.0f}, Speed{"cutCrossfadeAutoFast", 8.0f},
                             Speed{"cutCrossfadeAutoTripletFast", 6.0f}}) {
        float c = cuts;
        keys.integer(key, [c](QOMidiMixer& m, std::int32_t v) { m.setCutCrossfadeAutoValue(v, c); });
    }
    for (const char* toggle : {"midiCrossfadeCuttingModeToggle", "midiHamsterSwitchToggle"}) {
        std::string defaultKey = std::string(toggle) == "midiHamsterSwitchToggle" ? kMXMidiHamsterSwitch
                                                                                  : kMXMidiCrossfadeCuttingMode;
        keys.integer(toggle, [defaultKey](QOMidiMixer&, std::int32_t v) {
            if (v == 127) UserDefaults::standard().setObject(Value(!userDefault(defaultKey.c_str())), defaultKey);
        });
    }
}

void QOMidiMixer::observeCuttingModes() {
    WeakRef<QOMidiMixer> weak(this);
    for (const char* key : {kMXMidiCrossfadeCuttingMode, kMXMidiHamsterSwitch})
        modeObservations_.push_back(UserDefaults::standard().observe(key, ObservingNew, [weak](const Change&) {
            Ref<QOMidiMixer> self = weak.lock();
            if (self && self->parentMidiModel() && !self->belongsToApplicationModel())
                self->setCrossfade(self->lastCrossfadeMidiValue_);
        }));
}

void QOMidiMixer::endCutting() {
    for (Ref<Timer>* timer : {&cutTimer_, &cuttingSafetyTimer_}) {
        if (*timer) (*timer)->invalidate();
        *timer = nullptr;
    }
    for (const auto& o : modeObservations_) o->invalidate();
    modeObservations_.clear();
}

float QOMidiMixer::crossfadeInControllerModes(float x) const {
    const bool active = controllersActive();
    if (!active) return x;
    if (userDefault(kMXMidiCrossfadeCuttingMode) && x > 0.0f && x < 1.0f) x = 0.5f;
    if (userDefault(kMXMidiHamsterSwitch)) x = 1.0f - x;
    return x;
}

bool QOMidiMixer::isCutting() const { return cutTimer_ || cuttingSafetyTimer_; }

void QOMidiMixer::setCutCrossfade(std::int32_t v, bool video) {
    std::int32_t& count = video ? cutVideoCrossfadePressedCount_ : cutCrossfadePressedCount_;
    auto set = [&](float x) { video ? mixer_->setMasterVideoCrossfade(x) : mixer_->setMasterCrossfade(x); };
    const float p = video ? mixer_->masterVideoCrossfade() : mixer_->masterCrossfade();
    if (v == 127) {
        ++count;
        set(p > 0.5f ? 0.51f : 0.49f);
        return;
    }
    // A release without its press finds nothing to close.
    if (count == 0) return;
    if (--count == 0) set(p > 0.5f ? 1.0f : 0.0f);
}

void QOMidiMixer::setCutCrossfadeAutoValue(std::int32_t v, float cutsPerBeat) {
    MXModel& model = currentModel();
    std::int32_t n = 1;
    if (model.turntableNumber(1)->isHandOnTurntable())
        n = 2;
    else if (model.turntableNumber(2)->isHandOnTurntable())
        n = 1;
    else
        n = mixer_->masterCrossfade() > 0.5f ? 2 : 1;

    if (v != 127) {
        if (!cutTimer_ || cutsPerBeat_ != cutsPerBeat) return;
        mixer_->setMasterCrossfade(cutCrossfadePressedCount_ > 0 ? openPosition(n) : cachedCrossfadeValue_);
        cutTimer_->invalidate();
        cutTimer_ = nullptr;
        return;
    }
    if (!cutTimer_) cachedCrossfadeValue_ = mixer_->masterCrossfade();
    Turntable& deck = *model.turntableNumber(n);
    float beat = deck.song()->durationOfBeat();
    if (!(beat > 0.0f)) beat = 0.5f;
    // A deck at tempo 0 would make the cut endless; it cuts as at its own speed.
    float tempo = deck.effect("tempo")->currentValue();
    if (!(tempo > 0.0f)) tempo = 1.0f;
    const double cut = static_cast<double>(beat) / tempo / cutsPerBeat;

    if (cutTimer_) cutTimer_->invalidate();
    cutTurntableNr_ = n;
    cutsPerBeat_ = cutsPerBeat;
    cutTimer_ = scheduleWeakTimer(cut * 0.5, true, [](QOMidiActionObject& self, Timer&) {
        static_cast<QOMidiMixer&>(self).onCutCrossfadeTimer();
    });
    // The first step falls on the beat grid.
    double d = std::fabs(deck.currentAudioTime() - TurntableSyncAdditions::closestBeatNext(deck));
    if (d >= 5.0) d = 0.0;
    cutTimer_->setFireTime(now() + d - cut * std::trunc(d / cut));
}

void QOMidiMixer::onCutCrossfadeTimer() {
    const float p = mixer_->masterCrossfade();
    if (p == 0.0f || p == 1.0f)
        mixer_->setMasterCrossfade(openPosition(cutTurntableNr_));
    else
        mixer_->setMasterCrossfade(cutTurntableNr_ == 2 ? 1.0f : 0.0f);
}

void QOMidiMixer::setupModifierCuttingForTurntableNr(std::int32_t turntableNr) {
    const bool wasCutting = isCutting();
    if (cuttingSafetyTimer_) {
        cuttingSafetyTimer_->setFireTime(now() + kModifierCuttingTimeout);
    } else {
        cuttingSafetyTimer_ = scheduleWeakTimer(kModifierCuttingTimeout, false, [](QOMidiActionObject& self, Timer&) {
            static_cast<QOMidiMixer&>(self).stopModifierCutting();
        });
    }
    if (wasCutting) return;
    mixer_->masterCrossfadeEffect()->setCachedValue(mixer_->masterCrossfade());
    setCrossfade(turntableNr == 1 ? 127.0f : 0.0f);
    setCutCrossfadeAutoValue(127, kModifierCutsPerBeat);
}

void QOMidiMixer::stopModifierCutting() {
    if (!cuttingSafetyTimer_) return;
    setCutCrossfadeAutoValue(0, kModifierCutsPerBeat);
    mixer_->setMasterCrossfade(mixer_->masterCrossfadeEffect()->cachedValue());
    cuttingSafetyTimer_->invalidate();
    cuttingSafetyTimer_ = nullptr;
}

}  // namespace mixlo
