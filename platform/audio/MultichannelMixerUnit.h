// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The multichannel mixer ("aumx"/"mcmx"): stereo input buses summed into one
// stereo output. Parameters: volume (0, 0 to 1) per input bus and on the
// output, enable (1, 0 or 1) per input bus. Volume changes ramp over one
// slice. With metering on, each input bus and the output keep the peak level
// of the last slice per channel.
class MultichannelMixerUnit : public AudioUnit {
    MIXLO_OBJECT(MultichannelMixerUnit)
public:
    static AudioUnitDescription kindDescription() { return {"aumx", "mcmx", "appl"}; }
    enum Parameter : std::uint32_t { kVolume = 0, kEnable = 1 };

    explicit MultichannelMixerUnit(std::uint32_t buses = 4);

    void setMeteringEnabled(bool enabled) { metering_.store(enabled, std::memory_order_relaxed); }
    bool meteringEnabled() const { return metering_.load(std::memory_order_relaxed); }
    // Peak of the last slice (linear), 0 with metering off.
    float inputLevel(std::uint32_t bus, std::uint32_t channel) const;
    float outputLevel(std::uint32_t channel) const;

    AudioStatus setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                            std::uint32_t size) override;
    AudioStatus getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                            std::uint32_t* size) const override;

protected:
    AudioStatus renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                             std::uint32_t frames, AudioBufferList* data) override;
    void elementCountChanged(AudioUnitScope scope) override;
    bool acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const override;

private:
    void declareBusParameters();

    std::atomic<bool> metering_{false};
    std::array<float, kMaxBuses> lastVolume_{};
    float lastOutputVolume_ = 1.0f;
    std::array<std::array<std::atomic<float>, 2>, kMaxBuses> inputLevels_{};
    std::array<std::atomic<float>, 2> outputLevels_{};
};

}  // namespace mixlo
