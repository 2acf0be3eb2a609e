// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/BCDelay.h"

#include <algorithm>
#include <cmath>

#include "Classes/Effects/BeatDivision.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BCDelay, BCAbstractFX) {}

bool BCDelay::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    echo_.emplace(1.0, format.sampleRate);
    echo_->setInputGain(std::pow(10.0, -2.0 / 20.0));
    echo_->setDelaySeconds(0.130);
    echo_->setFeedback(0.6);
    echo_->setMix(1.0);
    return true;
}

double BCDelay::delayMilliseconds(float knob, float bpm) {
    return static_cast<double>(static_cast<float>(std::min(BeatDivision::delaySeconds(knob, bpm) * 1000.0, 1000.0)));
}

void BCDelay::applyParameters(float knob, float bpm) { echo_->setDelaySeconds(delayMilliseconds(knob, bpm) / 1000.0); }

void BCDelay::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    echo_->process(channels, channelCount, frames);
}

}  // namespace mixlo
