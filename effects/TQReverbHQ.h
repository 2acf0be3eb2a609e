// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQDirectFilter.h"
#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Large stereo reverb: two cross-coupled four-line feedback networks (one per
// input channel), each line a diffusing all-pass and a main delay of prime
// length with a decay filter, mixed by a Householder matrix. Size spaces the
// lengths along a note series; Reverb Time and Reflectivity set the decay;
// an optional post-filter shapes the result.
class alignas(32) TQReverbHQ : public TQEffect {
public:
    static constexpr int kEngineId = 13;
    static constexpr int kLanes = 4;
    using Lanes = std::array<float, kLanes>;

    TQReverbHQ(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    int start() override;
    void stop() override;
    std::string getParameterText(int index, float value) const override;

    double reverbTime() const { return reverbTime_; }
    double baseTime() const { return baseTime_; }
    float size() const { return size_; }
    float modeCutoff() const { return modeCutoff_; }
    // The main and diffusion lengths of line k (0..7 along the note series).
    int mainLength(int k) const { return mainLengths_[static_cast<std::size_t>(k)]; }
    int diffusionLength(int k) const { return diffusionLengths_[static_cast<std::size_t>(k)]; }
    std::size_t reservedBytes() const;

private:
    struct Network {
        std::array<TQSampleBuffer, kLanes> diffusion, main;
        std::uint32_t diffusionWrite = 0, mainWrite = 0;
        alignas(16) Lanes diffusionTarget{}, diffusionOffset{}, diffusionStep{};
        alignas(16) Lanes mainTarget{}, mainOffset{}, mainStep{};
        alignas(16) Lanes decay{}, damping{}, gain{};
        alignas(16) Lanes reads{}, readsBefore{}, state{}, feedback{};
        std::array<int, kLanes> lines{};  // which of the eight series lengths each lane takes
    };

    void recomputeStructure();
    void recomputeDecay();
    void setReverbTime();
    void runNetwork(Network& n, float input, Lanes& out);
    void postFilter(float* left, float* right, int frames, bool immediate);

    TQDirectFilter filter_;
    Network left_, right_;
    std::uint32_t diffusionWrap_ = 0, mainWrap_ = 0;
    double reverbTime_ = 0, baseTime_ = 0, timeRatio_ = 1, k_ = 0;
    float sizeTarget_ = 0, sizeLastTarget_ = -1, size_ = 0, sizeStep_ = 0, sizeStepsLeft_ = 0;
    double inputTarget_ = 0, inputCurrent_ = 0, inputStep_ = 0;
    std::array<int, 8> mainLengths_{}, diffusionLengths_{};
    std::uint32_t mode_ = 0;
    float modeCutoff_ = 0;
};

}  // namespace mixlo
