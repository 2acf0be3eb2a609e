// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "effects/TQEffect.h"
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

    // A read head's gain at a grain phase (0 to below 2048): the triangle
    // window of 256 points stretched over the grain, its top flat between
    // points 127 and 128.
    static float headGain(float phase) {
        const float w = phase * (255.0f / kGrainFrames);
        return std::min(std::min(w, 127.0f), 255.0f - w) * (1.0f / 128.0f);
    }

private:
    static constexpr int kHeads = 2 * kTaps;  // heads A and B of tap k at 2k and 2k + 1
    static constexpr float kGrainFrames = 2048.0f;

    // One line holding both channels, left and right of a frame side by side,
    // so that a head's read of a frame touches one place in memory.
    TQSampleBuffer line_;
    std::uint32_t bufferLength_ = 0;
    std::uint32_t write_ = 0;
    float rampValue_ = 0, rampStep_ = 0, lastTarget_ = -1;
    int rampStepsLeft_ = 0;
    double delay_ = 0, delayStep_ = 0;
    float fade_ = 0;
    alignas(32) std::array<float, kHeads> phases_{};
    float rampSource_ = 0;
    std::uint32_t delayMode_ = 0, fadeMode_ = 0, directFirstTap_ = 0, muteMode_ = 0;
};

}  // namespace mixlo
