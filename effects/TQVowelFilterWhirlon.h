// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Formant filter: two vowels of a nine-vowel table, each two formant
// frequencies; the mix glides the formants from vowel A to vowel B, and the
// stereo signal runs through one filter per formant (high-pass, low-pass,
// band-pass or a comb), summed.
class TQVowelFilterWhirlon : public TQEffect {
public:
    static constexpr int kEngineId = 18;
    static constexpr int kVowels = 9;

    TQVowelFilterWhirlon(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    int start() override;
    std::string getParameterText(int index, float value) const override;

    // The vowel a value selects (clamped to the table).
    static int vowelIndex(float value);
    float formant(int which) const { return formants_[which]; }
    float mixPosition() const { return mix_; }
    // The state-variable coefficients of a formant in the current type.
    float svfG(int which) const { return g_[which]; }
    float svfK(int which) const { return k_[which]; }
    float resonance() const { return rho_; }
    std::uint32_t combLength() const { return combLength_; }

private:
    struct Svf {
        float s1 = 0, s2 = 0, h = 0;
        float bandPass(float u, float g, float k) {
            float bp = s1 + g * h;
            s1 = bp;
            float lp = s2 + g * bp;
            s2 = lp;
            h = u - (k * bp + lp);
            return bp;
        }
    };
    struct OnePole {
        float v = 0, v1 = 0;
    };

    void recompute();
    void lookup(int which, float cap);
    float lowPass(OnePole& state, float u) const;
    float combStep(int which, float xLeft, float xRight, float& yRight);

    float vowelA_[2] = {0, 0}, vowelB_[2] = {0, 0};
    float mixLastTarget_ = -1, mix_ = 0, mixStep_ = 0, mixStepsLeft_ = 0;
    float formants_[2] = {0, 0};
    float rho_ = 0;
    std::uint32_t type_ = 0;

    float g_[2] = {0, 0}, k_[2] = {0, 0};
    float b0_[2] = {0, 0}, b1_[2] = {0, 0}, f1_[2] = {0, 0}, f2_[2] = {0, 0};
    float delay_[2] = {1, 1};
    float t_ = 0, inverseT1_ = 0, tMinus1_ = 0;
    float columnScale_ = 0, biquadMax_ = 0, biquadMin_ = 0, angular_ = 0;

    // Per formant, per channel.
    Svf svf_[2][2], svfSecond_[2][2];
    float y1_[2][2] = {}, y2_[2][2] = {};
    float x1_[2] = {0, 0};
    TQSampleBuffer comb_[2][2];
    std::uint32_t combLength_ = 0;
    std::uint32_t write_[2] = {0, 0};
    OnePole pole_[2][2];
    float combLeftOut_[2] = {0, 0}, combRightRead_[2] = {0, 0};
};

}  // namespace mixlo
