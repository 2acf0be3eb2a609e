// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXAutoGainController.h"

#include <algorithm>
#include <cmath>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/App/Support/MXAnimation.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAutoGainController, Object) {}

MXAutoGainController::MXAutoGainController(MXModel& model) {
    for (const Value& value : model.turntables()) {
        Ref<Turntable> deck = value.objectAs<Turntable>();
        Turntable* observed = deck.get();
        observations_.push_back(deck->observe(
            "song.processors.newGainInfo.processingSuccess", ObservingNew, [this, observed](const Change& change) {
                if (UserDefaults::standard().boolForKey(kMXAutoGainEnabled) && change.newValue.boolValue())
                    processingSuccessForTurntable(*observed);
            }));
    }
}

std::optional<float> MXAutoGainController::newAutoGainValueForTurntable(const Turntable& turntable) {
    const float loudness = turntable.song()->newAutoGainValue();
    if (!std::isfinite(loudness) || loudness < kLowestValidLoudness) return std::nullopt;
    Ref<Effect> gain = turntable.effect("gain");
    const float change = kTargetLoudness - loudness;
    return gain ? std::clamp(change, gain->minValue(), gain->maxValue()) : change;
}

void MXAutoGainController::processingSuccessForTurntable(Turntable& turntable) {
    const auto value = newAutoGainValueForTurntable(turntable);
    if (!value) return;
    NotificationCenter::defaultCenter().post(kMXAutoGainDidApply, &turntable);
    Ref<MXAnimation> animation = MXAnimation::animationWithDuration(kAnimationDuration);
    animation->addObject(Ref<Object>(&turntable), "effects.gain.currentValue", 0.0, *value);
    animation->startAnimation();
}

}  // namespace mixlo
