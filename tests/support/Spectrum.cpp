// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace mixlo::test {

namespace {

constexpr double kBeta = 20.0;  // sidelobes below -150 dB
constexpr int kGuardBins = 12;  // the window's main lobe, and some

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= (x * x / 4.0) / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// Energy in bins [lo, hi] and outside them within 20 Hz .. 20 kHz.
struct Split {
    double inside = 0.0, outside = 0.0;
};

Split split(const std::vector<double>& power, double binHz, double lo, double hi) {
    Split s;
    const auto first = static_cast<std::size_t>(std::ceil(20.0 / binHz));
    const auto last = std::min(power.size() - 1, static_cast<std::size_t>(20000.0 / binHz));
    for (std::size_t k = first; k <= last; ++k) {
        const double f = static_cast<double>(k);
        (f >= lo && f <= hi ? s.inside : s.outside) += power[k];
    }
    return s;
}

}  // namespace

struct PowerSpectrum::Plan {
    std::unique_ptr<double, decltype(&fftw_free)> in;
    std::unique_ptr<fftw_complex, decltype(&fftw_free)> out;
    fftw_plan plan;
};

PowerSpectrum::PowerSpectrum(std::size_t window, std::size_t size)
    : size_(std::max(size, window)), window_(window), power_(size_ / 2 + 1) {
    for (std::size_t i = 0; i < window; ++i) {
        const double r = 2.0 * static_cast<double>(i) / static_cast<double>(window - 1) - 1.0;
        window_[i] = besselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(kBeta);
    }
    plan_.reset(new Plan{{fftw_alloc_real(size_), fftw_free}, {fftw_alloc_complex(size_ / 2 + 1), fftw_free}, {}});
    plan_->plan = fftw_plan_dft_r2c_1d(static_cast<int>(size_), plan_->in.get(), plan_->out.get(), FFTW_ESTIMATE);
}

PowerSpectrum::~PowerSpectrum() { fftw_destroy_plan(plan_->plan); }

const std::vector<double>& PowerSpectrum::of(const float* samples) {
    double* in = plan_->in.get();
    std::fill(in + window_.size(), in + size_, 0.0);
    for (std::size_t i = 0; i < window_.size(); ++i) in[i] = samples[i] * window_[i];
    fftw_execute(plan_->plan);
    const fftw_complex* out = plan_->out.get();
    for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
    return power_;
}

double PowerSpectrum::windowEnergy() const {
    double e = 0.0;
    for (double w : window_) e += w * w;
    return e;
}

ToneMeasure measureTone(const std::vector<float>& samples, double frequency, std::size_t first, double sampleRate) {
    PowerSpectrum spectrum(32768);
    const auto& power = spectrum.of(samples.data() + first);
    const double binHz = sampleRate / static_cast<double>(spectrum.size());
    const double bin = frequency / binHz;
    const Split s = split(power, binHz, bin - kGuardBins, bin + kGuardBins);
    // Parseval over the positive half: a sine of amplitude A gives N A^2 / 4 times the window's energy.
    const double amplitude =
        std::sqrt(4.0 * s.inside / (static_cast<double>(spectrum.size()) * spectrum.windowEnergy()));
    return {amplitude, 10.0 * std::log10(std::max(s.outside, 1e-300) / s.inside)};
}

bool expectedRange(const std::function<double(std::size_t)>& frequencyAt, std::size_t start, std::size_t frames,
                   double& lo, double& hi) {
    lo = 1e300;
    hi = -1.0;
    for (std::size_t i = start; i < start + frames; i += 64) {
        const double f = frequencyAt(i);
        if (f < 0.0) return false;
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    const double last = frequencyAt(start + frames - 1);
    lo = std::min(lo, last);
    hi = std::max(hi, last);
    return last >= 0.0;
}

double worstStrayEnergyDb(const std::vector<float>& samples, const std::function<double(std::size_t)>& frequencyAt,
                          double sampleRate) {
    constexpr std::size_t kSize = 4096, kHop = 1024;
    PowerSpectrum spectrum(kSize);
    const double binHz = sampleRate / static_cast<double>(kSize);
    double worst = -400.0;
    for (std::size_t start = 0; start + kSize <= samples.size(); start += kHop) {
        double lo = 0.0, hi = 0.0;
        if (!expectedRange(frequencyAt, start, kSize, lo, hi)) continue;
        const Split s =
            split(spectrum.of(samples.data() + start), binHz, lo / binHz - kGuardBins, hi / binHz + kGuardBins);
        worst = std::max(worst, 10.0 * std::log10(std::max(s.outside, 1e-300) / (s.inside + s.outside)));
    }
    return worst;
}

}  // namespace mixlo::test
