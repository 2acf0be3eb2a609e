// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/dsp/effectkit/Flanger.h"
#include "platform/dsp/effectkit/RangedParameters.h"

namespace mixlo {

// A chorus on the effect kit's flanger block (sine LFO, a 0.3 s line) with
// nine numbered parameters, each refusing a value outside its range:
//   0 sweep depth, s (0 ... 0.1)          1 LFO rate, Hz (0.05 ... 5; the knob)
//   2 centre delay, s (0 ... 0.15)        3 feedback (0 ... 0.9999)
//   4 feed-forward (0 ... 1)              5 blend (0 ... 1)
//   6 right channel's LFO lead, cycles (0 ... 0.9999)
//   7 output gain (0 ... 1)               8 wet/dry (0 ... 1)
// It starts on its chorus preset: depth 3 ms around 20 ms, rate 0.5 Hz,
// feedback 0.15, feed-forward and blend 0.7, the right channel a quarter
// cycle ahead, gain 0.75, fully wet.
//
// The knob maps onto a parameter's range, min + (max - min) x knob (the ID
// only picks the range), and the result always becomes the rate; the unit
// keeps the knob. The chorus keeps its state while switched off.
//
// Threads: the knob, wet/dry and bypass are requested on the main thread; the
// parameters and the flanger belong to the render thread.
class QOChorusFlanger : public QOAbstractFX {
    MIXLO_OBJECT(QOChorusFlanger)
public:
    enum Parameter : std::uint32_t {
        kDepth,
        kRate,
        kCentreDelay,
        kFeedback,
        kFeedForward,
        kBlend,
        kRightLead,
        kGain,
        kWetDry,
        kParameterCount
    };
    using Parameters = RangedParameters<kParameterCount>;

    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    void setParameterValue(float knob) override { setParameterValueForID(knob, kRate); }
    void setParameterValueForID(float knob, std::uint32_t id);
    float minValueForParamID(std::uint32_t id) const { return kRanges[id < kParameterCount ? id : 0].minimum; }
    float maxValueForParamID(std::uint32_t id) const { return kRanges[id < kParameterCount ? id : 0].maximum; }
    float requestedLibraryValue() const { return requestedRate_.load(std::memory_order_relaxed); }
    // Bypassed, the buffer passes untouched.
    void setBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }

    // --- Render thread (or while the unit does not render) ---
    float libraryValue(std::uint32_t id) const { return (*parameters_)[id]; }
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    static const std::array<Parameters::Range, kParameterCount> kRanges;
    void configureFlanger();

    std::atomic<float> requestedRate_{0.5f};
    std::atomic<bool> bypass_{false};
    float appliedRate_ = 0.5f;
    float appliedWetDry_ = 1.0f;
    std::optional<Parameters> parameters_;
    std::optional<Flanger> flanger_;
};

}  // namespace mixlo
