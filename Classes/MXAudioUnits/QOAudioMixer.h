// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// An in-memory model of per-bus volume matrices with no audio unit behind it:
// for each input bus, the gain from input channel i to output channel o at
// index i * outputChannelCount + o. Out-of-range buses and channels throw
// std::invalid_argument.
class QOAudioMixer : public Object {
    MIXLO_OBJECT(QOAudioMixer)
public:
    QOAudioMixer(std::uint32_t inputBusCount, std::uint32_t inputChannelCount, std::uint32_t outputChannelCount);
    static Ref<QOAudioMixer> initWithInputBusCount(std::uint32_t inputBusCount, std::uint32_t inputChannelCount,
                                                   std::uint32_t outputChannelCount);

    // Copies inputChannelCount * outputChannelCount floats from `matrix`.
    void setInputVolumeMatrix(const float* matrix, std::uint32_t onBus);
    // Identity routing at volume cubed: channel k to output k, all else 0.
    void setInputVolume(float volume, std::uint32_t onBus);
    void setMeteringEnabled(bool enabled, std::uint32_t onBus);
    float currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus) const;

    const std::vector<float>& inputVolumeMatrix(std::uint32_t onBus) const;

    std::uint32_t inputBusCount() const { return inputBusCount_; }
    std::uint32_t inputChannelCount() const { return inputChannelCount_; }
    std::uint32_t outputChannelCount() const { return outputChannelCount_; }
    float outputVolume() const { return outputVolume_; }
    void setOutputVolume(float volume) { outputVolume_ = volume; }

private:
    struct Bus {
        std::vector<float> inputVolumeMatrix;
        float meterAmplitudes[2] = {0.0f, 0.0f};
        bool enableMetering = false;
    };
    void checkBus(std::uint32_t bus) const;

    std::uint32_t inputBusCount_;
    std::uint32_t inputChannelCount_;
    std::uint32_t outputChannelCount_;
    std::vector<Bus> buses_;
    float outputVolume_ = 1.0f;
};

}  // namespace mixlo
