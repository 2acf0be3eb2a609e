// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/FilterKnob.h"

#include <cmath>

namespace mixlo::FilterKnob {

double qualityForBoost(double boost) { return std::pow(10.0, boost / 20.0); }

BiquadCoefficients lowPass(double cutoff, double sampleRate) {
    return Cookbook::lowPass(cutoff, qualityForBoost(boostDb(cutoff)), sampleRate);
}

BiquadCoefficients highPass(double cutoff, double sampleRate) {
    return Cookbook::highPass(cutoff, qualityForBoost(boostDb(cutoff)), sampleRate);
}

}  // namespace mixlo::FilterKnob
