// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQDirectFilter.h"
#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Rhythmic filter sequencer: walks a one-bar pattern of steps, each sweeping
// a filter (or a pair of formant filters) between two values, with short
// fades at the step boundaries. The periodic mode ("Vexmoor") instead sweeps
// one filter pair in time with the tempo.
class TQFilterPattern : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 25;
    static constexpr std::uint32_t kPeriodicMode = 10;

    TQFilterPattern(int engineId, TQSystemInfo* context);
    ~TQFilterPattern() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateTempoBuffers(bool tempoChanged) override;
    int start() override;
    std::string getParameterText(int index, float value) const override;
    void tempoChanged() override { updateTempoBuffers(true); }

    int pattern() const { return pattern_; }
    int stepIndex() const { return stepIndex_; }
    int framesLeft() const { return framesLeft_; }
    std::uint32_t move() const { return move_; }
    float sweepValue() const { return current_; }
    double barLength() const { return barLength_; }

private:
    void startStep(bool restart);
    void resetFilters();
    void filterRun(float* left, float* right, int frames, float value);
    void fade(float* left, float* right, int frames);
    void processSteps(float* left, float* right, int frames);
    void processPeriodic(float* left, float* right, int frames);
    void updateSyncRates();
    float sweepFactor() const;
    int patternFromParameter() const;

    TQDirectFilter filterA_, filterB_;
    TQSampleBuffer scratchLeft_, scratchRight_;

    int pattern_ = 0;
    int stepIndex_ = 0;
    int framesLeft_ = 0;
    int framesElapsed_ = 0;
    double barLength_ = 0;
    std::uint32_t move_ = 0;
    int filterType_ = 0;
    float start_ = 0, end_ = 0, current_ = 0, low_ = 0, high_ = 0, baseRate_ = 0;
    bool downward_ = false;
    std::uint32_t stepSweepMode_ = 0;
    float fadeGain_ = 0, fadeStep_ = 0;
    bool fadingOut_ = false;

    int targetType_ = 0;
    std::uint32_t targetMove_ = 1;
    std::array<double, 12> syncPhases_{};
    std::array<double, 12> syncRates_{};
    float smoothed_ = 0, lastTarget_ = 0, smoothStep_ = 0;
    int smoothStepsLeft_ = 0;

    std::uint32_t patternMode_ = 0, lengthMode_ = 0, sweepMode_ = 0, rangeMode_ = 0;
    float rampSource_ = 0;
};

}  // namespace mixlo
