// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Effects/BCAbstractFX.h"
#include "platform/dsp/effectkit/SweptFilter.h"

namespace mixlo {

// The filter knob's two sides as slot units: the knob is the amount
// (0 open ... 1 closed) with the filter knob's cutoff and boost mapping.
// The low-pass starts at 20 kHz, the high-pass at 20 Hz, both with 10 dB boost.
class BCLowPassFilter : public BCAbstractFX {
    MIXLO_OBJECT(BCLowPassFilter)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

protected:
    void applyParameters(float knob, float bpm) override;
    void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) override;
    void resetEffect() override { filter_.reset(); }

private:
    double cutoff_ = 0.0, quality_ = 1.0;
    SweptFilter filter_{SweptFilter::Kind::LowPass, kSessionSampleRate};
};

class BCHighPassFilter : public BCAbstractFX {
    MIXLO_OBJECT(BCHighPassFilter)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

protected:
    void applyParameters(float knob, float bpm) override;
    void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) override;
    void resetEffect() override { filter_.reset(); }

private:
    double cutoff_ = 0.0, quality_ = 1.0;
    SweptFilter filter_{SweptFilter::Kind::HighPass, kSessionSampleRate};
};

}  // namespace mixlo
