// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/rate/VarispeedResampler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mixlo {

namespace {

// Catmull-Rom through y0 .. y3 at t in [0, 1) between y1 and y2.
inline float hermite(const float* y, float t) {
    const float c1 = 0.5f * (y[2] - y[0]);
    const float c2 = y[0] - 2.5f * y[1] + 2.0f * y[2] - 0.5f * y[3];
    const float c3 = 0.5f * (y[3] - y[0]) + 1.5f * (y[1] - y[2]);
    return ((c3 * t + c2) * t + c1) * t + y[1];
}

}  // namespace

VarispeedResampler::VarispeedResampler(std::uint32_t maxFramesPerSlice, double maxRate)
    : maxFrames_(maxFramesPerSlice), maxRate_(std::fabs(maxRate)) {
    // A slice covers at most maxFrames * maxRate input frames, plus the
    // interpolator's neighbours on both sides.
    capacity_ = static_cast<std::uint32_t>(std::ceil(maxFrames_ * maxRate_)) + 8;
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

    // First pass: the range of positions this slice visits.
    double p = position_;
    double lo = p, hi = p;
    for (std::uint32_t i = 0; i < n; ++i) {
        p += from + step * (i + 1);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    fillWindow(static_cast<std::int64_t>(std::floor(lo)) - 1, static_cast<std::int64_t>(std::floor(hi)) + 2, source);

    // Second pass: interpolate. Each output frame plays the current
    // position, then the position moves on by the ramped rate.
    p = position_;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double whole = std::floor(p);
        const auto t = static_cast<float>(p - whole);
        const std::int64_t index = static_cast<std::int64_t>(whole) - 1 - windowFirst_;
        out[0][i] = hermite(window_[0] + index, t);
        out[1][i] = hermite(window_[1] + index, t);
        p += from + step * (i + 1);
    }
    position_ = p;
    rate_ = to;
}

}  // namespace mixlo
