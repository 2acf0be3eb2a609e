// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/CrossfadeCurves.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {

constexpr double kQuarterPi = 0.7853981633974483;

// The angle is formed in double precision and evaluated in single precision,
// so every caller gets bit-identical factors for the same position.
float quarterTurn(float x) { return static_cast<float>((2.0 * static_cast<double>(x)) * kQuarterPi); }

float sCurveAngle(float x, float exponent) {
    const float b = static_cast<float>(2.0 * static_cast<double>(x) - 1.0);
    const float bk = std::pow(b, exponent);
    return static_cast<float>((static_cast<double>(bk) + 1.0) * kQuarterPi);
}

}  // namespace

void applyCrossfadeCurve(float x, std::int32_t curve, float* gain1, float* gain2) {
    float left;
    float right;
    switch (curve) {
    case 1:
        if (x < 0.5f) {
            left = 1.0f;
            right = 2.0f * x;
        } else {
            left = static_cast<float>(2.0 * (1.0 - static_cast<double>(x)));
            right = 1.0f;
        }
        break;
    case 2:
        left = x == 1.0f ? 0.0f : 1.0f;
        right = x == 0.0f ? 0.0f : 1.0f;
        break;
    case 3: {
        const float a = quarterTurn(x);
        left = std::cos(a);
        right = std::sin(a);
        break;
    }
    case 4: {
        const float a = quarterTurn(x);
        left = 1.0f - std::sin(a);
        right = 1.0f - std::cos(a);
        break;
    }
    case 5:
    case 6:
    case 7: {
        const float exponent = curve == 5 ? 3.0f : curve == 6 ? 7.0f : 11.0f;
        const float a = sCurveAngle(x, exponent);
        left = std::cos(a);
        right = std::sin(a);
        break;
    }
    default:
        left = 1.0f - x;
        right = x;
        break;
    }
    left = std::clamp(left, 0.0f, 1.0f);
    right = std::clamp(right, 0.0f, 1.0f);
    *gain1 = *gain1 * left;
    *gain2 = *gain2 * right;
}

}  // namespace mixlo
