// SPDX-License-Identifier: GPL-3.0-or-later
// Skipping by beats, the deck's key shift and the pitch-bend buttons.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

void QOMidiTurntable::describePitchActions(Keys& keys) {
    auto skipLength = [](float factor) {
        return [factor](QOMidiTurntable& t, std::int32_t v) {
            t.setValueForKeyTimerDelta(
                v, "skipDuration",
                [](QOMidiActionObject& s, Timer&, const std::string&, float f) {
                    Turntable& d = *static_cast<QOMidiTurntable&>(s).turntable();
                    d.setSkippingBeatInterval(d.skippingBeatInterval() * f);
                },
                factor);
        };
    };
    keys.integer("skipDurationDown", skipLength(0.5f))
        .integer("skipDurationUp", skipLength(2.0f))
        .integer("skipBackward", [](QOMidiTurntable& t, std::int32_t v) { t.skip(v, -1.0f); })
        .integer("skipForward", [](QOMidiTurntable& t, std::int32_t v) { t.skip(v, 1.0f); })
        .integer("skipRotary", [](QOMidiTurntable& t, std::int32_t v) {
            t.skipWithDelta(static_cast<float>(v) * t.turntable()->song()->durationOfBeat());
        });
    for (int beats : {1, 2, 4}) {
        std::string suffix = std::to_string(beats) + (beats == 1 ? "Beat" : "Beats");
        for (float direction : {-1.0f, 1.0f}) {
            keys.integer((direction < 0 ? "skipBackward" : "skipForward") + suffix,
                         [beats, direction](QOMidiTurntable& t, std::int32_t v) {
                             if (v == 127) t.turntable()->setSkippingBeatInterval(static_cast<float>(beats));
                             t.skip(v, direction);
                         });
        }
    }
    keys.integer("pitchOnOff",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     Ref<Effect> p = t.turntable()->effect("pitch");
                     if (v == 127) p->setIsEnabled(!p->isEnabled());
                 })
        .real("pitch",
              [](QOMidiTurntable& t, float v) {
                  t.turntable()->effect("pitch")->setCurrentValue(MXMidiModelUtilities::valueToPitchInterval(v));
              })
        .integer("pitchPlus", [](QOMidiTurntable& t, std::int32_t v) { t.effectPlusMinus(v, "pitch", 1.0f); })
        .integer("pitchMinus", [](QOMidiTurntable& t, std::int32_t v) { t.effectPlusMinus(v, "pitch", -1.0f); })
        .integer("pitchWetDry", [](QOMidiTurntable&, std::int32_t) { log("setPitchWetDry is obsoslete"); })
        .integer("resetPitch",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.turntable()->effect("pitch")->reset();
                 })
        .integer("pitchBendPlus", [](QOMidiTurntable& t, std::int32_t v) { t.setPitchBend(v, "pitchBendPlus"); })
        .integer("pitchBendMinus", [](QOMidiTurntable& t, std::int32_t v) { t.setPitchBend(v, "pitchBendMinus"); });
}

void QOMidiTurntable::skip(std::int32_t v, float direction) {
    float delta = direction * turntable_->skippingBeatInterval() * turntable_->song()->durationOfBeat();
    setValueForKeyTimerDelta(
        v, "skip",
        [](QOMidiActionObject& s, Timer&, const std::string&, float d) {
            static_cast<QOMidiTurntable&>(s).skipWithDelta(d);
        },
        delta);
}

void QOMidiTurntable::setPitchBend(std::int32_t v, const std::string& tag) {
    if (v == 127) {
        if (pitchBendTimer_) pitchBendTimer_->invalidate();
        pitchBendAdjustmentSpeed_ = 0.0f;
        turntable_->setScratchingModeConsistentPitch(true);
        pitchBendTag_ = tag;
        pitchBendTimer_ = scheduleWeakTimer(
            0.1, true, [tag](QOMidiActionObject& s, Timer&) { static_cast<QOMidiTurntable&>(s).onPitchBendStep(tag); });
        onPitchBendStep(tag);
        return;
    }
    if (pitchBendTimer_ && pitchBendTag_ == tag) {
        pitchBendTimer_->invalidate();
        pitchBendTimer_ = nullptr;
    }
    turntable_->setScratchingModeConsistentPitch(false);
}

void QOMidiTurntable::onPitchBendStep(const std::string& tag) {
    float dir = tag == "pitchBendPlus" ? 1.0f : -1.0f;
    float s = turntable_->temporarySpeed();
    float step = std::fabs(pitchBendAdjustmentSpeed_) < 0.5f ? dir * 0.025f : 0.0f;
    pitchBendAdjustmentSpeed_ += step;
    float next = std::clamp(std::fabs(s) + step, 0.1f, 1.9f);
    turntable_->setTemporarySpeed(s < 0.0f ? -next : next);
    if (UserDefaults::standard().boolForKey(kMXMidiPitchBendAdaptive)) {
        Ref<Effect> tempo = turntable_->effect("tempo");
        tempo->setCurrentValue(tempo->currentValue() + dir * 0.001f);
    }
}

}  // namespace mixlo
