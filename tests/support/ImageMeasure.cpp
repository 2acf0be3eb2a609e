// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ImageMeasure.h"

#include <fftw3.h>

#include <algorithm>
#include <memory>
#include <random>

#include "tests/support/Spectrum.h"

namespace mixlo::test {

namespace {

constexpr int kGuardBins = 12;  // the analysis window's main lobe, and some

}  // namespace

double worstStrayInBandDb(const std::vector<float>& samples, const std::function<double(std::size_t)>& frequencyAt,
                          float amplitude, double topHz, double sampleRate) {
    constexpr std::size_t kSize = 4096, kHop = 1024;
    PowerSpectrum spectrum(kSize);
    const double binHz = sampleRate / static_cast<double>(kSize);
    // A sine of `amplitude` puts N A^2 / 4 times the window's energy into the positive half.
    const double sineEnergy =
        static_cast<double>(kSize) * spectrum.windowEnergy() * static_cast<double>(amplitude) * amplitude / 4.0;
    const auto first = static_cast<std::size_t>(std::ceil(20.0 / binHz));
    const auto last = static_cast<std::size_t>(topHz / binHz);
    double worst = -400.0;
    for (std::size_t start = 0; start + kSize <= samples.size(); start += kHop) {
        double lo = 0.0, hi = 0.0;
        if (!expectedRange(frequencyAt, start, kSize, lo, hi)) continue;
        lo = lo / binHz - kGuardBins;
        hi = hi / binHz + kGuardBins;
        const std::vector<double>& power = spectrum.of(samples.data() + start);
        double stray = 0.0;
        for (std::size_t k = first; k <= last; ++k) {
            const auto f = static_cast<double>(k);
            if (f < lo || f > hi) stray += power[k];
        }
        worst = std::max(worst, 10.0 * std::log10(std::max(stray, 1e-300) / sineEnergy));
    }
    return worst;
}

std::vector<float> notchedNoise(std::size_t frames, const std::vector<Band>& notches, unsigned seed) {
    const std::size_t bins = frames / 2 + 1;
    std::unique_ptr<fftw_complex, decltype(&fftw_free)> spectrum(fftw_alloc_complex(bins), fftw_free);
    std::unique_ptr<double, decltype(&fftw_free)> time(fftw_alloc_real(frames), fftw_free);
    const fftw_plan plan = fftw_plan_dft_c2r_1d(static_cast<int>(frames), spectrum.get(), time.get(), FFTW_ESTIMATE);
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss;
    const double binHz = kSessionSampleRate / static_cast<double>(frames);
    for (std::size_t k = 0; k < bins; ++k) {
        const double f = static_cast<double>(k) * binHz;
        const bool held = k > 0 && k < bins - 1 && std::none_of(notches.begin(), notches.end(), [&](const Band& b) {
                              return f >= b.lowHz && f <= b.highHz;
                          });
        spectrum.get()[k][0] = held ? gauss(random) : 0.0;
        spectrum.get()[k][1] = held ? gauss(random) : 0.0;
    }
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    // Scaled to an RMS of about 0.1 (a crest factor of 5 stays clear of full scale).
    double energy = 0.0;
    for (std::size_t i = 0; i < frames; ++i) energy += time.get()[i] * time.get()[i];
    const double scale = 0.1 / std::sqrt(energy / static_cast<double>(frames));
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = static_cast<float>(time.get()[i] * scale);
    return out;
}

double worstNotchFillDb(const std::vector<float>& samples, double rate, const std::vector<Band>& notches, double topHz,
                        double sampleRate) {
    constexpr std::size_t kSize = 32768, kHop = kSize / 2;
    // Output bins this close to where the played noise starts or stops are
    // judged neither way: the analysis window's main lobe reaches there.
    constexpr double kEdgeBins = 40;
    PowerSpectrum spectrum(kSize);
    std::vector<double> power(kSize / 2 + 1, 0.0);
    for (std::size_t start = 0; start + kSize <= samples.size(); start += kHop) {
        const std::vector<double>& p = spectrum.of(samples.data() + start);
        for (std::size_t k = 0; k < power.size(); ++k) power[k] += p[k];
    }
    const double binHz = sampleRate / static_cast<double>(kSize);
    const double speed = std::fabs(rate);
    const double edge = kEdgeBins * binHz;
    const double inputNyquist = kSessionSampleRate / 2.0;
    // What is played at an output frequency, judged with the edge kept clear:
    // 1 noise, 0 nothing, -1 neither.
    const auto playedAt = [&](double f) {
        const double lo = (f - edge) / speed, hi = (f + edge) / speed;
        if (lo > inputNyquist) return 0;
        if (hi > inputNyquist) return -1;
        for (const Band& b : notches) {
            if (lo >= b.lowHz && hi <= b.highHz) return 0;
            if (hi >= b.lowHz && lo <= b.highHz) return -1;
        }
        return 1;
    };
    double noise = 0.0;
    std::size_t noiseBins = 0;
    // Runs of empty bins, each averaged: the worst run counts.
    double worst = -400.0, run = 0.0;
    std::size_t runBins = 0;
    const auto endRun = [&] {
        if (runBins >= 16) worst = std::max(worst, 10.0 * std::log10(std::max(run / runBins, 1e-300)));
        run = 0.0;
        runBins = 0;
    };
    for (std::size_t k = static_cast<std::size_t>(std::ceil(20.0 / binHz)); k < power.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        const int played = playedAt(f);
        if (played == 1 && f <= std::min(topHz, 0.7 * inputNyquist * speed)) {
            noise += power[k];
            ++noiseBins;
        }
        if (played == 0 && f <= topHz) {
            run += power[k];
            ++runBins;
        } else {
            endRun();
        }
    }
    endRun();
    return worst - 10.0 * std::log10(noise / static_cast<double>(noiseBins));
}

}  // namespace mixlo::test
