// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The matrix mixer ("aumx"/"mxmx"/"appl"): every input channel of every input
// bus can reach every output channel with its own gain.
//
// By default 5 stereo input buses and one output bus of 4 channels; input
// channel 2b + c is bus b, channel c. The level matrix (property 3006, global
// scope, element 0) is (inputs + 1) x (outputs + 1) floats, row-major: cell
// (i, o) is the crosspoint gain, the last column the input volume of each
// input channel, the last row the output volume of each output channel, the
// corner the overall volume. Property 3009 gives the dimensions (two uint32:
// input channels, output channels). A new unit's matrix is all zeros: it is
// silent until its owner sets the levels.
//
// Parameter 0 (volume, output scope, element 0; 0 to 1, initially 1) is a
// further gain on every output channel.
//
// With metering on (property 6 set to 1, or `setMeteringEnabled`) each input
// channel (after its input volume) and each output channel keep the peak level
// of the last slice.
//
// Matrix changes reach the render thread through a triple buffer at the start
// of the next slice; a changed gain ramps over that slice. Rendering takes no lock.
class MatrixMixerUnit : public AudioUnit {
    MIXLO_OBJECT(MatrixMixerUnit)
public:
    static AudioUnitDescription kindDescription() { return {"aumx", "mxmx", "appl"}; }
    enum Parameter : std::uint32_t { kVolume = 0 };
    static constexpr std::uint32_t kMaxOutputChannels = AudioBufferList::kMaxBuffers;

    explicit MatrixMixerUnit(std::uint32_t inputBuses = 5, std::uint32_t outputChannels = 4);
    ~MatrixMixerUnit() override;

    AudioStatus setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                            std::uint32_t size) override;
    AudioStatus getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                            std::uint32_t* size) const override;

    void setMeteringEnabled(bool enabled) { metering_.store(enabled, std::memory_order_relaxed); }
    bool meteringEnabled() const { return metering_.load(std::memory_order_relaxed); }
    // Peak of the last slice (linear); 0 with metering off or for a channel that does not exist.
    float inputLevel(std::uint32_t bus, std::uint32_t channel) const;
    float outputLevel(std::uint32_t channel) const;

protected:
    AudioStatus renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                             std::uint32_t frames, AudioBufferList* data) override;
    AudioStatus didInitialize() override;
    // Inputs are stereo; the output has 1 to kMaxOutputChannels channels.
    bool acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const override;

private:
    static constexpr std::uint32_t kMaxInputChannels = 2 * kMaxBuses;
    static constexpr std::uint32_t kDirty = 4;

    std::uint32_t inputChannelCount() const;
    std::uint32_t outputChannelCount() const;
    // Sizes the control copy to the current dimensions (zeroed when they changed).
    void fitLevels() const;
    void publishLevels();

    mutable std::mutex controlMutex_;
    mutable std::vector<float> levels_;  // the control side's copy

    // Triple buffer: the control side fills slot `back_` and swaps it with the
    // middle slot, marked dirty; the render thread swaps its front slot with
    // the middle one when that is dirty.
    std::vector<float> slots_[3];
    std::uint32_t back_ = 0;
    std::atomic<std::uint32_t> middle_{1};
    std::uint32_t front_ = 2;

    // Render thread state: the dimensions the slots were made for and the
    // gain each crosspoint ended the last slice with.
    std::uint32_t renderInputs_ = 0;
    std::uint32_t renderOutputs_ = 0;
    std::array<std::array<float, kMaxOutputChannels>, kMaxInputChannels> lastGain_{};

    std::atomic<bool> metering_{false};
    std::array<std::atomic<float>, kMaxInputChannels> inputLevels_{};
    std::array<std::atomic<float>, kMaxOutputChannels> outputLevels_{};
};

}  // namespace mixlo
