// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"

#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

namespace {
bool invertSpeedSlider() { return UserDefaults::standard().boolForKey(kMXInvertSpeedSliderScale); }
}  // namespace

float MXMidiModelUtilities::valueToStandardInterval(float v) { return v / 127.0f; }

float MXMidiModelUtilities::valueToCenterInterval(float v) {
    if (v >= 62.5f && v <= 64.5f) return 0.0f;
    float u = v < 62.5f ? v / 125.0f : (v - 2.0f) / 125.0f;
    return 2.0f * u - 1.0f;
}

float MXMidiModelUtilities::valueToInterval(float v, const Effect& e) {
    return e.minValue() + std::fabs(e.maxValue() - e.minValue()) * (v / 127.0f);
}

float MXMidiModelUtilities::valueToEQInterval(float v) {
    Ref<Effect> e = currentModel().turntable1()->effect("lowEQ");
    float x = valueToInterval(v, *e);
    Ref<ValueTransformer> t = ValueTransformer::valueTransformerForName("EQintervalTransformer");
    if (!t) return x;
    float y = t->reverseTransformedValue(Value(x)).floatValue();
    float d = e->defaultValue();
    if (std::fabs(static_cast<double>(y)) <= std::fabs(static_cast<double>(d)) + 0.5) return d;
    return y;
}

float MXMidiModelUtilities::valueToGainInterval(float v) { return 12.0f * valueToCenterInterval(v); }

float MXMidiModelUtilities::valueToPitchInterval(float v) { return 12.0f * valueToCenterInterval(v); }

float MXMidiModelUtilities::valueToPanInterval(float v) {
    return static_cast<float>((static_cast<double>(v / 127.0f) - 0.5) * 2.0);
}

float MXMidiModelUtilities::valueToSpeedSliderInterval(float v, std::int32_t forTurntableNumber) {
    Ref<Turntable> deck = currentModel().turntableNumber(forTurntableNumber);
    double m = deck ? deck->effect("tempo")->maxValue() : 1.0;
    double c = valueToCenterInterval(v);
    if (!invertSpeedSlider()) c = -c;
    return static_cast<float>((m - 1.0) * c + 1.0);
}

float MXMidiModelUtilities::valueToRelativeSpeedSliderInterval(float v) {
    double r = static_cast<double>(valueToCenterInterval(v)) * 0.04;
    if (!invertSpeedSlider()) r = -r;
    return static_cast<float>(r);
}

}  // namespace mixlo
