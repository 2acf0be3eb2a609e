// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/rate/VarispeedResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

// Table entries per unit of a kernel's argument (one input frame at
// stretch 1). Linear interpolation between entries then errs by far less
// than the kernels' own stopbands.
constexpr int kSteps = 1024;

// Two windowed-sinc kernels (Kaiser windows), both flat within 0.0001 dB to
// 16 kHz at 44.1 kHz, and far enough down at their images of the band that a
// moving position is played within -119 dB of the signal there.
//
// The full-band kernel's sinc has its zeros at whole frames, so whole
// positions play the input frames exactly; its transition runs from 0.363
// to 0.637 of the input rate (115 dB down from there on). Images of
// content up to the input's Nyquist frequency then land above 16 kHz at any
// rate from 0.73 to 1, and stretched by the rate above 1 it keeps whatever
// would fold back below 16 kHz out of the output.
constexpr int kFullHalfWidth = VarispeedResampler::kStretchedHalfWidth;
constexpr double kFullBeta = 11.5;
constexpr double kFullCutoff = 0.5;
// Played slower than 0.73, images of content near the input's Nyquist
// frequency land below 16 kHz: the slow kernel is down 112 dB from the
// input's Nyquist frequency on (its transition starts at 16 kHz), so
// nothing of the input's spectrum repeats into the output at all.
constexpr int kSlowHalfWidth = VarispeedResampler::kHalfWidth;
constexpr double kSlowBeta = 11.5;
constexpr double kSlowCutoff = 0.434;
// Between these rates each frame's kernel is a blend of the two, moving
// with the rate, so the top octave's level never steps as the rate moves.
constexpr double kSlowUntil = 0.75;
constexpr double kFullFrom = 0.95;

constexpr int kSlowTaps = 2 * kSlowHalfWidth;
constexpr int kFullTaps = 2 * kFullHalfWidth;
// The full-band kernel's first tap within the slow kernel's span.
constexpr int kFullOffset = kSlowHalfWidth - kFullHalfWidth;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The kernel h(t) = 2 c sinc(2 c t) w(t) for t in [-half, half], sampled
// every 1 / kSteps, plus one zero past the end for the interpolation. With
// c = 1/2 it is exactly zero at every non-zero integer and one at zero.
std::vector<float> makeKernel(int half, double beta, double cutoff) {
    std::vector<float> table(2 * static_cast<std::size_t>(half) * kSteps + 2, 0.0f);
    const double norm = besselI0(beta);
    const bool wholeZeros = cutoff == 0.5;
    for (int j = 0; j <= 2 * half * kSteps; ++j) {
        const int offset = j - half * kSteps;
        if (wholeZeros && offset % kSteps == 0) {
            table[j] = offset == 0 ? 1.0f : 0.0f;
            continue;
        }
        const double t = static_cast<double>(offset) / kSteps;
        const double r = t / half;
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        const double x = std::numbers::pi * 2.0 * cutoff * t;
        table[j] = static_cast<float>((offset == 0 ? 1.0 : std::sin(x) / x) * 2.0 * cutoff * window);
    }
    return table;
}

// For |rate| <= 1 every tap of a frame sits at the same phase: row r holds
// the taps' values at table index r + k * kSteps, then their steps to the
// next entry, so a frame's coefficients are one contiguous, vectorisable
// pass.
std::vector<float> phaseRows(const std::vector<float>& table, int taps) {
    std::vector<float> rows(static_cast<std::size_t>(kSteps + 1) * 2 * taps);
    for (int r = 0; r <= kSteps; ++r)
        for (int k = 0; k < taps; ++k) {
            const std::size_t j = static_cast<std::size_t>(r + k * kSteps);
            rows[static_cast<std::size_t>(r) * 2 * taps + k] = table[j];
            rows[static_cast<std::size_t>(r) * 2 * taps + taps + k] = table[j + 1] - table[j];
        }
    return rows;
}

// The kernels' layouts, made once and shared by every resampler.
struct KernelTables {
    std::vector<float> slowPhases;
    std::vector<float> fullPhases;
    // For the stretched kernel each tap has a phase of its own: entry j
    // holds the value at table index j and the step to j + 1.
    std::vector<float> pairs;

    KernelTables() {
        slowPhases = phaseRows(makeKernel(kSlowHalfWidth, kSlowBeta, kSlowCutoff), kSlowTaps);
        const std::vector<float> full = makeKernel(kFullHalfWidth, kFullBeta, kFullCutoff);
        fullPhases = phaseRows(full, kFullTaps);
        const std::size_t entries = full.size() - 1;
        pairs.resize(2 * entries);
        for (std::size_t j = 0; j < entries; ++j) {
            pairs[2 * j] = full[j];
            pairs[2 * j + 1] = full[j + 1] - full[j];
        }
    }
};

// A shared instance, never destroyed: a deck's render thread may still read
// the tables while the program exits and its static objects go.
const KernelTables& kernelTables() { return SharedInstance<KernelTables>::get(); }

// floor(x) as an integer, without a library call on the baseline x86-64
// (-floorToInt(-x) is the ceiling).
inline std::int64_t floorToInt(double x) {
    const auto t = static_cast<std::int64_t>(x);
    return t - (x < static_cast<double>(t) ? 1 : 0);
}

// The sums over k < n of coefficient(k) * left[k] and of coefficient(k) *
// right[k]. Two groups of four running sums per channel, each group one
// vector register: the additions do not wait on one another. Each
// coefficient is made once and serves both channels.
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
      slowPhases_(kernelTables().slowPhases.data()),
      fullPhases_(kernelTables().fullPhases.data()),
      pairs_(kernelTables().pairs.data()) {
    // A slice covers at most maxFrames * maxRate input frames, plus the
    // kernel's reach on both sides at its widest.
    capacity_ = static_cast<std::uint32_t>(std::ceil(maxFrames_ * maxRate_)) + 2 * reach(0.0, kMaxStretch) + 8;
    store_ = std::make_unique<float[]>(4 * static_cast<std::size_t>(capacity_));
    for (int c = 0; c < 2; ++c) {
        window_[c] = store_.get() + c * capacity_;
        spare_[c] = store_.get() + (2 + c) * capacity_;
    }
}

std::uint32_t VarispeedResampler::reach(double slowest, double stretch) {
    const auto stretched = static_cast<std::uint32_t>(std::ceil(kStretchedHalfWidth * stretch));
    return slowest < kFullFrom ? std::max(static_cast<std::uint32_t>(kHalfWidth), stretched) : stretched;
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
    // The slowest speed of the slice (zero when it passes through it) tells
    // whether the slow kernel's reach is needed.
    const double slowest = from * to <= 0.0 ? 0.0 : std::min(std::fabs(from), std::fabs(to));
    const double r = reach(slowest, widest);
    fillWindow(static_cast<std::int64_t>(std::floor(lo - r)), static_cast<std::int64_t>(std::floor(hi + r)) + 1,
               source);

    // Second pass: each output frame is the kernel for the rate there,
    // centred on the current position, applied to the input frames it
    // covers; then the position moves on by the ramped rate.
    double playRate = from;
    p = position_;
    Stretch stretch;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double speed = std::fabs(playRate);
        if (speed <= 1.0)
            playFrame(p, speed, out[0][i], out[1][i]);
        else
            playStretchedFrame(p, speed, stretch, out[0][i], out[1][i]);
        playRate = from + step * (i + 1);
        p += playRate;
    }
    position_ = p;
    rate_ = to;
}

void VarispeedResampler::playFrame(double p, double speed, float& left, float& right) const {
    // A kernel of 2 h taps from floor(p) - (h - 1): the first sits
    // (1 - frac(p)) * kSteps into its table, as does every other.
    const auto whole = floorToInt(p);
    const double u = (static_cast<double>(whole) + 1.0 - p) * kSteps;
    const auto row = static_cast<int>(u);
    const auto f = static_cast<float>(u - row);
    const std::int64_t base = whole - windowFirst_;
    const float* const full = fullPhases_ + static_cast<std::ptrdiff_t>(row) * 2 * kFullTaps;
    if (speed >= kFullFrom) {
        const std::int64_t first = base - (kFullHalfWidth - 1);
        applyKernel([&](int k) { return full[k] + f * full[kFullTaps + k]; }, window_[0] + first, window_[1] + first,
                    kFullTaps, left, right);
        return;
    }
    const float* const slow = slowPhases_ + static_cast<std::ptrdiff_t>(row) * 2 * kSlowTaps;
    const std::int64_t first = base - (kSlowHalfWidth - 1);
    if (speed <= kSlowUntil) {
        applyKernel([&](int k) { return slow[k] + f * slow[kSlowTaps + k]; }, window_[0] + first, window_[1] + first,
                    kSlowTaps, left, right);
        return;
    }
    const auto w = static_cast<float>((speed - kSlowUntil) / (kFullFrom - kSlowUntil));
    float c[kSlowTaps];
    for (int k = 0; k < kSlowTaps; ++k) c[k] = (1.0f - w) * (slow[k] + f * slow[kSlowTaps + k]);
    for (int k = 0; k < kFullTaps; ++k) c[kFullOffset + k] += w * (full[k] + f * full[kFullTaps + k]);
    applyKernel([&](int k) { return c[k]; }, window_[0] + first, window_[1] + first, kSlowTaps, left, right);
}

void VarispeedResampler::playStretchedFrame(double p, double speed, Stretch& stretch, float& left, float& right) const {
    // The stretch is rounded down to kSteps / m for a whole, odd m: one
    // frame's taps then lie m table entries apart and share one fraction,
    // and, m being odd, they fall into different cache sets. That moves the
    // cutoff up by at most 0.8 %, still clear of the band.
    const double wanted = std::min(speed, kMaxStretch);
    if (wanted != stretch.wanted) {
        stretch.wanted = wanted;
        stretch.m = static_cast<int>(-floorToInt(-kSteps / wanted)) | 1;
        stretch.factor = static_cast<double>(kSteps) / stretch.m;
    }
    const int m = stretch.m;
    const std::int64_t firstTap = floorToInt(p - kStretchedHalfWidth * stretch.factor) + 1;
    const std::int64_t lastTap = floorToInt(p + kStretchedHalfWidth * stretch.factor);
    const auto taps = static_cast<int>(lastTap - firstTap + 1);
    // Table coordinate of the first tap: (tap - p) / stretch + half width, in steps; never negative.
    const double u = (static_cast<double>(firstTap) - p) * m + kStretchedHalfWidth * kSteps;
    const auto first = static_cast<int>(u);
    const auto f = static_cast<float>(u - first);
    const float* const entries = pairs_ + 2 * static_cast<std::ptrdiff_t>(first);
    const std::ptrdiff_t stride = 2 * static_cast<std::ptrdiff_t>(m);
    const std::int64_t base = firstTap - windowFirst_;
    applyKernel(
        [&](int k) {
            const float* const entry = entries + k * stride;
            return entry[0] + f * entry[1];
        },
        window_[0] + base, window_[1] + base, taps, left, right);
    const auto gain = static_cast<float>(m * (1.0 / kSteps));
    left *= gain;
    right *= gain;
}

}  // namespace mixlo
