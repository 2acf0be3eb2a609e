// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/rate/VarispeedResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace mixlo {

namespace {

// Table entries per unit of the kernel's argument (one input frame at
// stretch 1). Linear interpolation between entries then errs by far less
// than the kernel's own stopband.
constexpr int kSteps = 1024;
// Kaiser window shape: about 115 dB of stopband; with 32 taps the transition
// runs from about 0.38 to 0.62 of the input rate, so the passband is flat to
// 16 kHz at 44.1 kHz and images of content below 16 kHz are rejected.
constexpr double kBeta = 11.5;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The kernel h(t) for t in [-kHalfWidth, kHalfWidth], sampled every
// 1 / kSteps, plus one zero past the end for the interpolation. Zero at
// every non-zero integer and one at zero, so whole positions at |rate| <= 1
// play the input frames exactly.
std::vector<float> makeKernel() {
    constexpr int half = VarispeedResampler::kHalfWidth;
    std::vector<float> table(2 * half * kSteps + 2, 0.0f);
    const double norm = besselI0(kBeta);
    for (int j = 0; j <= 2 * half * kSteps; ++j) {
        const int offset = j - half * kSteps;
        if (offset % kSteps == 0) {
            table[j] = offset == 0 ? 1.0f : 0.0f;
            continue;
        }
        const double t = static_cast<double>(offset) / kSteps;
        const double r = t / half;
        const double window = besselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        const double x = std::numbers::pi * t;
        table[j] = static_cast<float>(std::sin(x) / x * window);
    }
    return table;
}

const float* kernel() {
    static const std::vector<float> table = makeKernel();
    return table.data();
}

}  // namespace

VarispeedResampler::VarispeedResampler(std::uint32_t maxFramesPerSlice, double maxRate)
    : maxFrames_(maxFramesPerSlice), maxRate_(std::fabs(maxRate)), kernel_(kernel()) {
    // A slice covers at most maxFrames * maxRate input frames, plus the
    // kernel's reach on both sides at its widest.
    const auto reach = static_cast<std::uint32_t>(std::ceil(kHalfWidth * kMaxStretch));
    capacity_ = static_cast<std::uint32_t>(std::ceil(maxFrames_ * maxRate_)) + 2 * reach + 8;
    store_ = std::make_unique<float[]>(4 * static_cast<std::size_t>(capacity_));
    for (int c = 0; c < 2; ++c) {
        window_[c] = store_.get() + c * capacity_;
        spare_[c] = store_.get() + (2 + c) * capacity_;
    }
}

double VarispeedResampler::clampRate(double rate) const {
    if (!std::isfinite(rate)) return rate_;
    return std::clamp(rate, -maxRate_, maxRate_);
}

void VarispeedResampler::setPosition(double frame) { position_ = frame; }

void VarispeedResampler::setRate(double rate) { rate_ = clampRate(rate); }

void VarispeedResampler::fillWindow(std::int64_t first, std::int64_t last, VarispeedSource& source) {
    const std::int64_t oldFirst = windowFirst_;
    const std::int64_t oldEnd = windowFirst_ + windowCount_;
    const std::int64_t end = last + 1;
    if (windowCount_ > 0 && first >= oldFirst && end <= oldEnd) return;

    const auto count = static_cast<std::uint32_t>(end - first);
    // Keep what overlaps the old window; ask the source only for the rest.
    const std::int64_t keepFirst = std::max(first, oldFirst);
    const std::int64_t keepEnd = std::min(end, oldEnd);
    if (windowCount_ > 0 && keepFirst < keepEnd) {
        for (int c = 0; c < 2; ++c)
            std::copy(window_[c] + (keepFirst - oldFirst), window_[c] + (keepEnd - oldFirst),
                      spare_[c] + (keepFirst - first));
        if (first < keepFirst) {
            float* dst[2] = {spare_[0], spare_[1]};
            source.readFrames(first, static_cast<std::uint32_t>(keepFirst - first), dst);
        }
        if (keepEnd < end) {
            float* dst[2] = {spare_[0] + (keepEnd - first), spare_[1] + (keepEnd - first)};
            source.readFrames(keepEnd, static_cast<std::uint32_t>(end - keepEnd), dst);
        }
    } else {
        float* dst[2] = {spare_[0], spare_[1]};
        source.readFrames(first, count, dst);
    }
    std::swap(window_, spare_);
    windowFirst_ = first;
    windowCount_ = count;
}

void VarispeedResampler::render(double rate, float* const* out, std::uint32_t n, VarispeedSource& source) {
    n = std::min(n, maxFrames_);
    if (n == 0) return;
    const double from = rate_;
    const double to = clampRate(rate);
    const double step = (to - from) / n;
    const double widest = std::clamp(std::max(std::fabs(from), std::fabs(to)), 1.0, kMaxStretch);

    // First pass: the range of positions this slice visits.
    double p = position_;
    double lo = p, hi = p;
    for (std::uint32_t i = 0; i < n; ++i) {
        p += from + step * (i + 1);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    const double reach = kHalfWidth * widest;
    fillWindow(static_cast<std::int64_t>(std::floor(lo - reach)), static_cast<std::int64_t>(std::floor(hi + reach)) + 1,
               source);

    // Second pass: each output frame is the kernel, centred on the current
    // position and stretched by the rate there, applied to the input frames
    // it covers; then the position moves on by the ramped rate.
    const float* const left = window_[0];
    const float* const right = window_[1];
    const float* const table = kernel_;
    double playRate = from;
    p = position_;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double stretch = std::clamp(std::fabs(playRate), 1.0, kMaxStretch);
        const double scale = kSteps / stretch;
        const std::int64_t firstTap = static_cast<std::int64_t>(std::floor(p - kHalfWidth * stretch)) + 1;
        const std::int64_t lastTap = static_cast<std::int64_t>(std::floor(p + kHalfWidth * stretch));
        // Table coordinate of the first tap: (tap - p) / stretch + kHalfWidth, in steps.
        double u = (static_cast<double>(firstTap) - p) * scale + kHalfWidth * kSteps;
        const std::int64_t base = firstTap - windowFirst_;
        const auto taps = static_cast<int>(lastTap - firstTap + 1);
        float sumL = 0.0f, sumR = 0.0f;
        for (int k = 0; k < taps; ++k, u += scale) {
            const auto j = static_cast<int>(u);
            const auto f = static_cast<float>(u - j);
            const float c = table[j] + f * (table[j + 1] - table[j]);
            sumL += c * left[base + k];
            sumR += c * right[base + k];
        }
        const auto gain = static_cast<float>(1.0 / stretch);
        out[0][i] = sumL * gain;
        out[1][i] = sumR * gain;
        playRate = from + step * (i + 1);
        p += playRate;
    }
    position_ = p;
    rate_ = to;
}

}  // namespace mixlo
