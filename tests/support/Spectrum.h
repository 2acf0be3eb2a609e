// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Spectral measurements of rendered audio (FFTW, Kaiser-windowed so that
// leakage stays far below the -90 dB these measures must resolve).

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// A Kaiser-windowed (beta 20: sidelobes below -150 dB) power spectrum of
// `window` samples, zero-padded to `size` points; bins 0 .. size/2.
class PowerSpectrum {
public:
    explicit PowerSpectrum(std::size_t window, std::size_t size = 0);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;

    // The power of samples[0, window).
    const std::vector<double>& of(const float* samples);
    double windowEnergy() const;
    std::size_t size() const { return size_; }

private:
    struct Plan;
    std::size_t size_;
    std::vector<double> window_;
    std::vector<double> power_;
    std::unique_ptr<Plan> plan_;
};

struct ToneMeasure {
    double amplitude;  // of the tone at the expected frequency
    double strayDb;    // everything else in 20 Hz .. 20 kHz, relative to the tone (THD+N)
};

// Measures a steady tone of `frequency` in samples[first, first + 32768).
ToneMeasure measureTone(const std::vector<float>& samples, double frequency, std::size_t first,
                        double sampleRate = kSessionSampleRate);

// The range of `frequencyAt` over frames [start, start + frames) (looked at
// every 64 frames and at the last), or false when any of them is not to be
// judged (a negative value).
bool expectedRange(const std::function<double(std::size_t)>& frequencyAt, std::size_t start, std::size_t frames,
                   double& lo, double& hi);

// For a signal whose instantaneous frequency is known, the worst ratio (dB)
// of the energy lying away from that frequency (20 Hz .. 20 kHz) to the whole,
// over windows of 4096 frames hopped by 1024. `frequencyAt(frame)` gives the
// expected frequency, or a negative value for frames not to be judged: a
// window is judged only when all its frames are.
double worstStrayEnergyDb(const std::vector<float>& samples, const std::function<double(std::size_t)>& frequencyAt,
                          double sampleRate = kSessionSampleRate);

}  // namespace mixlo::test
