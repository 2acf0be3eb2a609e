// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsp/analysis/RealFFT.h"

namespace mixlo {

// A Hamming-windowed transform of one size and the spectral colour of its
// last result: frequency buckets an octave wide from 80 Hz up pick the hue
// (red for bass, towards violet for the highs), the evenness of the spectrum
// the saturation.
class RXFFTManager {
public:
    struct Color {
        float red = 0, green = 0, blue = 0, weight = 0;
        float hue = 0, saturation = 0;
    };

    // Null (logged) when the transform cannot be made.
    static std::unique_ptr<RXFFTManager> create(std::int32_t size, std::uint32_t sampleRate);

    // A size other than the manager's is logged and changes nothing.
    void performFFT(const float* data, std::int32_t size);
    // The size / 2 - 1 magnitudes of bins 1 ... size / 2 - 1 of the last transform.
    const std::vector<float>& magnitudes() const { return magnitudes_; }
    Color createColorFromProcessedFFTData() const;

    std::int32_t size() const { return size_; }
    // Boundaries as indices into the magnitudes: the first 0, the last 1023.
    const std::vector<std::int16_t>& bucketIndexes() const { return bucketIndexes_; }
    int numberOfBuckets() const { return static_cast<int>(bucketIndexes_.size()) - 1; }

private:
    RXFFTManager(std::unique_ptr<RealFFT> fft, std::int32_t size, std::uint32_t sampleRate);

    std::unique_ptr<RealFFT> fft_;
    std::int32_t size_;
    std::vector<std::int16_t> bucketIndexes_;
    std::vector<float> window_;
    std::vector<float> windowed_;
    std::vector<float> real_, imag_;
    std::vector<float> magnitudes_;
};

}  // namespace mixlo
