// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Mixer.h"

#include <algorithm>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/PatternKey.h"
#include "platform/dsp/CrossfadeCurves.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

// The channel number of a pattern key "<prefix><n>", or 0 when the key is not one.
std::int32_t channelOfKey(std::string_view key, std::string_view prefix) {
    auto n = numberOfPatternKey(key, prefix);
    return n && *n > 0 && *n <= Mixer::channelCount ? static_cast<std::int32_t>(*n) : 0;
}

bool isChannel(std::int32_t channel) { return channel >= 1 && channel <= Mixer::channelCount; }

std::string numbered(const char* prefix, std::int32_t n) { return prefix + std::to_string(n); }

}  // namespace

MIXLO_DEFINE_CLASS(Mixer, ModelComponent) {
    builder.mainThreadOnly();
    using M = Mixer;
    builder.property("masterVolume", &M::masterVolume, &M::setMasterVolume);
    builder.property("masterCrossfade", &M::masterCrossfade, &M::setMasterCrossfade)
        .dependsOn({"masterCrossfadeEffect.currentValue"});
    builder.property("masterCrossfadeEffect", &M::masterCrossfadeEffect);
    builder.property("masterCrossfadeStyle", &M::masterCrossfadeStyle, &M::setMasterCrossfadeStyle);
    builder.property("masterVideoCrossfade", &M::masterVideoCrossfade, &M::setMasterVideoCrossfade);
    builder.property("video", [](M& m) { return Value(m.video()); });
    builder.property("preCueVolume", &M::preCueVolume, &M::setPreCueVolume);
    builder.property("preCueMix", &M::preCueMix, &M::setPreCueMix);
    builder.property("preCueCrossfade", &M::preCueCrossfade, &M::setPreCueCrossfade);
    builder.property("splitCueMode", &M::splitCueMode, &M::setSplitCueMode);
    builder.property("preCueingPossible", &M::preCueingPossible, &M::setPreCueingPossible);
    builder.property("mode", &M::mode, &M::setMode);
    builder.property("isModeInternal", &M::isModeInternal).dependsOn({"mode"});
    builder.property("masterLeftMeter", &M::masterLeftMeter, &M::setMasterLeftMeter);
    builder.property("masterRightMeter", &M::masterRightMeter, &M::setMasterRightMeter);
    builder.property("masterLeftClipping", &M::masterLeftClipping, &M::setMasterLeftClipping);
    builder.property("masterRightClipping", &M::masterRightClipping, &M::setMasterRightClipping);
}

Mixer::Mixer()
    : masterCrossfadeEffect_(make<Effect>(0.0f, 1.0f, 0.5f)),
      volumeEffects_{make<Effect>(0.0f, 1.0f, 1.0f), make<Effect>(0.0f, 1.0f, 1.0f)} {}

void Mixer::setMasterVolume(float v) { setAndNotify(masterVolume_, std::clamp(v, 0.0f, 1.0f), "masterVolume"); }

void Mixer::setMasterCrossfade(float v) {
    masterCrossfadeEffect_->setCurrentValue(v);
    if (!UserDefaults::standard().boolForKey(kPQVideoCrossfadeModeSeparate)) setMasterVideoCrossfade(masterCrossfade());
}

void Mixer::setMasterVideoCrossfade(float v) {
    setAndNotify(masterVideoCrossfade_, std::clamp(v, 0.0f, 1.0f), "masterVideoCrossfade");
}

Ref<MixerVideo> Mixer::video() {
    if (!video_) video_ = make<MixerVideo>();
    return video_;
}

void Mixer::setPreCueMix(float v) { setAndNotify(preCueMix_, std::clamp(v, 0.0f, 1.0f), "preCueMix"); }

void Mixer::setPreCueCrossfade(float v) {
    setAndNotify(preCueCrossfade_, std::clamp(v, 0.0f, 1.0f), "preCueCrossfade");
}

bool Mixer::isPrecueingOnChannel(std::int32_t channel) const {
    return isChannel(channel) && isPrecueing_[static_cast<std::size_t>(channel - 1)];
}

void Mixer::setIsPrecueing(bool value, std::int32_t onChannel) {
    if (!isChannel(onChannel)) return;
    setAndNotify(isPrecueing_[static_cast<std::size_t>(onChannel - 1)], value, numbered("isPrecueing", onChannel));
}

Ref<Effect> Mixer::volumeEffectForChannel(std::int32_t channel) const {
    if (channel < 1 || channel > static_cast<std::int32_t>(volumeEffects_.size())) return nullptr;
    return volumeEffects_[static_cast<std::size_t>(channel - 1)];
}

std::int32_t Mixer::crossfadeAssignmentForChannel(std::int32_t channel) const {
    return isChannel(channel) ? crossfadeAssignments_[static_cast<std::size_t>(channel - 1)] : 0;
}

void Mixer::setCrossfadeAssignment(std::int32_t side, std::int32_t forChannel) {
    if (!isChannel(forChannel)) return;
    setAndNotify(crossfadeAssignments_[static_cast<std::size_t>(forChannel - 1)], side,
                 numbered("crossfadeAssignment", forChannel));
}

float Mixer::audibleVolumeForChannel(std::int32_t channel) const {
    Ref<Effect> fader = volumeEffectForChannel(channel);
    if (!fader) return 0.0f;
    float left = 1.0f;
    float right = 1.0f;
    applyCrossfadeCurve(masterCrossfade(), masterCrossfadeStyle_, &left, &right);
    switch (crossfadeAssignmentForChannel(channel)) {
    case 1:
        return fader->currentValue() * left;
    case 2:
        return fader->currentValue() * right;
    default:
        return fader->currentValue();
    }
}

std::optional<Value> Mixer::valueForDynamicKey(std::string_view key) {
    if (std::int32_t n = channelOfKey(key, "audibleVolume"); isChannel(n)) return Value(audibleVolumeForChannel(n));
    if (std::int32_t n = channelOfKey(key, "volumeEffectChannel"); isChannel(n))
        return Value(volumeEffectForChannel(n));
    if (std::int32_t n = channelOfKey(key, "crossfadeAssignment"); isChannel(n))
        return Value(crossfadeAssignmentForChannel(n));
    if (std::int32_t n = channelOfKey(key, "isPrecueing"); isChannel(n)) return Value(isPrecueingOnChannel(n));
    return std::nullopt;
}

bool Mixer::setValueForDynamicKey(const Value& value, std::string_view key) {
    if (std::int32_t n = channelOfKey(key, "crossfadeAssignment"); isChannel(n)) {
        setCrossfadeAssignment(value.intValue(), n);
        return true;
    }
    if (std::int32_t n = channelOfKey(key, "isPrecueing"); isChannel(n)) {
        setIsPrecueing(value.boolValue(), n);
        return true;
    }
    return false;
}

std::vector<std::string> Mixer::keyPathsForValuesAffectingKey(std::string_view key) const {
    if (std::int32_t n = channelOfKey(key, "audibleVolume"); isChannel(n)) {
        return {"masterCrossfade", "masterCrossfadeStyle", numbered("volumeEffectChannel", n) + ".currentValue",
                numbered("crossfadeAssignment", n)};
    }
    return ModelComponent::keyPathsForValuesAffectingKey(key);
}

}  // namespace mixlo
