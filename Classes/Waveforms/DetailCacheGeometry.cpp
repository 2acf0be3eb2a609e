// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/DetailCacheGeometry.h"

#include <cmath>

#include "Classes/Waveforms/WaveformGeometry.h"

namespace mixlo::DetailCacheGeometry {

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

// Pixels a second at tempo 1, so that 4 seconds' worth is a whole number.
int pixelsPerSecond(bool retina) { return retina ? 360 : 180; }

}  // namespace

double secondsPerPixel(bool retina) { return 1.0 / pixelsPerSecond(retina); }

int cacheWidth(float width, bool retina) {
    if (!positive(width) || width > 1e6f) return 0;
    return 2 * static_cast<int>(std::round((width + 4.0 * pixelsPerSecond(retina)) / 2.0));
}

std::optional<QOTimeRange> cacheWindow(double t, int cacheWidth, float tempo, bool retina) {
    if (!positive(tempo) || !std::isfinite(t)) return std::nullopt;
    const double span = std::max(cacheWidth, 0) * secondsPerPixel(retina) * tempo;
    return QOTimeRange{t - span / 2, t + span / 2};
}

bool cacheFitsState(float t, float tempo, const QOTimeRange& cache, float cacheTempo) {
    if (tempo != cacheTempo) return false;
    const double span = cache.end - cache.start;
    const auto margin = static_cast<float>(cacheTempo + (span - 4.0 * cacheTempo) / 2.0);
    const double centre = (cache.start + cache.end) / 2;
    double low = cache.start + margin, high = cache.end - margin;
    if (span < margin) low = high = centre;
    return low <= t && t <= high;
}

bool cacheShowsWindow(float t, float width, float tempo, bool retina, const QOTimeRange& cache) {
    const float half = static_cast<float>(width * secondsPerPixel(retina) * tempo) / 2;
    return cache.start <= t - half && t + half <= cache.end;
}

float smoothedLeftEdge(float X, float lastX, bool retina, bool smoothing) {
    if (!smoothing) return X;
    const float g = retina ? 12.0f : 6.0f, d = X - lastX;
    if (0.3f * g < d && d < 1.7f * g) return lastX + g;
    if (0.3f * g < -d && -d < 1.7f * g) return lastX - g;
    return X;
}

std::optional<Frame> frame(const FrameInputs& in) {
    const double span = in.cache.end - in.cache.start;
    if (!positive(span) || !positive(in.cacheWidth) || !positive(in.tempo) || !positive(in.cacheTempo) ||
        !std::isfinite(in.time))
        return std::nullopt;
    const auto x = static_cast<float>(in.rect.origin.x), y = static_cast<float>(in.rect.origin.y);
    const auto w = static_cast<float>(in.rect.size.width), h = static_cast<float>(in.rect.size.height);
    const float Wc = in.cacheWidth;
    const auto p = static_cast<float>((in.time - in.cache.start) / span);
    float v = w / Wc;
    // A new tempo widens or narrows the window at once, before the repaint arrives.
    if (in.tempo != in.cacheTempo) v *= in.tempo / in.cacheTempo;
    float L = p - v / 2;
    const float z = in.zoom;
    const float q = positive(in.duration) ? in.time / in.duration : 0.0f;

    Frame out;
    if (z >= 1.0f) {
        float X = smoothedLeftEdge(L * Wc, in.lastX, in.retina, in.smoothing);
        X = std::round(X);
        out.lastX = X;
        L = X / Wc;
        out.quad = in.rect;
        out.portion = {L, 0, v, 1};
    } else {
        // The window shrinks towards the play position's place in a whole-track view.
        float S = (w * z) / v;
        const float B = x - (w * z) / 2 + w * (z / 2 + q * (1 - z));
        float X0 = B - L * S;
        Rect portion{0, 0, 1, 1};
        if (S > 0 && X0 < x) {
            const float c = x - X0;
            portion = {c / S, 0, 1 - c / S, 1};
            S -= c;
            X0 = x;
        }
        if (S > 0 && X0 + S > x + w) {
            const float over = X0 + S - (x + w);
            portion.size.width *= 1 - over / S;
            S = x + w - X0;
        }
        if (S > 0) out.quad = Rect{X0, y, S, h};
        out.portion = portion;
        out.overlays = false;
    }
    const double from = in.cache.start + L * span;
    out.visible = {from, from + v * span};
    const float n = in.retina ? 8.0f : 4.0f;
    out.marker = {x + w * WaveformGeometry::markerFraction(q, std::min(z, 1.0f)) - n / 2, 0, n, h};
    return out;
}

}  // namespace mixlo::DetailCacheGeometry
