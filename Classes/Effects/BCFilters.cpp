// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/BCFilters.h"

#include "Classes/Effects/FilterKnob.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BCLowPassFilter, BCAbstractFX) {}
MIXLO_DEFINE_CLASS(BCHighPassFilter, BCAbstractFX) {}

bool BCLowPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    filter_ = SweptFilter(SweptFilter::Kind::LowPass, format.sampleRate);
    cutoff_ = 20000.0;
    quality_ = FilterKnob::qualityForBoost(10.0);
    filter_.set(cutoff_, quality_);
    return true;
}

namespace {
// The cutoffs the filters accept; a knob outside 0 ... 1 maps outside them
// and is refused (the filter keeps its cutoff).
bool acceptedCutoff(double hz) { return hz >= 10.0 && hz <= 22000.0; }
}  // namespace

void BCLowPassFilter::applyParameters(float knob, float) {
    const double cutoff = FilterKnob::lowPassCutoff(knob);
    if (!acceptedCutoff(cutoff)) return;
    cutoff_ = cutoff;
    quality_ = FilterKnob::qualityForBoost(FilterKnob::boostDb(cutoff));
}

void BCLowPassFilter::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    filter_.process(channels, channelCount, frames, cutoff_, quality_);
}

bool BCHighPassFilter::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    filter_ = SweptFilter(SweptFilter::Kind::HighPass, format.sampleRate);
    cutoff_ = 20.0;
    quality_ = FilterKnob::qualityForBoost(10.0);
    filter_.set(cutoff_, quality_);
    return true;
}

void BCHighPassFilter::applyParameters(float knob, float) {
    const double cutoff = FilterKnob::highPassCutoff(knob);
    if (!acceptedCutoff(cutoff)) return;
    cutoff_ = cutoff;
    quality_ = FilterKnob::qualityForBoost(FilterKnob::boostDb(cutoff));
}

void BCHighPassFilter::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    filter_.process(channels, channelCount, frames, cutoff_, quality_);
}

}  // namespace mixlo
