// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOChorusFlanger.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOChorusFlanger, QOAbstractFX) {}

const std::array<QOChorusFlanger::Parameters::Range, QOChorusFlanger::kParameterCount> QOChorusFlanger::kRanges = {{
    {0.0f, 0.1f},
    {0.05f, 5.0f},
    {0.0f, 0.15f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
}};

namespace {
// The line holds the longest centre delay plus the deepest sweep.
constexpr double kLineSeconds = 0.3;
constexpr float kChorusPreset[QOChorusFlanger::kParameterCount] = {0.003f, 0.5f,  0.020f, 0.15f, 0.7f,
                                                                   0.7f,   0.25f, 0.75f,  1.0f};
}  // namespace

bool QOChorusFlanger::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    parameters_.emplace(kRanges);
    for (std::uint32_t id = 0; id < kParameterCount; ++id) parameters_->set(id, kChorusPreset[id]);
    flanger_.emplace(format.sampleRate, kLineSeconds);
    configureFlanger();
    return true;
}

void QOChorusFlanger::setParameterValueForID(float knob, std::uint32_t id) {
    if (!std::isfinite(knob)) return;
    const Parameters::Range range = kRanges[id < kParameterCount ? id : kRate];
    storeParameterValue(knob);
    requestedRate_.store(range.minimum + (range.maximum - range.minimum) * knob, std::memory_order_relaxed);
}

void QOChorusFlanger::configureFlanger() {
    const Parameters& p = *parameters_;
    Flanger::Settings s;
    const double centre = p[kCentreDelay];
    s.delayMs = centre * 1000.0;
    s.depth = centre > 0.0 ? std::min(1.0, p[kDepth] / centre) : 0.0;
    s.rateHz = p[kRate];
    s.feedback = p[kFeedback];
    s.feedForward = p[kFeedForward];
    s.blend = p[kBlend];
    s.phase = p[kRightLead];
    s.gainDb = 20.0 * std::log10(static_cast<double>(p[kGain]));
    s.shape = Lfo::Shape::Sine;
    s.mix = p[kWetDry];
    flanger_->setSettings(s);
}

std::int32_t QOChorusFlanger::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                            const AudioTimeStamp*, std::uint32_t*) {
    takeSwitch();
    if (!isOn() || bypass_.load(std::memory_order_relaxed)) return 0;
    const float rate = requestedRate_.load(std::memory_order_relaxed);
    const float wetDry = requestedWetDry();
    if (rate != appliedRate_ || wetDry != appliedWetDry_) {
        // A refused value leaves the parameter as it was.
        appliedRate_ = rate;
        appliedWetDry_ = wetDry;
        parameters_->set(kRate, rate);
        parameters_->set(kWetDry, wetDry);
        configureFlanger();
    }
    float* channels[2] = {buffer->channel(0), buffer->numberBuffers > 1 ? buffer->channel(1) : nullptr};
    flanger_->process(channels, std::min<std::uint32_t>(buffer->numberBuffers, 2), numFrames);
    return 0;
}

}  // namespace mixlo
