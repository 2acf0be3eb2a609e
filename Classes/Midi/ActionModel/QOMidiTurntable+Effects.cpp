// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's three effect slots and the momentary effects of its instant
// slot: flanger, bit crusher, gate, echo with a tail, extreme echo and the
// sweeping filter.
#include <cstdlib>

#include "Classes/Audio/Transitions/MXEchoTransition.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {
constexpr float kFilterStep = 0.01f;
// A sweep ends when it is within this of its end value, so that 0.01 steps
// summed in single precision end after the 50 steps from the centre rather
// than one rounding error later.
constexpr float kFilterArrival = 0.001f;

float beatSeconds(Turntable& d) { return d.song() ? d.song()->durationOfBeat() : 0.5f; }

// A momentary effect on the instant slot: type, knob, mix, then on.
void setInstantEffect(Turntable& d, std::int32_t v, const char* type, float parameter, float wetDry) {
    FX& fx = *d.instantFX();
    if (v != 127) {
        fx.setEnabled(false);
        return;
    }
    fx.setType(Value(type));
    fx.setParameterValue(parameter);
    fx.setWetDryValue(wetDry);
    fx.setEnabled(true);
}

using SlotAction = void (*)(QOMidiTurntable&, std::int32_t, FX&);

struct SlotKey {
    const char* suffix;
    SlotAction action;
};

void selectRotary(std::int32_t v, FX& fx) {
    for (std::int64_t i = 0; i < std::llabs(static_cast<std::int64_t>(v)); ++i) v < 0 ? fx.prevType() : fx.nextType();
}

const SlotKey kSlotKeys[] = {
    {"SelectNext",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         if (v == 127) fx.nextType();
     }},
    {"SelectPrev",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         if (v == 127) fx.prevType();
     }},
    {"SelectRotary", [](QOMidiTurntable&, std::int32_t v, FX& fx) { selectRotary(v, fx); }},
    {"Enabled",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         if (v == 127) fx.setEnabled(!fx.enabled());
     }},
    {"EnabledHold", [](QOMidiTurntable&, std::int32_t v, FX& fx) { fx.setEnabled(v == 127); }},
    {"EnabledPad", [](QOMidiTurntable& t, std::int32_t v, FX& fx) { t.setFxEnabledPad(v, fx); }},
    {"ParameterValue",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         fx.setParameterValue(MXMidiModelUtilities::valueToStandardInterval(static_cast<float>(v)));
     }},
    {"ParameterDefaultValue",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         if (v == 127) fx.setParameterValue(fx.enabled() ? fx.defaultParameterValue() : 0.0f);
     }},
    {"WetDryValue",
     [](QOMidiTurntable&, std::int32_t v, FX& fx) {
         fx.setWetDryValue(MXMidiModelUtilities::valueToStandardInterval(static_cast<float>(v)));
     }},
};

struct InstantEffect {
    const char* key;
    const char* type;
    float parameter;
};
constexpr InstantEffect kInstantEffects[] = {
    {"fxBounceFlanger", "BCFlanger", 0.0f},
    {"fxBounceBitCrusher", "SVSampleRateReducer", 0.75f},
    {"fxBounceGate", "SVTempoGate", 0.6f},
};
}  // namespace

void QOMidiTurntable::describeEffectActions(Keys& keys) {
    for (int slot = 1; slot <= 3; ++slot)
        for (const SlotKey& k : kSlotKeys) {
            SlotAction action = k.action;
            keys.integer("fx" + std::to_string(slot) + k.suffix, [slot, action](QOMidiTurntable& t, std::int32_t v) {
                action(t, v, *t.turntable()->fxNumber(slot));
            });
        }
    for (const InstantEffect& e : kInstantEffects) {
        const char* type = e.type;
        float parameter = e.parameter;
        keys.integer(e.key, [type, parameter](QOMidiTurntable& t, std::int32_t v) {
            setInstantEffect(*t.turntable(), v, type, parameter, 1.0f);
        });
    }
    keys.integer("fxActive",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     Turntable& d = *t.turntable();
                     if (!d.fxActive()) {
                         d.fx1()->setEnabled(!d.fx1()->enabled());  // slot 1's own button
                         return;
                     }
                     for (const Ref<FX>& fx : {d.fx1(), d.fx2(), d.fx3(), d.optionalFx()}) fx->setEnabled(false);
                 })
        .integer("echoTransitionEffect",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) MXEchoTransition::applyEchoTransitionFxOnTurntable(t.turntable().get(), true);
                 })
        .integer("fxBounceEcho", &QOMidiTurntable::setFxBounceEcho)
        .integer("fxBounceEchoExtreme", &QOMidiTurntable::setFxBounceEchoExtreme)
        .integer("fxBounceEchoCensor",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     t.setCensor(v);
                     t.setFxBounceEcho(v);
                 })
        .integer("fxBounceLowPass", [](QOMidiTurntable& t, std::int32_t v) { t.setFxBounceFilter(v, false); })
        .integer("fxBounceHighPass", [](QOMidiTurntable& t, std::int32_t v) { t.setFxBounceFilter(v, true); })
        .integer("fxLowPassOnOff",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.setFxBounceFilter(t.turntable()->lowPassEnabled() ? 0 : 127, false);
                 })
        .integer("fxHighPassOnOff",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.setFxBounceFilter(t.turntable()->highPassEnabled() ? 0 : 127, true);
                 })
        .integer("fxBounceLowPassEcho",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     t.setFxBounceFilter(v, false);
                     t.setFxBounceEcho(v);
                 })
        .integer("fxBounceHighPassEcho", [](QOMidiTurntable& t, std::int32_t v) {
            t.setFxBounceFilter(v, true);
            t.setFxBounceEcho(v);
        });
}

void QOMidiTurntable::setFxEnabledPad(std::int32_t v, FX& fx) {
    if (v == 127) {
        lastFxWetDryValue_ = fx.wetDryValue();
        fx.setWetDryValue(1.0f);
    } else {
        fx.setWetDryValue(lastFxWetDryValue_);
    }
    fx.setEnabled(v == 127);
}

void QOMidiTurntable::setFxBounceEcho(std::int32_t v) {
    invalidateKeyDownTimer("bounceEcho");
    Turntable& d = *turntable_;
    if (v == 127) {
        setInstantEffect(d, v, "BCDelay", 0.5f, 0.65f);
        return;
    }
    // The echo rings on for one beat; a new press within it keeps it on.
    scheduleKeyDownTimer("bounceEcho", beatSeconds(d), [](QOMidiActionObject& self) {
        FX& fx = *static_cast<QOMidiTurntable&>(self).turntable()->instantFX();
        if (fx.typeName() == "BCDelay") fx.setEnabled(false);
    });
}

void QOMidiTurntable::setFxBounceEchoExtreme(std::int32_t v) {
    invalidateKeyDownTimer("echoExtreme");
    setFxBounceEcho(v);
    Turntable& d = *turntable_;
    if (v == 127) {
        bounceEchoWasPlaying_ = d.isPlaying();
        if (!d.isPlaying()) return;
        d.setSlipMode(true);
        d.song()->setNonTransparentLoopingMode(true);
        setAutoLoopWithBeatInterval(0.125f, 127, false);
        scheduleKeyDownTimer("echoExtreme", beatSeconds(d) * 0.25f, [](QOMidiActionObject& self) {
            static_cast<QOMidiTurntable&>(self).turntable()->setIsPlayingRamped(false, 0.5f);
        });
        return;
    }
    if (!bounceEchoWasPlaying_) return;
    setAutoLoopWithBeatInterval(0.125f, v, false);
    d.song()->setNonTransparentLoopingMode(false);
    d.setIsPlayingRamped(true, 0.0f);
    d.setSlipMode(false);
}

void QOMidiTurntable::setFxBounceFilter(std::int32_t v, bool isHighPass) {
    float end = v == 127 ? (isHighPass ? 1.0f : 0.0f) : 0.5f;
    double period = v == 127 ? 0.0125 : 0.01;
    scheduleKeyDownTimer(
        "fxBounceFilter", period,
        [end](QOMidiActionObject& self) {
            auto& t = static_cast<QOMidiTurntable&>(self);
            Effect& filter = *t.turntable()->effect("filter");
            float c = filter.currentValue();
            bool up = c <= end;
            float n = c + (up ? kFilterStep : -kFilterStep);
            if (up ? n >= end - kFilterArrival : n <= end + kFilterArrival) {
                if (c != end) filter.setCurrentValue(end);
                t.invalidateKeyDownTimer("fxBounceFilter");
                return;
            }
            filter.setCurrentValue(n);
        },
        true);
}

}  // namespace mixlo
