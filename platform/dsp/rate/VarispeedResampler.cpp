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

// Two layouts of the same kernel, made once and shared by every resampler;
// each holds the kernel's value and the step to the next table entry side
// by side, so a coefficient is one multiply-add away.
struct KernelTables {
    // For |rate| <= 1 every tap of a frame sits at the same phase: row r
    // holds the 32 taps' values at table index r + k * kSteps, then their 32
    // steps, so a frame's coefficients are one contiguous, vectorisable pass.
    std::vector<float> phases;
    // For the stretched kernel each tap has a phase of its own: entry j holds
    // the value at table index j and the step to j + 1.
    std::vector<float> pairs;

    KernelTables() {
        constexpr int taps = VarispeedResampler::kTaps;
        const std::vector<float> table = makeKernel();
        phases.resize(static_cast<std::size_t>(kSteps + 1) * 2 * taps);
        for (int r = 0; r <= kSteps; ++r)
            for (int k = 0; k < taps; ++k) {
                const std::size_t j = static_cast<std::size_t>(r + k * kSteps);
                phases[static_cast<std::size_t>(r) * 2 * taps + k] = table[j];
                phases[static_cast<std::size_t>(r) * 2 * taps + taps + k] = table[j + 1] - table[j];
            }
        const std::size_t entries = table.size() - 1;
        pairs.resize(2 * entries);
        for (std::size_t j = 0; j < entries; ++j) {
            pairs[2 * j] = table[j];
            pairs[2 * j + 1] = table[j + 1] - table[j];
        }
    }
};

const KernelTables& kernelTables() {
    static const KernelTables tables;
    return tables;
}

// The sums over k < n of coefficient(k) * left[k] and of coefficient(k) *
// right[k]. Two groups of four running sums per channel, each group one
// vector register: the additions do not wait on one another. Each
// coefficient is made once and serves both channels.
// floor(x) as an integer, without a library call on the baseline x86-64
// (-floorToInt(-x) is the ceiling).
inline std::int64_t floorToInt(double x) {
    const auto t = static_cast<std::int64_t>(x);
    return t - (x < static_cast<double>(t) ? 1 : 0);
}

template <class Coefficient>
inline void applyKernel(Coefficient coefficient, const float* left, const float* right, int n, float& sumL,
                        float& sumR) {
    float l0[4] = {}, l1[4] = {}, r0[4] = {}, r1[4] = {};
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        for (int j = 0; j < 4; ++j) {
            const float c = coefficient(k + j);
            l0[j] += c * left[k + j];
            r0[j] += c * right[k + j];
        }
        for (int j = 0; j < 4; ++j) {
            const float c = coefficient(k + 4 + j);
            l1[j] += c * left[k + 4 + j];
            r1[j] += c * right[k + 4 + j];
        }
    }
    for (; k < n; ++k) {
        const float c = coefficient(k);
        l0[0] += c * left[k];
        r0[0] += c * right[k];
    }
    sumL = ((l0[0] + l1[0]) + (l0[2] + l1[2])) + ((l0[1] + l1[1]) + (l0[3] + l1[3]));
    sumR = ((r0[0] + r1[0]) + (r0[2] + r1[2])) + ((r0[1] + r1[1]) + (r0[3] + r1[3]));
}

}  // namespace

VarispeedResampler::VarispeedResampler(std::uint32_t maxFramesPerSlice, double maxRate)
    : maxFrames_(maxFramesPerSlice),
      maxRate_(std::fabs(maxRate)),
      phases_(kernelTables().phases.data()),
      pairs_(kernelTables().pairs.data()) {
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
    // it covers; then the position moves on by the ramped rate. The rate
    // moves linearly, so no frame of a slice is stretched unless one of its
    // ends is.
    p = widest == 1.0 ? renderUnstretched(out, n, from, step) : renderStretched(out, n, from, step);
    position_ = p;
    rate_ = to;
}

double VarispeedResampler::renderUnstretched(float* const* out, std::uint32_t n, double from, double step) {
    double playRate = from;
    double p = position_;
    for (std::uint32_t i = 0; i < n; ++i) {
        // 32 taps from floor(p) - 15; the first sits (1 - frac(p)) * kSteps into the table.
        const auto whole = static_cast<double>(floorToInt(p));
        const double u = (whole + 1.0 - p) * kSteps;
        const auto row = static_cast<int>(u);
        const auto f = static_cast<float>(u - row);
        const float* const value = phases_ + static_cast<std::ptrdiff_t>(row) * 2 * kTaps;
        const float* const delta = value + kTaps;
        const std::int64_t base = static_cast<std::int64_t>(whole) - (kHalfWidth - 1) - windowFirst_;
        float sumL, sumR;
        applyKernel([&](int k) { return value[k] + f * delta[k]; }, window_[0] + base, window_[1] + base, kTaps, sumL,
                    sumR);
        out[0][i] = sumL;
        out[1][i] = sumR;
        playRate = from + step * (i + 1);
        p += playRate;
    }
    return p;
}

double VarispeedResampler::renderStretched(float* const* out, std::uint32_t n, double from, double step) {
    double playRate = from;
    double p = position_;
    double wanted = 0.0;  // no stretch chosen yet
    int m = kSteps;
    double stretch = 1.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The stretch is rounded down to kSteps / m for a whole m: one frame's
        // taps then lie m table entries apart and share one fraction. That
        // moves the cutoff up by less than 0.4 %, still clear of the band.
        const double stretchNow = std::clamp(std::fabs(playRate), 1.0, kMaxStretch);
        if (stretchNow != wanted) {
            wanted = stretchNow;
            m = static_cast<int>(-floorToInt(-kSteps / wanted));
            stretch = static_cast<double>(kSteps) / m;
        }
        const std::int64_t firstTap = floorToInt(p - kHalfWidth * stretch) + 1;
        const std::int64_t lastTap = floorToInt(p + kHalfWidth * stretch);
        const auto taps = static_cast<int>(lastTap - firstTap + 1);
        // Table coordinate of the first tap: (tap - p) / stretch + kHalfWidth, in steps; never negative.
        const double u = (static_cast<double>(firstTap) - p) * m + kHalfWidth * kSteps;
        const auto first = static_cast<int>(u);
        const auto f = static_cast<float>(u - first);
        const float* const entries = pairs_ + 2 * static_cast<std::ptrdiff_t>(first);
        const std::ptrdiff_t stride = 2 * static_cast<std::ptrdiff_t>(m);
        const std::int64_t base = firstTap - windowFirst_;
        float sumL, sumR;
        applyKernel(
            [&](int k) {
                const float* const entry = entries + k * stride;
                return entry[0] + f * entry[1];
            },
            window_[0] + base, window_[1] + base, taps, sumL, sumR);
        const auto gain = static_cast<float>(m * (1.0 / kSteps));
        out[0][i] = sumL * gain;
        out[1][i] = sumR * gain;
        playRate = from + step * (i + 1);
        p += playRate;
    }
    return p;
}

}  // namespace mixlo
