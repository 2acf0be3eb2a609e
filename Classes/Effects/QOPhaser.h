// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/dsp/effectkit/Phaser.h"
#include "platform/dsp/effectkit/RangedParameters.h"

namespace mixlo {

// A phaser on the effect kit's phaser block (sine LFO) with eight numbered
// parameters, each refusing a value outside its range (set-up value after ';'):
//   0 sweep depth (0 ... 1; 0.170833)     1 LFO rate, Hz (0 ... 3; 2, the knob)
//   2 feedback (0 ... 0.9999; 0.779089)   3 wet level (0 ... 1; 0.7875)
//   4 stages: 2 + 22 x value, rounded (0 ... 1; 0.454167, 12 stages)
//   5 right channel's LFO lead, cycles (0 ... 0.999; 0)
//   6 dry level (0 ... 1; 0.5)            7 wet/dry (0 ... 1; 1)
// The knob maps onto a parameter's range, min + (max - min) x knob (the ID
// only picks the range), and the result always becomes the rate; the unit
// keeps the knob. The phaser keeps its state while switched off.
//
// Threads: the knob, wet/dry and bypass are requested on the main thread; the
// parameters and the phaser belong to the render thread.
class QOPhaser : public QOAbstractFX {
    MIXLO_OBJECT(QOPhaser)
public:
    enum Parameter : std::uint32_t {
        kDepth,
        kRate,
        kFeedback,
        kWet,
        kStages,
        kRightLead,
        kDry,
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
    const Phaser::Settings& settings() const { return phaser_->settings(); }
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    static const std::array<Parameters::Range, kParameterCount> kRanges;
    void configurePhaser();

    std::atomic<float> requestedRate_{2.0f};
    std::atomic<bool> bypass_{false};
    float appliedRate_ = 2.0f;
    float appliedWetDry_ = 1.0f;
    std::optional<Parameters> parameters_;
    std::optional<Phaser> phaser_;
};

}  // namespace mixlo
