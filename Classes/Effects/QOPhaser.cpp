// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOPhaser.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOPhaser, QOAbstractFX) {}

namespace {
const QOPhaser::Ranges kRanges = {{
    {0.0f, 1.0f},
    {0.0f, 3.0f},
    {0.0f, 0.9999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
    {0.0f, 0.999f},
    {0.0f, 1.0f},
    {0.0f, 1.0f},
}};
constexpr std::array<float, QOPhaser::kParameterCount> kSetUp = {0.170833f, 2.0f, 0.779089f, 0.7875f,
                                                                 0.454167f, 0.0f, 0.5f,      1.0f};
}  // namespace

QOPhaser::QOPhaser() : QORateKnobFX(kRanges, kSetUp, kRate, kWetDry) {}

bool QOPhaser::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!initParameters(format, maxFramesToRender)) return false;
    phaser_.emplace(format.sampleRate);
    configureKit();
    return true;
}

void QOPhaser::configureKit() {
    const Parameters& p = parameters();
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

void QOPhaser::processKit(float* const* channels, std::uint32_t channelCount, std::uint32_t numFrames) {
    phaser_->process(channels, channelCount, numFrames);
}

}  // namespace mixlo
