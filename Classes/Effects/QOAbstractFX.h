// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "Classes/MXAudioUnits/RealTimeProcessingDelegate.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Bit of the render-process flags that says an effect is (requested) on.
inline constexpr std::uint32_t kRenderProcessEffectActive = 0x40;

// The base of every insert effect a deck slot can hold.
//
// The main thread (model bindings, the container) requests values at any
// time; the render code reads each requested value once per block and
// applies it there. Every requested value is an atomic; the switch is
// published with a release store after the bar offset it goes with, so the
// render code always sees the offset of the last enabling. A value that is not
// finite is ignored (the unit keeps the previous one).
//
// Units are made by class name through the class registry, then set up with
// `initWithFormat`; they are released on the main thread only.
class QOAbstractFX : public Object {
    MIXLO_OBJECT(QOAbstractFX)
public:
    QOAbstractFX() = default;

    // Set-up (main thread). false when the unit cannot work; it is then not used.
    virtual bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender);

    // The deck's beat-position source; not owned (the container outlives its units).
    void setDelegate(RealTimeProcessingDelegate* delegate) { delegate_ = delegate; }
    RealTimeProcessingDelegate* delegate() const { return delegate_; }

    // YES first samples the delegate's bar offset, then publishes the switch.
    void setEnabled(bool enabled);
    bool enabled() const { return newEnabled_.load(std::memory_order_acquire); }
    virtual void setParameterValue(float value);
    virtual float parameterValue() const { return newParameterValue_.load(std::memory_order_relaxed); }
    void setWetDryValue(float value);
    float wetDryValue() const { return newWetDryValue_.load(std::memory_order_relaxed); }
    // Stores the tempo, then sends the current knob through setParameterValue once.
    void setBpmValue(float bpm);
    float bpmValue() const { return bpmValue_.load(std::memory_order_relaxed); }

    virtual bool requiresPreProcess() const { return false; }
    virtual bool ignoresInput() const { return false; }
    // The answer of requiresPreProcess taken at set-up (read by the container's render code).
    bool needsPreProcess() const { return requiresPreProcess_; }

    // --- Render thread ---
    // Processes the deck buffer in place; the base leaves it untouched and returns 0.
    virtual std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                       const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);

protected:
    enum class SwitchChange { None, On, Off };
    // Copies the requested switch to the applied one and says how it changed.
    SwitchChange takeSwitch();
    bool isOn() const { return enabled_; }
    // The bar offset sampled at the last enabling (valid after takeSwitch saw it on).
    std::int64_t barOffsetAtEnabling() const { return barOffset_.load(std::memory_order_relaxed); }
    float requestedParameter() const { return newParameterValue_.load(std::memory_order_relaxed); }
    float requestedWetDry() const { return newWetDryValue_.load(std::memory_order_relaxed); }
    float requestedBpm() const { return bpmValue_.load(std::memory_order_relaxed); }
    // Stores a knob value that passed the unit's own checks.
    void storeParameterValue(float value) { newParameterValue_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<bool> newEnabled_{false};
    std::atomic<float> newParameterValue_{0.0f};
    std::atomic<float> newWetDryValue_{1.0f};
    std::atomic<float> bpmValue_{0.0f};
    std::atomic<std::int64_t> barOffset_{0};
    bool requiresPreProcess_ = false;
    bool enabled_ = false;  // applied, render thread
    RealTimeProcessingDelegate* delegate_ = nullptr;
};

}  // namespace mixlo
