// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQEnvFollowerWhirlon.h"

#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {

TQEnvFollowerWhirlon::TQEnvFollowerWhirlon(TQSystemInfo* context) : TQEffect(0, 2, context) {
    setName("Envelope Follower");
    setDefault(0, 0.25f);
    setDefault(1, 0.5f);
    attack_ = std::pow(0.01, 39.999996 / static_cast<int>(context->sampleRate));
    setParameter(1, 0.5f);
}

double TQEnvFollowerWhirlon::coefficientFor(float value) const {
    double t = static_cast<double>(value) * value * 400.0;
    return std::pow(0.01, 999.99994 / (t * static_cast<int>(context_->sampleRate)));
}

void TQEnvFollowerWhirlon::setParameter(int index, float value) {
    if (index != 0 && index != 1) return;
    TQEffect::setParameter(index, value);
    (index == 0 ? attack_ : release_) = coefficientFor(value);
}

void TQEnvFollowerWhirlon::analyseInput(const float* left, const float*, int frames) {
    for (int i = 0; i < frames; i += 4) {
        double x = std::fabs(left[i]);
        double c = x > envelope_ ? attack_ : release_;
        envelope_ = x + c * (envelope_ - x);
    }
}

std::string TQEnvFollowerWhirlon::getParameterText(int index, float value) const {
    if (index != 0 && index != 1) return TQEffect::getParameterText(index, value);
    double t = static_cast<double>(value) * value * 400.0;
    char text[32];
    if (t >= 1000.0)
        std::snprintf(text, sizeof text, "%2.2f s", t * 0.001);
    else
        std::snprintf(text, sizeof text, "%2.0f ms", t);
    return text;
}

}  // namespace mixlo
