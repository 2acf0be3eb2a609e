// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"

namespace mixlo {

// Stereo phaser: per channel a chain of 3 to 8 first-order allpasses with
// feedback around it. It has no oscillator: "Phase" is the sweep position,
// so the slot's knob and modulators move the notches; "Width" offsets the
// right channel's sweep.
class TQDialtroPhaser : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 14;
    static constexpr int kMaxStages = 8;

    // Eight allpass coefficients of one channel gliding toward their targets.
    struct CoefficientSet {
        alignas(16) float target[kMaxStages] = {};
        alignas(16) float current[kMaxStages] = {};
        alignas(16) float step[kMaxStages] = {};
        // Sets the steps that reach the targets in one control period; a step
        // too small to matter lands on the target at once.
        void glide(float glideFactor);
        void advance();
    };

    TQDialtroPhaser(int engineId, TQSystemInfo* context);
    ~TQDialtroPhaser() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void initState() override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    const CoefficientSet& leftCoefficients() const { return left_; }
    const CoefficientSet& rightCoefficients() const { return right_; }
    int stageCount() const { return stageCount_; }
    double feedback() const { return feedback_.current; }

private:
    void computeTargets(float phase);

    int stageCount_ = 3;
    std::uint32_t polarity_ = 0;
    float minFrequency_ = 0, maxFrequency_ = 0;
    CoefficientSet left_, right_;
    TQRamp<double> feedback_;
    float depth_ = 0;
    float widthOffset_ = 0;
    float stagesLeft_[kMaxStages] = {};
    float stagesRight_[kMaxStages] = {};
    float lastLeft_ = 0, lastRight_ = 0;
};

}  // namespace mixlo
