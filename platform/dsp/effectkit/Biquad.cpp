// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/Biquad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace mixlo {

namespace Cookbook {

namespace {

struct Terms {
    double cosw, alpha;
};

Terms terms(double frequency, double q, double sampleRate) {
    const double w0 = 2.0 * std::numbers::pi * frequency / sampleRate;
    return {std::cos(w0), std::sin(w0) / (2.0 * q)};
}

BiquadCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

BiquadCoefficients lowPass(double frequency, double q, double sampleRate) {
    const auto [c, alpha] = terms(frequency, q, sampleRate);
    return normalise((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients highPass(double frequency, double q, double sampleRate) {
    const auto [c, alpha] = terms(frequency, q, sampleRate);
    return normalise((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients peaking(double frequency, double q, double gainDb, double sampleRate) {
    const auto [c, alpha] = terms(frequency, q, sampleRate);
    const double a = std::pow(10.0, gainDb / 40.0);
    return normalise(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

BiquadCoefficients lowShelf(double frequency, double q, double gainDb, double sampleRate) {
    const auto [c, alpha] = terms(frequency, q, sampleRate);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double s = 2.0 * std::sqrt(a) * alpha;
    return normalise(a * ((a + 1.0) - (a - 1.0) * c + s), 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                     a * ((a + 1.0) - (a - 1.0) * c - s), (a + 1.0) + (a - 1.0) * c + s,
                     -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - s);
}

BiquadCoefficients highShelf(double frequency, double q, double gainDb, double sampleRate) {
    const auto [c, alpha] = terms(frequency, q, sampleRate);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double s = 2.0 * std::sqrt(a) * alpha;
    return normalise(a * ((a + 1.0) + (a - 1.0) * c + s), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                     a * ((a + 1.0) + (a - 1.0) * c - s), (a + 1.0) - (a - 1.0) * c + s,
                     2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - s);
}

}  // namespace Cookbook

void StereoBiquad::reset() {
    for (auto& state : state_) state = {};
}

void StereoBiquad::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
                           const BiquadCoefficients& target) {
    channelCount = std::min(channelCount, kMaxChannels);
    if (frames == 0) return;
    const BiquadCoefficients from = c_;
    const bool glide = !(from == target);
    const double step = 1.0 / frames;
    for (std::uint32_t ch = 0; ch < channelCount; ++ch) {
        float* x = channels[ch];
        auto [x1, x2, y1, y2] = state_[ch];
        for (std::uint32_t i = 0; i < frames; ++i) {
            BiquadCoefficients c = target;
            if (glide && i + 1 < frames) {
                // The last frame uses the target exactly.
                const double t = (i + 1) * step;
                c = {from.b0 + (target.b0 - from.b0) * t, from.b1 + (target.b1 - from.b1) * t,
                     from.b2 + (target.b2 - from.b2) * t, from.a1 + (target.a1 - from.a1) * t,
                     from.a2 + (target.a2 - from.a2) * t};
            }
            const double in = x[i];
            const double y = c.b0 * in + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            x[i] = static_cast<float>(y);
        }
        // A decaying tail is cut before it turns denormal and slows every sample down.
        if (std::abs(y1) < 1e-30) y1 = 0.0;
        if (std::abs(y2) < 1e-30) y2 = 0.0;
        state_[ch] = {x1, x2, y1, y2};
    }
    c_ = target;
}

}  // namespace mixlo
