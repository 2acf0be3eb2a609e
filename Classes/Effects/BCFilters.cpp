// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/BCFilters.h"

#include "Classes/Effects/FilterKnob.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BCLowPassFilter, BCAbstractFX) {}
MIXLO_DEFINE_CLASS(BCHighPassFilter, BCAbstractFX) {}

bool BCLowPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    rate_ = format.sampleRate;
    target_ = Cookbook::lowPass(20000.0, FilterKnob::qualityForBoost(10.0), rate_);
    filter_.setCoefficients(target_);
    return true;
}

void BCLowPassFilter::applyParameters(float knob, float) {
    target_ = FilterKnob::lowPass(FilterKnob::lowPassCutoff(knob), rate_);
}

void BCLowPassFilter::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    filter_.process(channels, channelCount, frames, target_);
}

bool BCHighPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    rate_ = format.sampleRate;
    target_ = Cookbook::highPass(20.0, FilterKnob::qualityForBoost(10.0), rate_);
    filter_.setCoefficients(target_);
    return true;
}

void BCHighPassFilter::applyParameters(float knob, float) {
    target_ = FilterKnob::highPass(FilterKnob::highPassCutoff(knob), rate_);
}

void BCHighPassFilter::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    filter_.process(channels, channelCount, frames, target_);
}

}  // namespace mixlo
