// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QO3BandEQ.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(QO3BandEQ, MXAbstractProcessingUnit) {
    using T = QO3BandEQ;
    builder.property("lowGain", &T::lowGain, &T::setLowGain);
    builder.property("centerGain", &T::centerGain, &T::setCenterGain);
    builder.property("highGain", &T::highGain, &T::setHighGain);
    builder.property("bypass", &T::bypass, &T::setBypass);
}

QO3BandEQ::QO3BandEQ(const StreamFormat& format, std::uint32_t maxFramesToRender)
    : MXAbstractProcessingUnit(format, maxFramesToRender) {
    bands_[0].shape = Shape::LowShelf;
    bands_[0].frequency = 264.0;
    bands_[0].quality = 1.0;
    bands_[1].shape = Shape::Peak;
    bands_[1].frequency = 1000.0;
    bands_[1].quality = 0.5;
    bands_[2].shape = Shape::HighShelf;
    bands_[2].frequency = 3300.0;
    bands_[2].quality = 1.0;
}

void QO3BandEQ::setParameterValue(float gainDb, std::uint32_t forID) {
    if (forID >= bands_.size() || !std::isfinite(gainDb) || gainDb < kMinGain || gainDb > kMaxGain) return;
    bands_[forID].requested.store(gainDb, std::memory_order_relaxed);
}

float QO3BandEQ::parameterValue(std::uint32_t forID) const {
    return forID < bands_.size() ? bands_[forID].requested.load(std::memory_order_relaxed) : 0.0f;
}

std::int32_t QO3BandEQ::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                      const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFramesToRender()) return -1;
    const std::int32_t status = pullInput(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    if (bypass()) return status;
    for (Band& band : bands_) renderBand(band, buffer, numFrames);
    return status;
}

void QO3BandEQ::renderBand(Band& band, AudioBufferList* buffer, std::uint32_t numFrames) {
    const float gain = band.requested.load(std::memory_order_relaxed);
    if (!band.running) {
        if (gain == 0.0f) return;
        // From the transparent filter's rest state.
        band.filter.reset();
        band.filter.setCoefficients(BiquadCoefficients::transparent());
        band.running = true;
    }
    if (gain != band.designedGain) {
        const double rate = format().sampleRate;
        switch (band.shape) {
        case Shape::LowShelf:
            band.designed = Cookbook::lowShelf(band.frequency, band.quality, gain, rate);
            break;
        case Shape::Peak:
            band.designed = Cookbook::peaking(band.frequency, band.quality, gain, rate);
            break;
        case Shape::HighShelf:
            band.designed = Cookbook::highShelf(band.frequency, band.quality, gain, rate);
            break;
        }
        band.designedGain = gain;
    }
    float* channels[StereoBiquad::kMaxChannels] = {};
    const std::uint32_t count = std::min<std::uint32_t>(buffer->numberBuffers, StereoBiquad::kMaxChannels);
    for (std::uint32_t c = 0; c < count; ++c) channels[c] = buffer->channel(c);
    const BiquadCoefficients target = gain == 0.0f ? BiquadCoefficients::transparent() : band.designed;
    band.filter.process(channels, count, numFrames, target);
    if (gain == 0.0f) {
        band.running = false;
        band.filter.reset();
    }
}

}  // namespace mixlo
