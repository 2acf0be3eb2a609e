// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"
#include "effects/TQStateVariableFilter.h"

namespace mixlo {

// Up to 32 taps on an eight-beat stereo line, each with its own delay,
// band-pass and gain, summed: a tuned comb of resonating bands at small
// spacings, a rhythmic multi-tap echo with coloured echoes at larger ones.
class alignas(32) TQFilterBank : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 5;
    static constexpr int kBands = TQStateVariableBank::kLanes;

    TQFilterBank(int engineId, TQSystemInfo* context);
    ~TQFilterBank() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    int bandCount() const { return bandCount_; }
    float bandGainTarget(int band) const { return gainTarget_[band]; }
    float bandFrequency(int band) const { return frequency_[band]; }
    double tapDelay(int band) const { return delays_[band].current; }
    double resonance() const { return resonance_.current; }
    std::uint32_t lineCapacity() const { return lineLeft_.capacity(); }
    // The gain factor the summed bands get from the resonance and "Band".
    float outputFactor() const;

private:
    void computeFrequencyTargets();
    void rebuildGains();
    double spacing(double value) const;
    double frequencyOf(double value) const;

    TQSampleBuffer lineLeft_, lineRight_;
    float wrap_ = 0;  // the line's wrap length, eight beats
    std::uint32_t write_ = 0;
    TQRamp<double> delays_[kBands];
    alignas(16) float frequencyTarget_[kBands] = {};
    alignas(16) float frequency_[kBands] = {};
    alignas(16) float frequencyStep_[kBands] = {};
    alignas(16) float gainTarget_[kBands] = {};
    alignas(16) float gain_[kBands] = {};
    alignas(16) float gainStep_[kBands] = {};
    TQStateVariableBank bankLeft_{TQFilterOutput::Band}, bankRight_{TQFilterOutput::Band};
    TQRamp<double> resonance_;
    // The delay-time glide over 100 ms of control periods.
    float glideTarget_ = -1, glideLast_ = -1, glideCurrent_ = 0.5f, glideStep_ = 0;
    std::uint32_t glideTicks_ = 0;
    float storedFrequency_ = -1;
    int bandCount_ = 2;
    std::uint32_t delayMode_ = 0, pattern_ = 0, stereoMode_ = 0, bandSkip_ = 0;
    int appliedCount_ = -1;
    std::uint32_t appliedSkip_ = 99;
};

}  // namespace mixlo
