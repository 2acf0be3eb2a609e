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
    std::fill(std::begin(z1_), std::end(z1_), 0.0);
    std::fill(std::begin(z2_), std::end(z2_), 0.0);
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
        double z1 = z1_[ch], z2 = z2_[ch];
        if (!glide) {
            const BiquadCoefficients& c = target;
            for (std::uint32_t i = 0; i < frames; ++i) {
                const double in = x[i];
                const double y = c.b0 * in + z1;
                z1 = c.b1 * in - c.a1 * y + z2;
                z2 = c.b2 * in - c.a2 * y;
                x[i] = static_cast<float>(y);
            }
        } else {
            for (std::uint32_t i = 0; i < frames; ++i) {
                // The last frame uses the target exactly.
                const double t = i + 1 == frames ? 1.0 : (i + 1) * step;
                const double b0 = from.b0 + (target.b0 - from.b0) * t;
                const double b1 = from.b1 + (target.b1 - from.b1) * t;
                const double b2 = from.b2 + (target.b2 - from.b2) * t;
                const double a1 = from.a1 + (target.a1 - from.a1) * t;
                const double a2 = from.a2 + (target.a2 - from.a2) * t;
                const double in = x[i];
                const double y = b0 * in + z1;
                z1 = b1 * in - a1 * y + z2;
                z2 = b2 * in - a2 * y;
                x[i] = static_cast<float>(y);
            }
        }
        // A decaying tail is cut before it turns denormal and slows every sample down.
        if (std::abs(z1) < 1e-30) z1 = 0.0;
        if (std::abs(z2) < 1e-30) z2 = 0.0;
        z1_[ch] = z1;
        z2_[ch] = z2;
    }
    c_ = target;
}

}  // namespace mixlo
