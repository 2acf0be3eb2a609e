// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQStateVariableFilter.h"

namespace mixlo {

// Stereo room reverb: per channel eight damped feedback combs and four series
// allpasses fed from the mono sum, a width control, a freeze that keeps the
// tail circulating without loss, and a high-pass on each output. The output
// is the reverb alone; the slot mixes in the dry signal.
class TQReverb3 : public TQEffect {
public:
    static constexpr int kEngineId = 26;
    static constexpr int kCombs = 8;
    static constexpr int kAllpasses = 4;
    static constexpr std::array<std::uint32_t, kCombs> kCombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<std::uint32_t, kAllpasses> kAllpassLengths{556, 441, 341, 225};
    static constexpr std::uint32_t kStereoSpread = 23;  // the right lines are longer by this

    TQReverb3(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void initState() override;
    int start() override;
    void updateGlides() override;
    std::string getParameterText(int index, float value) const override;

    // The output level of the reverb (1.05 as built); an owning effect raises it.
    void setWet(float wet) { wet_ = wet; }
    float roomSize() const { return roomSize_; }
    float wet1() const { return wet1_; }
    float wet2() const { return wet2_; }
    double outputCoefficient() const { return outputLeft_.f; }
    bool frozen() const { return freeze_ > 0.5f; }

private:
    struct Tank {
        std::array<std::vector<float>, kCombs> combs;
        std::array<std::uint32_t, kCombs> combPosition{};
        std::array<float, kCombs> combStore{};
        std::array<std::vector<float>, kAllpasses> allpasses;
        std::array<std::uint32_t, kAllpasses> allpassPosition{};
        explicit Tank(std::uint32_t extra);
        float step(float x, float feedback, float damp1, float damp2);
        void clearLines();
    };
    void clearFilters();

    float fixedGain_ = 0.015f;
    float roomSize_ = 0.84f;
    float wet_ = 1.05f;
    float wet1_ = 0, wet2_ = 0;
    float damp_ = 0, damp2_ = 1.0f;
    float freeze_ = 0;
    TQRamp<float> width_;
    Tank left_, right_;
    TQStateVariableFilter outputLeft_, outputRight_;
};

}  // namespace mixlo
