// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/MinimalStandardRandom.h"
#include "effects/TQEffect.h"
#include "effects/TQGlideTable.h"

namespace mixlo {

// A control-rate oscillator: one value in 0..1 per control tick, from a phase
// that advances by a tempo-synchronised or free rate (parameter 1) plus an
// offset (parameter 0), through one of fourteen shapes.
class TQLfoWhirlon : public TQEffect, public TQBPMChangeInterface {
public:
    explicit TQLfoWhirlon(TQSystemInfo* context);
    ~TQLfoWhirlon() override;

    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    std::string getParameterText(int index, float value) const override;
    void tempoChanged() override;

    float nextValue();
    float restartValue();
    double phaseIncrement() const { return phaseIncrement_; }
    double phase() const { return phase_; }

    // Written directly by the preset reader.
    std::array<float, 16> stepValues{};
    std::int32_t shape = 0;
    std::int32_t quantiseSteps = 0;
    std::int32_t playMode = 0;
    float rateMultiplierSelector = 0;
    TQGlideTable glideTable;

private:
    void recomputeIncrement();
    float output(float p);

    MinimalStandardRandom random_;
    std::int32_t lastRandomSlot_ = -1;
    float phaseOffset_ = 0;
    double phase_ = 0;
    double phaseIncrement_ = 0;
    float currentRandom_ = 0, previousRandom_ = 0;
    float stepPhase_ = 0;
    std::int32_t rateMode_ = 0;
    float rateValue_ = -1;
    std::int32_t rateModeUsed_ = -1;
    bool finished_ = false;
};

}  // namespace mixlo
