// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/BCModulationFX.h"

#include "Classes/Keys/DeviceProfile.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BCFlanger, BCAbstractFX) {}
MIXLO_DEFINE_CLASS(BCPhaser, BCAbstractFX) {}

namespace {
// Knob mappings compute in double precision and are rounded to single precision.
double rounded(double v) { return static_cast<double>(static_cast<float>(v)); }
}  // namespace

bool BCFlanger::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    flanger_.emplace(format.sampleRate);
    return true;
}

void BCFlanger::applyParameters(float knob, float) {
    Flanger::Settings s = flanger_->settings();
    const double k = knob;
    s.rateHz = rounded(8.0 * k + 0.1);
    s.delayMs = rounded(k + 1.3);
    s.feedback = rounded(5.0 * k + 85.0) / 100.0;
    flanger_->setSettings(s);
}

void BCFlanger::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    flanger_->process(channels, channelCount, frames);
}

bool BCPhaser::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!BCAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    phaser_.emplace(format.sampleRate);
    Phaser::Settings s;
    if (DeviceProfile::current().isDualCoreOrBetter()) {
        s.wet = -0.40;
        s.feedback = -0.85;
        s.stages = 23;
        s.shape = Lfo::Shape::Triangle;
    } else {
        s.wet = -0.80;
        s.feedback = -0.92;
        s.stages = 3;
        s.shape = Lfo::Shape::Sine;
    }
    phaser_->setSettings(s);
    return true;
}

void BCPhaser::applyParameters(float knob, float) {
    Phaser::Settings s = phaser_->settings();
    const double k = knob;
    s.rateHz = rounded(8.0 * k + 0.1);
    s.depth = k < 0.4 ? 0.72 : 0.30;
    phaser_->setSettings(s);
}

void BCPhaser::processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) {
    phaser_->process(channels, channelCount, frames);
}

}  // namespace mixlo
