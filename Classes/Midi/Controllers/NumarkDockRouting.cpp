// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkDockRouting.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/ModelUserInfoKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
constexpr const char* kFlags[] = {kMXModelBlockReset, kMXInvertSpeedSliderWhenInvertingScale,
                                  kQOTMidiHardwareAudioShowSwitch};
}  // namespace

Dictionary NumarkDockRouting::userDefaultOverrides() {
    return Dictionary{{kMXInvertSpeedSliderScale, true}, {kMXTurntableStopDelay, 0.0}, {kMXTurntableStartDelay, 0.0}};
}

void NumarkDockRouting::startObserving() {
    Ref<ObservableDictionary> userInfo = MXModel::sharedMXModel().userInfo();
    for (const char* flag : kFlags) userInfo->setObject(Value(true), flag);
    WeakRef<QOMidiPacketSender> weak(&sender_);
    observations_.push_back(
        userInfo->observe(kQOTMidiHardwareAudioDisabled, ObservingNone, [this, weak](const Change&) {
            if (weak.lock()) sendRouting(true);
        }));
    observations_.push_back(
        UserDefaults::standard().observe(kMXTSplitOutput, ObservingInitial, [this, weak](const Change&) {
            if (weak.lock()) sendRouting(false);
        }));
}

void NumarkDockRouting::stopObserving() {
    Ref<ObservableDictionary> userInfo = MXModel::sharedMXModel().userInfo();
    for (const char* flag : kFlags) userInfo->setObject(Value(false), flag);
    observations_.clear();
}

void NumarkDockRouting::sendRouting(bool disabledChanged) {
    UserDefaults& defaults = UserDefaults::standard();
    const bool split = defaults.boolForKey(kMXTSplitOutput);
    const bool disabled = MXModel::sharedMXModel().userInfo()->objectForKey(kQOTMidiHardwareAudioDisabled).boolValue();
    const std::int32_t routing = disabled ? 2 : fourChannels_() ? 3 : split ? 1 : 0;
    sender_.sendValue(routing, 0, 3, 0x0F);
    // The controller's own audio off: its split output cannot stay on.
    if (disabledChanged && split && disabled) defaults.setObject(Value(false), kMXTSplitOutput);
}

}  // namespace mixlo
