// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQDirectFilter.h"
#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Stereo flanger and chorus: a one-knob pre-filter (low-pass below the
// centre, high-pass above), two gliding delay lines with interpolated reads,
// feedback of either polarity and a level limiter on each wet channel. The
// delays span flanger or chorus ranges, or tune a comb to a note.
class TQFlangerWhirlon : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 27;

    TQFlangerWhirlon(int engineId, TQSystemInfo* context);
    ~TQFlangerWhirlon() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    int start() override;
    std::string getParameterText(int index, float value) const override;
    void tempoChanged() override { updateTempoBuffers(true); }

    // The delay in samples a value gives in a delay mode.
    std::uint32_t delayTarget(float value, std::uint32_t mode) const;
    std::uint32_t ringLength() const { return ringLength_; }
    double currentDelay(int channel) const { return glides_[channel].current; }
    std::size_t reservedBytes() const;

private:
    struct Glide {
        double target = 0, current = 0, increment = 0;
    };
    struct Limiter {
        double envelope = 0, attack = 0, release = 0;
        float apply(float tap);
    };
    void setTargets(bool jump);

    float knobTarget_ = 0, knobStep_ = 0, knobCurrent_ = 0;
    std::uint32_t knobStepsLeft_ = 0;
    float controlPeriodsPerMs_ = 0;
    float smoothedFilter_ = 0;
    Glide glides_[2];
    TQDirectFilter lowPass_, highPass_;
    TQSampleBuffer lines_[2];
    std::uint32_t ringLength_ = 0;
    Limiter limiters_[2];
    std::uint32_t writePosition_ = 0;
    float inputFade_ = 1.0f;
    std::uint32_t feedbackMode_ = 0, delayModes_[2] = {0, 0}, filterMode_ = 0;
};

}  // namespace mixlo
