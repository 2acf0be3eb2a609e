// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOChorusFlanger.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOChorusFlanger, QOAbstractFX) {}

namespace {
const QOChorusFlanger::Ranges kRanges = {{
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
// The line holds the longest centre delay plus the deepest sweep.
constexpr double kLineSeconds = 0.3;
constexpr std::array<float, QOChorusFlanger::kParameterCount> kChorusPreset = {0.003f, 0.5f,  0.020f, 0.15f, 0.7f,
                                                                               0.7f,   0.25f, 0.75f,  1.0f};
}  // namespace

QOChorusFlanger::QOChorusFlanger() : QORateKnobFX(kRanges, kChorusPreset, kRate, kWetDry) {}

bool QOChorusFlanger::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!initParameters(format, maxFramesToRender)) return false;
    flanger_.emplace(format.sampleRate, kLineSeconds);
    configureKit();
    return true;
}

void QOChorusFlanger::configureKit() {
    const Parameters& p = parameters();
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

void QOChorusFlanger::processKit(float* const* channels, std::uint32_t channelCount, std::uint32_t numFrames) {
    flanger_->process(channels, channelCount, numFrames);
}

}  // namespace mixlo
