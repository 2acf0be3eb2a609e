// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQGrainWindow.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Tempo-synchronised eight-tap delay: the taps sit at multiples of a base
// delay by one of sixteen patterns, later taps falling off by Decay, and each
// tap can drift in pitch through two crossfading read heads.
class TQPatternDelay : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 20;
    static constexpr int kTaps = 8;

    TQPatternDelay(int engineId, TQSystemInfo* context);
    ~TQPatternDelay() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    int start() override;
    std::string getParameterText(int index, float value) const override;
    void tempoChanged() override { updateTempoBuffers(true); }

    // The base delay in frames the Delay Time parameter and its mode give.
    float delayTarget() const;
    std::uint32_t bufferLength() const { return bufferLength_; }
    std::size_t reservedBytes() const;

private:
    // Adds one read head's interpolated samples, times its gain, to both sums.
    void readHead(double position, float gain, float& left, float& right) const;

    TQSampleBuffer lines_[2];
    std::uint32_t bufferLength_ = 0;
    std::uint32_t write_ = 0;
    float rampValue_ = 0, rampStep_ = 0, lastTarget_ = -1;
    int rampStepsLeft_ = 0;
    double delay_ = 0, delayStep_ = 0;
    float fade_ = 0;
    std::array<float, kTaps> phaseA_{}, phaseB_{};
    TQGrainWindow window_;
    float rampSource_ = 0;
    std::uint32_t delayMode_ = 0, fadeMode_ = 0, directFirstTap_ = 0, muteMode_ = 0;
};

}  // namespace mixlo
