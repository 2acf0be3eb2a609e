// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/rate/VarispeedResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Three windowed-sinc kernels (Kaiser windows), all flat within 0.0001 dB
// to 16 kHz at 44.1 kHz. What they must reject is what would repeat or fold
// into the output's band up to 20 kHz: there a moving position is played
// within -100 dB of the signal.
//
// The wide kernel's sinc has its zeros at whole frames, so whole positions
// play the input frames exactly; it is flat to 20 kHz and its transition
// runs from 0.4535 to 0.5465 of the input rate (104 dB down from there
// on). At rates from 0.95 to 1 the images of content up to the input's
// Nyquist frequency then land above 20 kHz, and stretched by the rate above
// 1 it keeps whatever would fold back below 20 kHz out of the output.
constexpr int kWideHalfWidth = VarispeedResampler::kHalfWidth;
constexpr double kWideBeta = 10.5;
constexpr double kWideCutoff = 0.5;
// Played slower than 0.95, images of content near the input's Nyquist
// frequency land below 20 kHz: the slow kernel is down 112 dB from the
// input's Nyquist frequency on (its transition starts at 16 kHz), so
// nothing of the input's spectrum repeats into the output at all.
constexpr int kSlowHalfWidth = 28;
constexpr double kSlowBeta = 11.5;
constexpr double kSlowCutoff = 0.434;
// Stretched far, the wide kernel costs too many taps: the narrow one, flat
// to 16 kHz, is 105 dB down from 0.542 of the output rate (23.9 kHz, which
// folds to 20.2 kHz) with 40 taps.
constexpr int kNarrowHalfWidth = VarispeedResampler::kStretchedHalfWidth;
constexpr double kNarrowBeta = 10.5;
constexpr double kNarrowCutoff = 0.452;
// Between these rates each frame's kernel is a blend of the slow and the
// wide one, moving with the rate, so the top octave's level never steps as
// the rate moves; likewise between the wide and the narrow kernel from
// stretch kWideUntil to kNarrowFrom.
constexpr double kSlowUntil = 0.95;
constexpr double kWideUntil = 1.1;
constexpr double kNarrowFrom = 1.25;

constexpr int kSlowTaps = 2 * kSlowHalfWidth;
constexpr int kWideTaps = 2 * kWideHalfWidth;
// The slow kernel's first tap within the wide kernel's span.
constexpr int kSlowOffset = kWideHalfWidth - kSlowHalfWidth;
static_assert(kSlowOffset >= 0);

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
    std::vector<float> widePhases;
    // For a stretched kernel each tap has a phase of its own: the plain
    // tables, interpolated between entry j and j + 1 (the smallest layout:
    // two of them have to stay in the cache while the kernels blend).
    std::vector<float> wide;
    std::vector<float> narrow;

    KernelTables() {
        slowPhases = phaseRows(makeKernel(kSlowHalfWidth, kSlowBeta, kSlowCutoff), kSlowTaps);
        wide = makeKernel(kWideHalfWidth, kWideBeta, kWideCutoff);
        widePhases = phaseRows(wide, kWideTaps);
        narrow = makeKernel(kNarrowHalfWidth, kNarrowBeta, kNarrowCutoff);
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

// Four lanes of floats, in one vector register on every x86-64.
using Float4 = float __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Float4 splat4(float x) { return Float4{x, x, x, x}; }

// The sums over k < n of coefficient(k) * left[k] and of coefficient(k) *
// right[k], where coefficients(k) gives the four from k on and coefficient(k)
// one (for the last n % 8). Two groups of four running sums per channel,
// each group one vector register: the additions do not wait on one another.
// Each coefficient is made once and serves both channels.
template <class Coefficients, class Coefficient>
inline void applyKernel(Coefficients coefficients, Coefficient coefficient, const float* left, const float* right,
                        int n, float& sumL, float& sumR) {
    Float4 l0{}, l1{}, r0{}, r1{};
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const Float4 c0 = coefficients(k);
        l0 += c0 * load4(left + k);
        r0 += c0 * load4(right + k);
        const Float4 c1 = coefficients(k + 4);
        l1 += c1 * load4(left + k + 4);
        r1 += c1 * load4(right + k + 4);
    }
    float tailL = 0.0f, tailR = 0.0f;
    for (; k < n; ++k) {
        const float c = coefficient(k);
        tailL += c * left[k];
        tailR += c * right[k];
    }
    const Float4 l = l0 + l1, r = r0 + r1;
    sumL = ((l[0] + l[2]) + (l[1] + l[3])) + tailL;
    sumR = ((r[0] + r[2]) + (r[1] + r[3])) + tailR;
}

// The same over contiguous rows of values and their steps to the next
// table entry, at a fraction f of the step.
inline void applyRows(const float* values, const float* steps, float f, const float* left, const float* right, int n,
                      float& sumL, float& sumR) {
    const Float4 f4 = splat4(f);
    applyKernel([&](int k) { return load4(values + k) + f4 * load4(steps + k); },
                [&](int k) { return values[k] + f * steps[k]; }, left, right, n, sumL, sumR);
}

}  // namespace

VarispeedResampler::VarispeedResampler(std::uint32_t maxFramesPerSlice, double maxRate)
    : maxFrames_(maxFramesPerSlice),
      maxRate_(std::fabs(maxRate)),
      slowPhases_(kernelTables().slowPhases.data()),
      widePhases_(kernelTables().widePhases.data()),
      wideTable_(kernelTables().wide.data()),
      narrowTable_(kernelTables().narrow.data()) {
    // A slice covers at most maxFrames * maxRate input frames, plus the
    // kernel's reach on both sides at its widest.
    capacity_ = static_cast<std::uint32_t>(std::ceil(maxFrames_ * maxRate_)) + 2 * reach(kMaxStretch) + 8;
    store_ = std::make_unique<float[]>(4 * static_cast<std::size_t>(capacity_));
    for (int c = 0; c < 2; ++c) {
        window_[c] = store_.get() + c * capacity_;
        spare_[c] = store_.get() + (2 + c) * capacity_;
    }
}

std::uint32_t VarispeedResampler::reach(double stretch) {
    // The stretch is rounded up to a whole number of table entries between
    // taps, by 0.8 % at most: the margin covers it.
    const double wide = kHalfWidth * std::min(stretch, kNarrowFrom);
    const double narrow = stretch > 1.0 ? kStretchedHalfWidth * stretch : 0.0;
    return static_cast<std::uint32_t>(std::ceil(std::max(wide, narrow) * 1.01)) + 1;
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
    const double r = reach(widest);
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
    const float* const slow = slowPhases_ + static_cast<std::ptrdiff_t>(row) * 2 * kSlowTaps;
    if (speed <= kSlowUntil) {
        const std::int64_t first = base - (kSlowHalfWidth - 1);
        applyRows(slow, slow + kSlowTaps, f, window_[0] + first, window_[1] + first, kSlowTaps, left, right);
        return;
    }
    const float* const wide = widePhases_ + static_cast<std::ptrdiff_t>(row) * 2 * kWideTaps;
    const std::int64_t first = base - (kWideHalfWidth - 1);
    if (speed >= 1.0) {
        applyRows(wide, wide + kWideTaps, f, window_[0] + first, window_[1] + first, kWideTaps, left, right);
        return;
    }
    const auto w = static_cast<float>((speed - kSlowUntil) / (1.0 - kSlowUntil));
    float c[kWideTaps];
    for (int k = 0; k < kWideTaps; ++k) c[k] = w * (wide[k] + f * wide[kWideTaps + k]);
    for (int k = 0; k < kSlowTaps; ++k) c[kSlowOffset + k] += (1.0f - w) * (slow[k] + f * slow[kSlowTaps + k]);
    applyKernel([&](int k) { return load4(c + k); }, [&](int k) { return c[k]; }, window_[0] + first,
                window_[1] + first, kWideTaps, left, right);
}

void VarispeedResampler::chooseStretch(double speed, Stretch& stretch) {
    // The stretch is rounded up to kSteps / m for a whole, odd m: one
    // frame's taps then lie m table entries apart and share one fraction,
    // and, m being odd, they fall into different cache sets. That moves the
    // cutoff down by at most 0.8 %, never up into what would fold back.
    const double wanted = std::min(speed, kMaxStretch);
    if (wanted == stretch.wanted) return;
    stretch.wanted = wanted;
    const auto m = static_cast<int>(floorToInt(kSteps / wanted));
    stretch.m = m % 2 == 1 ? m : m - 1;
    stretch.factor = static_cast<double>(kSteps) / stretch.m;
    stretch.narrowShare = static_cast<float>(std::clamp((wanted - kWideUntil) / (kNarrowFrom - kWideUntil), 0.0, 1.0));
}

void VarispeedResampler::stretchedSum(const float* table, int half, double p, const Stretch& stretch, float& left,
                                      float& right) const {
    const int m = stretch.m;
    const std::int64_t firstTap = floorToInt(p - half * stretch.factor) + 1;
    const std::int64_t lastTap = floorToInt(p + half * stretch.factor);
    const auto taps = static_cast<int>(lastTap - firstTap + 1);
    // Table coordinate of the first tap: (tap - p) / stretch + half width, in steps; never negative.
    const double u = (static_cast<double>(firstTap) - p) * m + half * kSteps;
    const auto first = static_cast<int>(u);
    const auto f = static_cast<float>(u - first);
    const Float4 f4 = splat4(f);
    const float* const entries = table + first;
    const std::ptrdiff_t stride = m;
    const std::int64_t base = firstTap - windowFirst_;
    applyKernel(
        [&](int k) {
            const float* const e = entries + k * stride;
            const Float4 values{e[0], e[stride], e[2 * stride], e[3 * stride]};
            const Float4 next{e[1], e[stride + 1], e[2 * stride + 1], e[3 * stride + 1]};
            return values + f4 * (next - values);
        },
        [&](int k) {
            const float* const e = entries + k * stride;
            return e[0] + f * (e[1] - e[0]);
        },
        window_[0] + base, window_[1] + base, taps, left, right);
}

void VarispeedResampler::playStretchedFrame(double p, double speed, Stretch& stretch, float& left, float& right) const {
    chooseStretch(speed, stretch);
    const float narrowShare = stretch.narrowShare;
    if (narrowShare >= 1.0f) {
        stretchedSum(narrowTable_, kStretchedHalfWidth, p, stretch, left, right);
    } else {
        stretchedSum(wideTable_, kHalfWidth, p, stretch, left, right);
        if (narrowShare > 0.0f) {
            float l = 0.0f, r = 0.0f;
            stretchedSum(narrowTable_, kStretchedHalfWidth, p, stretch, l, r);
            left += narrowShare * (l - left);
            right += narrowShare * (r - right);
        }
    }
    const auto gain = static_cast<float>(stretch.m * (1.0 / kSteps));
    left *= gain;
    right *= gain;
}

}  // namespace mixlo
