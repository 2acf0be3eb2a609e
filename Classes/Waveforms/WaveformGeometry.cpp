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

float loopFadeWidth(float d, const QOTimeRange& loop, const QOTimeRange& range, float width) {
    float F = d < 60 ? d / 2 : 30;
    if (loop.start < range.start)
        F = std::min(F, std::max(F - static_cast<float>(range.start - loop.start) * width, 0.0f));
    return F;
}

std::optional<Rect> cueMarkRect(float time, const QOTimeRange& range, const Rect& rect, Size size, bool retina) {
    if (retina) size = {size.width * 2, size.height * 2};
    const std::optional<float> px = markX(time, range, rect);
    if (!px) return std::nullopt;
    return Rect{*px - size.width / 2, rect.origin.y + rect.size.height - size.height, size.width, size.height};
}

std::optional<ScrollingWindow> scrollingWindow(float t, float tempo, float width, bool horizontal, bool retina,
                                               float zoom, float duration, float markerPosition) {
    if (!(std::isfinite(tempo) && tempo > 0) || !(std::isfinite(duration) && duration > 0) || !(width > 0) ||
        !std::isfinite(t))
        return std::nullopt;
    const float d = horizontal ? 5.0f : 4.0f;
    float span = tempo * (width / d) / 30.0f;
    if (retina) span /= 2;
    float snapped = t;
    if (zoom == 1.0f) {
        snapped = t - std::fmod(t, tempo / (30.0f * (retina ? 2 * d : d)));
    } else {
        span /= std::max(zoom, 0.01f);
        snapped = t - (zoom * 0.5f + (t / duration) * (1 - zoom) - 0.5f) * span;
    }
    return ScrollingWindow{{snapped - span * markerPosition, snapped + span * (1 - markerPosition)}, snapped};
}

QOTimeRange sliceWindow(float t, const std::vector<double>& beats, std::int64_t firstDownBeat, int beatsPerBar,
                        float bpm) {
    const std::int64_t n = static_cast<std::int64_t>(beats.size()), f = firstDownBeat, k = beatsPerBar;
    if (k < 1 || f < 0 || f + k >= n) {
        const float L = std::isfinite(bpm) && bpm > 0 ? 4.0f / (bpm / 60.0f) : 2.0f;
        const float start = t - std::fmod(t, L);
        return {start, start + L};
    }
    std::int64_t i = f;
    while (i < n && !(beats[std::size_t(i)] >= t + 0.001)) i += k;
    const std::int64_t p = i - k;
    const auto at = [&](std::int64_t j) { return beats[std::size_t(j)]; };
    if (p < f) return {at(f) - (at(f + k) - at(f)), at(f)};
    if (i >= n) return {at(p), at(p) + (at(p) - at(p - k))};
    return {at(p), at(i)};
}

int activeRegionInSliceMode(float markerPosition) {
    if (markerPosition < 0.24f) return 0;
    if (markerPosition < 0.49f) return 1;
    if (markerPosition < 0.74f) return 2;
    return 3;
}

unsigned sliceQuarterOfTouch(float x, float width) {
    if (!(width > 0) || !std::isfinite(width)) return 0;
    if (x < width / 4) return 0;
    if (x < width / 2) return 1;
    if (x < 3 * width / 4) return 2;
    return 3;
}

float touchFraction(float x, float width) {
    if (!(width > 0) || !std::isfinite(width) || std::isnan(x)) return 0;
    return std::clamp(x / width, 0.0f, 1.0f);
}

std::optional<std::size_t> clampedIndex(double fraction, double count) {
    if (!(count >= 1.0) || std::isnan(fraction)) return std::nullopt;
    // No array holds 2^52 values; beyond it a double no longer counts in ones.
    const double last = std::min(std::floor(count), 0x1p52) - 1.0;
    return static_cast<std::size_t>(std::clamp(std::floor(fraction * count), 0.0, last));
}

}  // namespace mixlo::WaveformGeometry
