// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/QOAudioMixer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Log.h"

namespace mixlo {

QOAudioMixer::QOAudioMixer(std::uint32_t inputBusCount, std::uint32_t inputChannelCount,
                           std::uint32_t outputChannelCount)
    : inputBusCount_(inputBusCount), inputChannelCount_(inputChannelCount), outputChannelCount_(outputChannelCount) {
    const std::size_t cells = std::size_t(inputChannelCount) * outputChannelCount;
    buses_.resize(inputBusCount);
    for (auto& bus : buses_) {
        bus.inputVolumeMatrix.assign(cells, 0.0f);
    }
    for (std::uint32_t b = 0; b < inputBusCount; ++b) setInputVolume(1.0f, b);
    setOutputVolume(1.0f);
}

Ref<QOAudioMixer> QOAudioMixer::initWithInputBusCount(std::uint32_t inputBusCount, std::uint32_t inputChannelCount,
                                                      std::uint32_t outputChannelCount) {
    return make<QOAudioMixer>(inputBusCount, inputChannelCount, outputChannelCount);
}

void QOAudioMixer::checkBus(std::uint32_t bus) const {
    if (bus >= inputBusCount_) throw std::invalid_argument(format("Bus %u out of bounds %u", bus, inputBusCount_));
}

void QOAudioMixer::setInputVolumeMatrix(const float* matrix, std::uint32_t onBus) {
    checkBus(onBus);
    auto& cells = buses_[onBus].inputVolumeMatrix;
    std::copy(matrix, matrix + cells.size(), cells.begin());
}

void QOAudioMixer::setInputVolume(float volume, std::uint32_t onBus) {
    checkBus(onBus);
    auto& cells = buses_[onBus].inputVolumeMatrix;
    std::fill(cells.begin(), cells.end(), 0.0f);
    const float gain = volume * volume * volume;
    for (std::uint32_t k = 0; k < std::min(inputChannelCount_, outputChannelCount_); ++k) {
        cells[std::size_t(k) * outputChannelCount_ + k] = gain;
    }
}

void QOAudioMixer::setMeteringEnabled(bool enabled, std::uint32_t onBus) {
    checkBus(onBus);
    buses_[onBus].enableMetering = enabled;
}

float QOAudioMixer::currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus) const {
    checkBus(onBus);
    if (channel >= 2) throw std::invalid_argument(format("Channel %u out of bounds %u", channel, 2));
    return buses_[onBus].meterAmplitudes[channel];
}

const std::vector<float>& QOAudioMixer::inputVolumeMatrix(std::uint32_t onBus) const {
    checkBus(onBus);
    return buses_[onBus].inputVolumeMatrix;
}

MIXLO_DEFINE_CLASS(QOAudioMixer, Object) {
    builder.property("outputVolume", &QOAudioMixer::outputVolume, &QOAudioMixer::setOutputVolume);
}

}  // namespace mixlo
