// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/dsp/effectkit/RangedParameters.h"

namespace mixlo {

// What the kit units whose knob sets an LFO rate share: numbered parameters,
// each refusing a value outside its range; the knob mapped onto a
// parameter's range, min + (max - min) x knob (the ID only picks the range),
// the result always becoming the rate while the unit keeps the knob; and a
// bypass that lets the buffer pass untouched. A subclass gives the ranges,
// the set-up values, which parameters are the rate and the wet/dry, and how
// its kit block is configured and run. The block keeps its state while the
// unit is switched off.
//
// Threads: the knob, wet/dry and bypass are requested on the main thread; the
// parameters and the kit block belong to the render thread.
template <std::uint32_t Count>
class QORateKnobFX : public QOAbstractFX {
public:
    using Parameters = RangedParameters<Count>;
    using Ranges = std::array<typename Parameters::Range, Count>;

    void setParameterValue(float knob) override { setParameterValueForID(knob, rateID_); }
    void setParameterValueForID(float knob, std::uint32_t id) {
        if (!std::isfinite(knob)) return;
        const typename Parameters::Range range = ranges_[id < Count ? id : rateID_];
        storeParameterValue(knob);
        requestedRate_.store(range.minimum + (range.maximum - range.minimum) * knob, std::memory_order_relaxed);
    }
    float minValueForParamID(std::uint32_t id) const { return ranges_[id < Count ? id : 0].minimum; }
    float maxValueForParamID(std::uint32_t id) const { return ranges_[id < Count ? id : 0].maximum; }
    float requestedLibraryValue() const { return requestedRate_.load(std::memory_order_relaxed); }
    void setBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }

    // --- Render thread (or while the unit does not render) ---
    float libraryValue(std::uint32_t id) const { return (*parameters_)[id]; }
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        takeSwitch();
        if (!isOn() || bypass_.load(std::memory_order_relaxed)) return 0;
        const float rate = requestedRate_.load(std::memory_order_relaxed);
        const float wetDry = requestedWetDry();
        if (rate != appliedRate_ || wetDry != appliedWetDry_) {
            // A refused value leaves the parameter as it was.
            appliedRate_ = rate;
            appliedWetDry_ = wetDry;
            parameters_->set(rateID_, rate);
            parameters_->set(wetDryID_, wetDry);
            configureKit();
        }
        float* channels[2] = {buffer->channel(0), buffer->numberBuffers > 1 ? buffer->channel(1) : nullptr};
        processKit(channels, std::min<std::uint32_t>(buffer->numberBuffers, 2), numFrames);
        return 0;
    }

protected:
    QORateKnobFX(const Ranges& ranges, const std::array<float, Count>& setUp, std::uint32_t rateID,
                 std::uint32_t wetDryID)
        : ranges_(ranges),
          setUp_(setUp),
          rateID_(rateID),
          wetDryID_(wetDryID),
          requestedRate_(setUp[rateID]),
          appliedRate_(setUp[rateID]),
          appliedWetDry_(setUp[wetDryID]) {}

    // The base set-up and the parameters at their set-up values; the subclass
    // then makes its kit block and calls `configureKit`.
    bool initParameters(const StreamFormat& format, std::uint32_t maxFramesToRender) {
        if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
        parameters_.emplace(ranges_);
        for (std::uint32_t id = 0; id < Count; ++id) parameters_->set(id, setUp_[id]);
        return true;
    }
    const Parameters& parameters() const { return *parameters_; }
    // Hands the parameters to the kit block.
    virtual void configureKit() = 0;
    virtual void processKit(float* const* channels, std::uint32_t channelCount, std::uint32_t numFrames) = 0;

private:
    const Ranges ranges_;
    const std::array<float, Count> setUp_;
    const std::uint32_t rateID_, wetDryID_;
    std::atomic<float> requestedRate_;
    std::atomic<bool> bypass_{false};
    float appliedRate_;
    float appliedWetDry_;
    std::optional<Parameters> parameters_;
};

}  // namespace mixlo
