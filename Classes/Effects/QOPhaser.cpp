// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOPhaser.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOPhaser, QOAbstractFX) {}

const std::array<QOPhaser::Parameters::Range, QOPhaser::kParameterCount> QOPhaser::kRanges = {{
    {0.0f, 1.0f},
    {0.0f, 3.0f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
    {0.0f, 0.999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
}};

namespace {
constexpr float kSetUp[QOPhaser::kParameterCount] = {0.170833f, 2.0f, 0.779089f, 0.7875f, 0.454167f, 0.0f, 0.5f, 1.0f};
}  // namespace

bool QOPhaser::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    parameters_.emplace(kRanges);
    for (std::uint32_t id = 0; id < kParameterCount; ++id) parameters_->set(id, kSetUp[id]);
    phaser_.emplace(format.sampleRate);
    configurePhaser();
    return true;
}

void QOPhaser::setParameterValueForID(float knob, std::uint32_t id) {
    if (!std::isfinite(knob)) return;
    const Parameters::Range range = kRanges[id < kParameterCount ? id : kRate];
    storeParameterValue(knob);
    requestedRate_.store(range.minimum + (range.maximum - range.minimum) * knob, std::memory_order_relaxed);
}

void QOPhaser::configurePhaser() {
    const Parameters& p = *parameters_;
    Phaser::Settings s;
    s.gainDb = 0.0;
    s.depth = p[kDepth];
    s.rateHz = p[kRate];
    s.feedback = p[kFeedback];
    s.wet = p[kWet];
    s.stages = 2 + static_cast<int>(std::lround(22.0 * p[kStages]));
    s.phase = p[kRightLead];
    s.dry = p[kDry];
    s.shape = Lfo::Shape::Sine;
    s.mix = p[kWetDry];
    phaser_->setSettings(s);
}

std::int32_t QOPhaser::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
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
        configurePhaser();
    }
    float* channels[2] = {buffer->channel(0), buffer->numberBuffers > 1 ? buffer->channel(1) : nullptr};
    phaser_->process(channels, std::min<std::uint32_t>(buffer->numberBuffers, 2), numFrames);
    return 0;
}

}  // namespace mixlo
