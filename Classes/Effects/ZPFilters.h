// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/dsp/effectkit/SweptFilter.h"

namespace mixlo {

// Resonant low- and high-pass units: the filter knob's cookbook filters with a
// resonance of 3 dB at the cutoff. The knob is the amount (0 open ... 1
// closed) with the filter knob's cutoff mapping (300 Hz ... 20 kHz low-pass,
// 20 Hz ... 12 kHz high-pass); a cutoff outside 20 Hz ... 20 kHz is refused
// and the filter keeps its cutoff. The unit keeps the knob. No wet/dry:
// the filter alone is heard. Switching off clears the filter.
//
// Threads: the knob and bypass are requested on the main thread; the filter
// belongs to the render thread.
class ZPFilter : public QOAbstractFX {
    MIXLO_OBJECT(ZPFilter)
public:
    static constexpr double kResonanceDb = 3.0;

    void setParameterValue(float knob) override;
    // The cutoff the knob asks for, Hz.
    float requestedCutoff() const { return requestedCutoff_.load(std::memory_order_relaxed); }
    void setBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }

    // --- Render thread (or while the unit does not render) ---
    double cutoff() const { return cutoff_; }
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

protected:
    bool setUp(SweptFilter::Kind kind, double sampleRate, float openCutoff);
    virtual float cutoffForKnob(float knob) const = 0;

private:
    std::atomic<float> requestedCutoff_{0.0f};
    std::atomic<bool> bypass_{false};
    double cutoff_ = 0.0;
    SweptFilter filter_{SweptFilter::Kind::LowPass, kSessionSampleRate};
};

class ZPLowPassFilter : public ZPFilter {
    MIXLO_OBJECT(ZPLowPassFilter)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

protected:
    float cutoffForKnob(float knob) const override;
};

class ZPHighPassFilter : public ZPFilter {
    MIXLO_OBJECT(ZPHighPassFilter)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

protected:
    float cutoffForKnob(float knob) const override;
};

}  // namespace mixlo
