// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QODelay.h"

#include <cmath>

#include "Classes/Effects/BeatDivision.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QODelay, QOAbstractFX) {}

const std::array<QODelay::Parameters::Range, QODelay::kParameterCount> QODelay::kRanges = {{
    {0.0f, 0.1f},
    {0.0f, 1.0f},
    {0.01f, 1.0f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
}};

namespace {
constexpr double kLargestDelaySeconds = 6.0;
constexpr float kSetUp[QODelay::kParameterCount] = {0.0f, 0.0f, 0.13f, 0.12f, 0.707107f, 0.707107f, 0.2f, 0.3f, 1.0f};
}  // namespace

bool QODelay::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    parameters_.emplace(kRanges);
    for (std::uint32_t id = 0; id < kParameterCount; ++id) parameters_->set(id, kSetUp[id]);
    echo_.emplace(kLargestDelaySeconds, format.sampleRate);
    configureEcho();
    return true;
}

float QODelay::delaySeconds(float knob, float bpm) { return static_cast<float>(BeatDivision::delaySeconds(knob, bpm)); }

void QODelay::setParameterValueForID(float knob, std::uint32_t) {
    if (!std::isfinite(knob)) return;
    storeParameterValue(knob);
    requestedDelay_.store(delaySeconds(knob, requestedBpm()), std::memory_order_relaxed);
}

void QODelay::configureEcho() {
    const Parameters& p = *parameters_;
    echo_->setRightOffsetSeconds(p[kRightOffset]);
    echo_->setCrossFeedback(p[kCrossFeedback]);
    echo_->setDelaySeconds(p[kDelay]);
    echo_->setFeedback(p[kFeedback]);
    echo_->setLevels(p[kLeftLevel], p[kRightLevel]);
    echo_->setDamping(p[kDamping]);
    echo_->setInputGain(p[kInputGain]);
    echo_->setMix(p[kWetDry]);
}

std::int32_t QODelay::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                    const AudioTimeStamp*, std::uint32_t*) {
    if (takeSwitch() == SwitchChange::Off) echo_->reset();
    if (!isOn()) return 0;
    const float delay = requestedDelay_.load(std::memory_order_relaxed);
    const float wetDry = requestedWetDry();
    if (delay != appliedDelay_ || wetDry != appliedWetDry_) {
        // A refused value leaves the parameter as it was.
        appliedDelay_ = delay;
        appliedWetDry_ = wetDry;
        parameters_->set(kDelay, delay);
        parameters_->set(kWetDry, wetDry);
        configureEcho();
    }
    float* channels[2] = {buffer->channel(0), buffer->numberBuffers > 1 ? buffer->channel(1) : nullptr};
    echo_->process(channels, std::min<std::uint32_t>(buffer->numberBuffers, 2), numFrames);
    return 0;
}

}  // namespace mixlo
