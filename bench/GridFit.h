// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The truth of a recording's beat grid, made without our tracker: attacks
// from a spectral-flux novelty curve, each placed on the waveform where its
// rise begins, then the constant grid (period and phase) near a seed tempo
// that the attacks fit best. Used for songs whose tempo nobody wrote down.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>
#include <vector>

#include "platform/dsp/analysis/RealFFT.h"

namespace mixlo::bench {

struct Attacks {
    double rate = 0.0;
    // The novelty curve (half-wave rectified flux less its local mean), one
    // value every `hop` frames, value i at the centre of its window.
    std::vector<double> novelty;
    double hopSeconds = 0.0;
    double firstSeconds = 0.0;
    // Attack starts in seconds, and their novelty peaks.
    std::vector<double> times;
    std::vector<double> strengths;
};

struct GridFitResult {
    double bpm = 0.0;
    double phase = 0.0;  // seconds of one beat of the grid
    // Share of the grid's beats with an attack within 35 ms (or a sixth of
    // a beat), and the median distance of those attacks from it.
    double matched = 0.0;
    double residualMs = 0.0;
    double beatAt(double n) const { return phase + n * 60.0 / bpm; }
};

inline double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// Attacks of mono audio at `rate`.
inline Attacks findAttacks(const std::vector<float>& mono, double rate) {
    constexpr std::size_t kFrame = 1024, kHop = 128;
    Attacks out;
    out.rate = rate;
    out.hopSeconds = static_cast<double>(kHop) / rate;
    out.firstSeconds = static_cast<double>(kFrame) / 2.0 / rate;
    auto fft = RealFFT::create(kFrame, nullptr);
    if (!fft || mono.size() < kFrame) return out;
    std::vector<float> window(kFrame), frame(kFrame), re(fft->binCount()), im(fft->binCount());
    for (std::size_t i = 0; i < kFrame; ++i)
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kFrame));
    const auto topBin = static_cast<std::size_t>(std::min(fft->binCount() - 1.0, 11000.0 / rate * kFrame));
    std::vector<double> previous(topBin + 1, 0.0), flux;
    for (std::size_t start = 0; start + kFrame <= mono.size(); start += kHop) {
        for (std::size_t i = 0; i < kFrame; ++i) frame[i] = mono[start + i] * window[i];
        fft->forward(frame.data(), re.data(), im.data());
        double sum = 0.0;
        for (std::size_t k = 1; k <= topBin; ++k) {
            const double m = std::log1p(100.0 * std::hypot(re[k], im[k]));
            sum += std::max(0.0, m - previous[k]);
            previous[k] = m;
        }
        flux.push_back(sum);
    }
    // Less the mean of the surrounding quarter second: a sustained swell is no attack.
    const auto reach = static_cast<std::ptrdiff_t>(0.125 / out.hopSeconds);
    const auto n = static_cast<std::ptrdiff_t>(flux.size());
    std::vector<double> prefix(flux.size() + 1, 0.0);
    std::partial_sum(flux.begin(), flux.end(), prefix.begin() + 1);
    out.novelty.resize(flux.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::ptrdiff_t a = std::max<std::ptrdiff_t>(0, i - reach), b = std::min(n, i + reach + 1);
        const double mean =
            (prefix[static_cast<std::size_t>(b)] - prefix[static_cast<std::size_t>(a)]) / static_cast<double>(b - a);
        out.novelty[static_cast<std::size_t>(i)] = std::max(0.0, flux[static_cast<std::size_t>(i)] - mean);
    }
    // Peaks over 30 ms either side that stand above a tenth of the strong ones.
    std::vector<double> sorted = out.novelty;
    std::sort(sorted.begin(), sorted.end());
    const double floor = 0.1 * sorted[sorted.size() * 98 / 100];
    const auto side = static_cast<std::ptrdiff_t>(0.03 / out.hopSeconds);
    // The waveform's level in 0.5 ms bins: the largest step between samples,
    // which an attack's high end reaches at once.
    const auto bin = static_cast<std::size_t>(std::max(1.0, 0.0005 * rate));
    std::vector<double> level(mono.size() / bin, 0.0);
    for (std::size_t i = 1; i < level.size() * bin; ++i)
        level[i / bin] = std::max(level[i / bin], static_cast<double>(std::fabs(mono[i] - mono[i - 1])));
    for (std::ptrdiff_t i = 1; i + 1 < n; ++i) {
        const double v = out.novelty[static_cast<std::size_t>(i)];
        if (!(v > floor)) continue;
        bool peak = true;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - side); peak && j <= std::min(n - 1, i + side); ++j)
            peak = j < i ? out.novelty[static_cast<std::size_t>(j)] < v : out.novelty[static_cast<std::size_t>(j)] <= v;
        if (!peak) continue;
        // The flux peaks within a window of the attack: the attack starts
        // where the rise into the level's peak crosses a quarter of the way
        // up from the quiet before it, within the window before the flux peak.
        const double centre = out.firstSeconds + static_cast<double>(i) * out.hopSeconds;
        const auto hi = static_cast<std::ptrdiff_t>((centre + 0.005) * rate / static_cast<double>(bin));
        const auto lo = static_cast<std::ptrdiff_t>((centre - 0.03) * rate / static_cast<double>(bin));
        if (lo < 1 || hi >= static_cast<std::ptrdiff_t>(level.size())) continue;
        std::ptrdiff_t top = lo;
        for (std::ptrdiff_t j = lo; j <= hi; ++j)
            if (level[static_cast<std::size_t>(j)] > level[static_cast<std::size_t>(top)]) top = j;
        std::ptrdiff_t quiet = top;
        for (std::ptrdiff_t j = lo; j < top; ++j)
            if (level[static_cast<std::size_t>(j)] < level[static_cast<std::size_t>(quiet)]) quiet = j;
        const double threshold = level[static_cast<std::size_t>(quiet)] +
                                 0.25 * (level[static_cast<std::size_t>(top)] - level[static_cast<std::size_t>(quiet)]);
        // Walked back from the peak: a weaker hit just before it is another attack.
        std::ptrdiff_t startBin = top;
        while (startBin > quiet + 1 && level[static_cast<std::size_t>(startBin - 1)] >= threshold) --startBin;
        out.times.push_back((static_cast<double>(startBin) + 0.5) * static_cast<double>(bin) / rate);
        out.strengths.push_back(v);
    }
    return out;
}

// The grid within `span` (a share) of seedBpm that the novelty curve rises
// at most on, then fitted by least squares to the attacks next to its beats.
inline std::optional<GridFitResult> fitGrid(const Attacks& attacks, double seedBpm, double span = 0.03) {
    if (attacks.novelty.empty() || attacks.times.size() < 8 || !(seedBpm > 0.0)) return std::nullopt;
    const double length = attacks.firstSeconds + static_cast<double>(attacks.novelty.size()) * attacks.hopSeconds;
    const auto noveltyAt = [&](double t) {
        const double x = (t - attacks.firstSeconds) / attacks.hopSeconds;
        const auto i = static_cast<std::ptrdiff_t>(std::floor(x));
        if (i < 0 || i + 1 >= static_cast<std::ptrdiff_t>(attacks.novelty.size())) return 0.0;
        const double f = x - static_cast<double>(i);
        return (1.0 - f) * attacks.novelty[static_cast<std::size_t>(i)] +
               f * attacks.novelty[static_cast<std::size_t>(i + 1)];
    };
    GridFitResult best;
    double bestScore = -1.0;
    // Coarse: periods 0.05 % apart, phases 2 ms apart.
    for (double bpm = seedBpm * (1.0 - span); bpm <= seedBpm * (1.0 + span); bpm *= 1.0005) {
        const double period = 60.0 / bpm;
        for (double phase = 0.0; phase < period; phase += 0.002) {
            double score = 0.0;
            for (double t = phase; t < length; t += period) score += noveltyAt(t);
            if (score > bestScore) {
                bestScore = score;
                best.bpm = bpm;
                best.phase = phase;
            }
        }
    }
    // Fine: least squares on the attacks nearest each beat, twice, the second
    // time without those far from the first line.
    double tolerance = std::min(0.035, 10.0 / best.bpm);
    for (int pass = 0; pass < 4; ++pass) {
        const double period = 60.0 / best.bpm;
        std::vector<double> numbers, times, residuals;
        std::size_t beats = 0;
        for (double n = 0.0; best.beatAt(n) < length; n += 1.0) {
            ++beats;
            const double t = best.beatAt(n);
            const auto after = std::lower_bound(attacks.times.begin(), attacks.times.end(), t);
            double nearest = 1e9;
            if (after != attacks.times.end()) nearest = *after;
            if (after != attacks.times.begin() && std::fabs(*(after - 1) - t) < std::fabs(nearest - t))
                nearest = *(after - 1);
            if (std::fabs(nearest - t) > tolerance) continue;
            numbers.push_back(n);
            times.push_back(nearest);
            residuals.push_back(std::fabs(nearest - t));
        }
        best.matched = beats ? static_cast<double>(numbers.size()) / static_cast<double>(beats) : 0.0;
        best.residualMs = 1000.0 * medianOf(residuals);
        if (numbers.size() < 8) return best;
        const double mx = std::accumulate(numbers.begin(), numbers.end(), 0.0) / static_cast<double>(numbers.size());
        const double my = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
        double sxx = 0.0, sxy = 0.0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            sxx += (numbers[i] - mx) * (numbers[i] - mx);
            sxy += (numbers[i] - mx) * (times[i] - my);
        }
        const double slope = sxy / sxx;
        best.bpm = 60.0 / slope;
        best.phase = my - slope * mx;
        best.phase -= std::floor(best.phase / slope) * slope;
        (void)period;
        // Later passes keep only attacks within three times the median distance.
        tolerance = std::clamp(3.0 * medianOf(residuals), 0.004, tolerance);
    }
    return best;
}

}  // namespace mixlo::bench
