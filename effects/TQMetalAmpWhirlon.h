// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"

namespace mixlo {

// Guitar-amplifier distortion: drive, low cut, mid peak, high shelf, a soft
// saturator, presence and low peaks and a final low-pass, with an output gain
// that compensates the drive; mono or stereo, and an optional limiter that
// holds the output envelope at the input's.
class TQMetalAmpWhirlon : public TQEffect {
public:
    static constexpr int kEngineId = 23;

    TQMetalAmpWhirlon(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    int start() override;
    std::string getParameterText(int index, float value) const override;

    float driveTarget() const { return drive_.target; }
    float outputTarget() const { return output_.target; }

    // Both channels side by side, in the first two of four lanes (the idle
    // lanes carry zeros), so that one vector step serves the pair.
    using Lanes = float __attribute__((vector_size(16)));
    // A first-order section on the prewarped corner.
    struct OnePole {
        float t = 0, inverse = 0, tMinus1 = 0;
        void set(float corner, float rate, float pi);
    };
    // A second-order band-pass of centre and width k.
    struct BandPass {
        float t = 0, k = 1, a0 = 1, a1 = 0, a2 = 0;
        void set(float centre, float rate);
        void setWidth(float width);
    };

private:
    struct Glide {
        float target = 0, current = 0, step = 0;
        void update(float factor);
    };
    struct PoleState {
        Lanes v{}, v1{};
    };
    struct BandState {
        Lanes u1{}, u2{}, b1{}, b2{};
    };
    struct Channels {
        PoleState lowCut, shelf, lowPass;
        BandState mid, presence, low;
    };
    struct Follower {
        double level = 0, attack = 0, release = 0;
        double follow(double s);
    };
    Lanes channels(Lanes x, float drive, float gain);

    Glide drive_, output_;
    std::uint32_t stereo_ = 0, limiter_ = 0;
    Channels channels_;
    Follower followers_[4];  // input left, input right, output left, output right
    OnePole lowCut_, shelf_, lowPass_;
    BandPass mid_, presence_, low_;
    float midGain_ = 0, presenceGain_ = 0, lowGain_ = 0, shelfGain_ = 0;
    float compensation_ = 0, lowTerm_ = 0;
};

}  // namespace mixlo
