// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQDirectFilter.h"
#include "effects/TQEffect.h"

namespace mixlo {

// Stereo multi-mode filter: four types on the direct filter and eight biquad
// types (12 and 24 dB low-pass, high-pass, band-reject, band-pass), with a
// Link mode that makes the right channel follow the left controls.
class TQMultiModeFilterWhirlon : public TQEffect {
public:
    static constexpr int kEngineId = 24;
    TQMultiModeFilterWhirlon(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    int start() override;
    std::string getParameterText(int index, float value) const override;

    float leftCutoff() const { return leftCutoff_; }
    float rightCutoff() const { return rightCutoff_; }
    float leftQ() const { return leftQ_; }
    float rightQ() const { return rightQ_; }

    // One biquad section whose coefficients glide over one control period.
    struct Stage {
        float tb0 = 1, tb1 = 0, tb2 = 0, ta1 = 0, ta2 = 0;  // targets
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;       // current
        float ib0 = 0, ib1 = 0, ib2 = 0, ia1 = 0, ia2 = 0;  // per-sample increments
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float lastCutoff = -1, lastQ = -1;
        int lastKind = -1;
        void set(int kind, float cutoff, float q, bool jump, const TQSystemInfo& context);
        void run(float* samples, int frames);
    };

private:
    struct Glide {
        float lastTarget = -1, current = 0, step = 0;
        std::uint32_t stepsLeft = 0;
    };
    void stepGlide(Glide& glide, float target);
    static float cutoffHz(float value);
    static float qOf(float value);

    TQDirectFilter leftFilter_, rightFilter_;
    Stage stages_[4];  // first left, first right, second left, second right
    Glide glides_[2];
    float glideRate_ = 0;
    std::uint32_t type_ = 0, link_ = 0;
    int kind_ = 0;
    bool bandPassGain_ = false;
    float leftCutoff_ = 30, leftQ_ = 0, rightCutoff_ = 30, rightQ_ = 0;
};

}  // namespace mixlo
