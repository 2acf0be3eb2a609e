// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/ZPFilters.h"

#include <cmath>

#include "Classes/Effects/FilterKnob.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ZPFilter, QOAbstractFX) {}
MIXLO_DEFINE_CLASS(ZPLowPassFilter, ZPFilter) {}
MIXLO_DEFINE_CLASS(ZPHighPassFilter, ZPFilter) {}

namespace {
bool acceptedCutoff(double hz) { return hz >= 20.0 && hz <= 20000.0; }
}  // namespace

bool ZPFilter::setUp(SweptFilter::Kind kind, double sampleRate, float openCutoff) {
    filter_ = SweptFilter(kind, sampleRate);
    cutoff_ = openCutoff;
    filter_.set(cutoff_, FilterKnob::qualityForBoost(kResonanceDb));
    requestedCutoff_.store(openCutoff, std::memory_order_relaxed);
    return true;
}

void ZPFilter::setParameterValue(float knob) {
    if (!std::isfinite(knob)) return;
    storeParameterValue(knob);
    requestedCutoff_.store(cutoffForKnob(knob), std::memory_order_relaxed);
}

std::int32_t ZPFilter::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                     const AudioTimeStamp*, std::uint32_t*) {
    if (takeSwitch() == SwitchChange::Off) filter_.reset();
    if (!isOn() || bypass_.load(std::memory_order_relaxed)) return 0;
    const double requested = requestedCutoff_.load(std::memory_order_relaxed);
    if (acceptedCutoff(requested)) cutoff_ = requested;
    float* channels[2] = {buffer->channel(0), buffer->numberBuffers > 1 ? buffer->channel(1) : nullptr};
    filter_.process(channels, std::min<std::uint32_t>(buffer->numberBuffers, 2), numFrames, cutoff_,
                    FilterKnob::qualityForBoost(kResonanceDb));
    return 0;
}

bool ZPLowPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    return QOAbstractFX::initWithFormat(format, maxFramesToRender) &&
           setUp(SweptFilter::Kind::LowPass, format.sampleRate, 20000.0f);
}

float ZPLowPassFilter::cutoffForKnob(float knob) const { return static_cast<float>(FilterKnob::lowPassCutoff(knob)); }

bool ZPHighPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    return QOAbstractFX::initWithFormat(format, maxFramesToRender) &&
           setUp(SweptFilter::Kind::HighPass, format.sampleRate, 20.0f);
}

float ZPHighPassFilter::cutoffForKnob(float knob) const { return static_cast<float>(FilterKnob::highPassCutoff(knob)); }

}  // namespace mixlo
