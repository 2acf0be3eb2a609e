// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Engine/TQPresetClasses.h"

#include <array>
#include <cmath>

namespace mixlo {

namespace {

std::optional<std::string> presetName(const char* preset) {
    return preset ? std::optional<std::string>(preset) : std::nullopt;
}

template <class T>
void describePreset(ClassBuilder<T>& builder, float knob, float wetDry, bool recapture) {
    builder.classOperation("defaultParameterValue", [knob] { return Value(knob); });
    builder.classOperation("defaultWetDryValue", [wetDry] { return Value(wetDry); });
    builder.classOperation("recaptureEnabled", [recapture] { return Value(recapture); });
}

}  // namespace

#define MIXLO_TQ_DEFINE_PRESET_CLASS(Name, type, preset, knob, wetDry, recapture)                \
    MIXLO_DEFINE_CLASS(Name, TQAbstractFX) { describePreset(builder, knob, wetDry, recapture); } \
    bool Name::initWithFormat(const StreamFormat&, std::uint32_t maxFramesToRender) {            \
        return initWithFXType(type, presetName(preset), maxFramesToRender);                      \
    }
MIXLO_TQ_PRESET_CLASSES(MIXLO_TQ_DEFINE_PRESET_CLASS)
#undef MIXLO_TQ_DEFINE_PRESET_CLASS

MIXLO_DEFINE_CLASS(TQLowPassFilter, TQAbstractFX) { describePreset(builder, 0.5f, 1.0f, false); }

bool TQLowPassFilter::initWithFormat(const StreamFormat&, std::uint32_t maxFramesToRender) {
    return initWithFXType(0, presetName("LowPassX1"), maxFramesToRender);
}

void TQLowPassFilter::setParameterValue(float value) {
    if (!std::isfinite(value)) return;
    knob_.store(value, std::memory_order_relaxed);
    TQAbstractFX::setParameterValue(kKnobRange * value);
}

std::span<const TQPresetClass> tqPresetClasses() {
#define MIXLO_TQ_PRESET_ENTRY(Name, type, preset, knob, wetDry, recapture) \
    TQPresetClass{&Name::staticClassInfo, type, preset, knob, wetDry, recapture},
    static const auto table = std::to_array<TQPresetClass>({
        MIXLO_TQ_PRESET_CLASSES(MIXLO_TQ_PRESET_ENTRY)
            TQPresetClass{&TQLowPassFilter::staticClassInfo, 0, "LowPassX1", 0.5f, 1.0f, false},
    });
#undef MIXLO_TQ_PRESET_ENTRY
    return table;
}

}  // namespace mixlo
