// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effects/TQEffect.h"

namespace mixlo {

// Follows the level of the left input, every fourth frame, with separate
// attack (parameter 0) and release (parameter 1) times of v² × 400 ms.
class TQEnvFollowerWhirlon : public TQEffect {
public:
    explicit TQEnvFollowerWhirlon(TQSystemInfo* context);

    void setParameter(int index, float value) override;
    void analyseInput(const float* left, const float* right, int frames) override;
    std::string getParameterText(int index, float value) const override;

    float envelopeValue() const { return static_cast<float>(envelope_); }
    void resetEnvelope() { envelope_ = 0; }
    double attackCoefficient() const { return attack_; }
    double releaseCoefficient() const { return release_; }

private:
    double coefficientFor(float value) const;
    double envelope_ = 0;
    double attack_ = 0;
    double release_ = 0;
};

}  // namespace mixlo
