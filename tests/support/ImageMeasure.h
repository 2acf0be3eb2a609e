// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Images and aliases of a rate converter's output for full-band input: a
// logarithmic sine sweep and white noise with notches, and what measures
// them in the output's band (FFTW, Kaiser-windowed).

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// A sine of `amplitude` gliding from `lowHz` to `highHz` over `seconds`,
// evenly in octaves.
struct LogSweep {
    double lowHz, highHz, seconds;
    float amplitude = 0.5f;

    std::size_t frames() const { return static_cast<std::size_t>(seconds * kSessionSampleRate); }
    double octaves() const { return std::log2(highHz / lowHz); }
    // The frequency at a (fractional) input frame.
    double hzAt(double frame) const { return lowHz * std::exp2(octaves() * frame / kSessionSampleRate / seconds); }
    std::vector<float> samples() const {
        std::vector<float> s(frames());
        const double k = seconds / (octaves() * std::numbers::ln2);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * lowHz * k *
                                                           (hzAt(static_cast<double>(i)) / lowHz - 1.0)));
        return s;
    }
};

// For a sine of `amplitude` whose frequency at each output frame is known,
// the worst energy found in 20 Hz .. topHz away from that frequency,
// relative to the sine's own (dB), over windows of 4096 frames hopped by
// 1024. `frequencyAt(frame)` gives the expected frequency (which may lie
// above the band, or above the output's Nyquist frequency, where nothing
// is expected in the band at all), or a negative value for frames not to be
// judged: a window is judged only when all its frames are.
double worstStrayInBandDb(const std::vector<float>& samples, const std::function<double(std::size_t)>& frequencyAt,
                          float amplitude, double topHz, double sampleRate = kSessionSampleRate);

struct Band {
    double lowHz, highHz;
};

// White noise at the session rate, spectrally flat up to its Nyquist
// frequency except for the bands given, where it holds nothing. Periodic:
// it runs on seamlessly from its last frame to its first.
std::vector<float> notchedNoise(std::size_t frames, const std::vector<Band>& notches, unsigned seed);

// The output of notched noise played at `rate`: the worst power density
// found in 20 Hz .. topHz where nothing of the input should land (the
// notches moved by the rate, and what lies above the input's Nyquist
// frequency), relative to the density of the noise played (dB). Averaged
// over windows of 32768 frames hopped by half of that.
double worstNotchFillDb(const std::vector<float>& samples, double rate, const std::vector<Band>& notches, double topHz,
                        double sampleRate = kSessionSampleRate);

}  // namespace mixlo::test
