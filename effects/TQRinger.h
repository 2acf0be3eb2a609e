// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/EngineTables.h"
#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQStateVariableFilter.h"

namespace mixlo {

// Ring (or amplitude) modulation of the input by an oscillator whose
// waveform morphs from sine over triangle and square to saw, with two added
// harmonics, a low-pass on the oscillator and a soft limiter on the output.
class TQRinger : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 8;

    TQRinger(int engineId, TQSystemInfo* context);
    ~TQRinger() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void tempoChanged() override {}
    std::string getParameterText(int index, float value) const override;

    double frequencyTarget() const { return frequency_.target; }
    double filterTarget() const { return filter_.target; }

private:
    float oscillator(int table, float fraction, float phase) const;

    float phases_[3] = {0, 0, 0};
    TQRamp<double> frequency_, filter_, vca_, harmonics_, squared_;
    TQStateVariableFilter filters_[2];
    double envelope_[2] = {0, 0};
    double limiterCoefficient_ = 0;
    const Wavetable* tables_[5];
    bool low_ = false;
};

}  // namespace mixlo
