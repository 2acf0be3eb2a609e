// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOAbstractFX.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAbstractFX, Object) {
    using T = QOAbstractFX;
    builder.property("enabled", &T::enabled, &T::setEnabled);
    builder.property("parameterValue", &T::parameterValue, &T::setParameterValue);
    builder.property("wetDryValue", &T::wetDryValue, &T::setWetDryValue);
    builder.property("bpmValue", &T::bpmValue, &T::setBpmValue);
    builder.classOperation("defaultParameterValue", [] { return Value(0.5f); });
    builder.classOperation("defaultWetDryValue", [] { return Value(1.0f); });
}

bool QOAbstractFX::initWithFormat(const StreamFormat&, std::uint32_t) {
    requiresPreProcess_ = requiresPreProcess();
    return true;
}

void QOAbstractFX::setEnabled(bool enabled) {
    if (enabled) barOffset_.store(delegate_ ? delegate_->frameOffsetInCurrentBar() : 0, std::memory_order_relaxed);
    newEnabled_.store(enabled, std::memory_order_release);
}

void QOAbstractFX::setParameterValue(float value) {
    if (std::isfinite(value)) storeParameterValue(value);
}

void QOAbstractFX::setWetDryValue(float value) {
    if (std::isfinite(value)) newWetDryValue_.store(value, std::memory_order_relaxed);
}

void QOAbstractFX::setBpmValue(float bpm) {
    if (!std::isfinite(bpm)) return;
    bpmValue_.store(bpm, std::memory_order_relaxed);
    setParameterValue(parameterValue());
}

std::int32_t QOAbstractFX::processBuffer(AudioBufferList*, std::uint32_t, std::uint32_t*, const AudioTimeStamp*,
                                         std::uint32_t*) {
    return 0;
}

QOAbstractFX::SwitchChange QOAbstractFX::takeSwitch() {
    const bool requested = newEnabled_.load(std::memory_order_acquire);
    if (requested == enabled_) return SwitchChange::None;
    enabled_ = requested;
    return requested ? SwitchChange::On : SwitchChange::Off;
}

}  // namespace mixlo
