// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Model/Microphone.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/ModelUserDefaults.h"
#include "Classes/Model/ModelView.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/Recorder.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

class Observation;

// The shared DJ model, root of every model key path: two decks, the mixer,
// microphone, main-output recorder and sampler, the view model, shared flags,
// and the read-only "userDefaults.<key>" view of the user defaults.
class MXModel : public ModelComponent {
    MIXLO_OBJECT(MXModel)
public:
    static constexpr std::int32_t turntableCount = 2;

    MXModel();
    ~MXModel() override;
    // The one shared model (made on first use unless set, never destroyed:
    // SharedSlot); code reaches it through currentModel() or its own model().
    static MXModel& sharedMXModel();

    // Decks.
    Array turntables() const;
    Ref<Turntable> turntable1() const { return turntables_[0]; }
    Ref<Turntable> turntable2() const { return turntables_[1]; }
    Ref<Turntable> turntableNumber(std::int32_t number) const;          // nil outside 1...2
    Ref<Turntable> otherTurntableTo(const Turntable* turntable) const;  // deck 2 for deck 1, else deck 1
    Array otherTurntablesTo(const Turntable* turntable) const;
    // The deck the user works on: in external mixer mode the deck set for it;
    // else the only audible playing deck; else the crossfader's side; at the
    // centre the playing, then the loaded deck; else deck 1.
    Ref<Turntable> activeTurntable() const;
    Ref<Turntable> inactiveTurntable() const { return otherTurntableTo(activeTurntable().get()); }
    void setActiveTurntableExternalMixerMode(Ref<Turntable> turntable);
    Array visibleTurntables() const;

    // Components.
    Ref<Mixer> mixer() const { return mixer_; }
    Ref<Microphone> microphone() const { return microphone_; }
    Ref<Recorder> recorder() const { return recorder_; }
    Ref<Sampler> sampler() const { return sampler_; }
    Ref<ModelView> view() const;  // made on first use
    Ref<ModelUserDefaults> userDefaults() const { return userDefaults_; }

    // Flags.
    bool automix() const { return automix_; }
    void setAutomix(bool v) { setAndNotify(automix_, v, "automix"); }
    bool audioSetupInitialized() const { return audioSetupInitialized_; }
    void setAudioSetupInitialized(bool v) { setAndNotify(audioSetupInitialized_, v, "audioSetupInitialized"); }
    // Transient flags shared between subsystems, observable per key ("userInfo.MXModelBlockReset").
    Ref<ObservableDictionary> userInfo() const { return userInfo_; }

    // Derived.
    bool isSpotifyTrackLoaded() const;
    bool isTurntableAudible(const Turntable* turntable) const;
    float mixerValueForTurntable(const Turntable* turntable) const;
    bool isInSyncMode() const;

    // Sync master.
    Ref<Turntable> masterSyncTurntable() const { return masterSyncTurntable_; }
    void setMasterSyncTurntable(Ref<Turntable> turntable);  // marks exactly that deck isSyncMaster
    // The deck to lead sync, never `avoiding`, or nil.
    Ref<Turntable> masterTurntable(const Turntable* avoiding) const;

protected:
    // "turntable<n>": decks 1 and 2; any other number is nil, silently.
    std::optional<Value> valueForDynamicKey(std::string_view key) override;

private:
    bool allowsRecordingStart(const Recorder& recorder) const;

    std::array<Ref<Turntable>, turntableCount> turntables_;
    Ref<Mixer> mixer_;
    Ref<Microphone> microphone_;
    Ref<Recorder> recorder_;
    Ref<Sampler> sampler_;
    mutable Ref<ModelView> view_;
    Ref<ModelUserDefaults> userDefaults_;
    Ref<ObservableDictionary> userInfo_;
    mutable Ref<Observation> viewModeObservation_;
    bool automix_ = false;
    bool audioSetupInitialized_ = false;
    Ref<Turntable> masterSyncTurntable_;
    Ref<Turntable> externalMixerTurntable_;
};

}  // namespace mixlo
