// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"

namespace mixlo {

// Volume, balance pan and lo-fi: quantises the amplitude along one of four
// curves, holds samples to lower the effective sample rate by one of three
// laws, then applies a gliding volume and pan.
class TQAmper : public TQEffect {
public:
    static constexpr int kEngineId = 22;

    TQAmper(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    int start() override;
    std::string getParameterText(int index, float value) const override;

private:
    struct Glide {
        double target = 0, current = 0, step = 0;
        void update(double factor);
    };
    float quantise(float x, float q) const;

    Glide gain_, pan_, step_;
    std::uint32_t curve_ = 0, holdLaw_ = 0;
    float heldLeft_ = 0, heldRight_ = 0;
    int holdLeft_ = 0;
};

}  // namespace mixlo
