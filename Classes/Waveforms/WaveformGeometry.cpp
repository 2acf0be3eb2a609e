// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/WaveformGeometry.h"

#include <algorithm>
#include <cmath>

namespace mixlo::WaveformGeometry {

Rect snappedDrawingRect(const Rect& rect) {
    const float x = std::ceil(static_cast<float>(rect.origin.x));
    const float y = std::ceil(static_cast<float>(rect.origin.y));
    const float w = 2.0f * std::floor(static_cast<float>(rect.size.width) / 2.0f);
    const float h = 2.0f * std::floor(static_cast<float>(rect.size.height) / 2.0f);
    return {x, y, w, h};
}

float columnOfFraction(float width, float fraction) {
    if (std::isnan(fraction)) return 0.0f;
    return std::round(std::clamp(width * fraction, 0.0f, std::max(width, 0.0f)));
}

float markerFraction(float q, float z) { return z / 2.0f + q * (1.0f - z); }

static bool usable(const QOTimeRange& range) {
    return std::isfinite(range.start) && std::isfinite(range.end) && range.end > range.start;
}

std::optional<float> markX(float time, const QOTimeRange& range, const Rect& rect) {
    if (!(time > 0.0f) || !usable(range) || time < range.start || time > range.end) return std::nullopt;
    const float x = static_cast<float>(rect.origin.x), w = static_cast<float>(rect.size.width);
    const float ratio = static_cast<float>((time - range.start) / (range.end - range.start));
    return std::clamp(x + w * ratio, x, x + w);
}

std::optional<Span> loopSpan(const QOTimeRange& loop, const QOTimeRange& range, const Rect& rect) {
    if (!usable(range) || !(loop.start <= range.end && loop.end >= range.start)) return std::nullopt;
    const float a0 = static_cast<float>(std::max(loop.start, range.start));
    const float a1 = static_cast<float>(std::min(loop.end, range.end));
    const float s0 = static_cast<float>(range.start), length = static_cast<float>(range.end - range.start);
    const float x = static_cast<float>(rect.origin.x), w = static_cast<float>(rect.size.width);
    return Span{x + w * ((a0 - s0) / length), x + w * ((a1 - s0) / length)};
}

std::optional<std::size_t> clampedIndex(double fraction, double count) {
    if (!(count >= 1.0) || std::isnan(fraction)) return std::nullopt;
    // No array holds 2^52 values; beyond it a double no longer counts in ones.
    const double last = std::min(std::floor(count), 0x1p52) - 1.0;
    return static_cast<std::size_t>(std::clamp(std::floor(fraction * count), 0.0, last));
}

}  // namespace mixlo::WaveformGeometry
