// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/RXFFTManager.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Support/ColorConversion.h"
#include "platform/dsp/analysis/VectorOps.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
constexpr std::int32_t kLastBucketIndex = 1023;
}  // namespace

std::unique_ptr<RXFFTManager> RXFFTManager::create(std::int32_t size, std::uint32_t sampleRate) {
    auto fft = size > 0 ? RealFFT::create(static_cast<std::size_t>(size), nullptr) : nullptr;
    if (!fft || size < 4) {
        log("Error: Unable to allocate space for the Fourier Transformation!");
        return nullptr;
    }
    return std::unique_ptr<RXFFTManager>(new RXFFTManager(std::move(fft), size, sampleRate));
}

RXFFTManager::RXFFTManager(std::unique_ptr<RealFFT> fft, std::int32_t size, std::uint32_t sampleRate)
    : fft_(std::move(fft)),
      size_(size),
      window_(static_cast<std::size_t>(size)),
      windowed_(static_cast<std::size_t>(size)),
      real_(fft_->binCount()),
      imag_(fft_->binCount()),
      magnitudes_(static_cast<std::size_t>(size / 2 - 1), 0.0f) {
    vec::hammingWindow(window_.data(), window_.size());
    // Upper edges 80, 240, 560, 1200 ... Hz: each bucket twice as wide as
    // the one before, as bins at or above the edge.
    const std::int64_t hzPerBin = std::max<std::int64_t>(1, sampleRate / static_cast<std::uint32_t>(size));
    bucketIndexes_.push_back(0);
    std::int64_t edge = 0, step = 80;
    for (;;) {
        edge += step;
        step *= 2;
        const std::int64_t index = (hzPerBin - 1 + edge) / hzPerBin;
        if (index >= kLastBucketIndex) {
            bucketIndexes_.push_back(kLastBucketIndex);
            break;
        }
        bucketIndexes_.push_back(static_cast<std::int16_t>(index));
    }
}

void RXFFTManager::performFFT(const float* data, std::int32_t size) {
    if (size != size_) {
        log("Error: Using fft with different size");
        return;
    }
    vec::multiply(data, window_.data(), windowed_.data(), windowed_.size());
    fft_->forward(windowed_.data(), real_.data(), imag_.data());
    for (std::size_t i = 0; i < magnitudes_.size(); ++i) magnitudes_[i] = std::hypot(real_[i + 1], imag_[i + 1]);
}

RXFFTManager::Color RXFFTManager::createColorFromProcessedFFTData() const {
    const int buckets = numberOfBuckets();
    const auto limit = static_cast<std::int32_t>(magnitudes_.size());
    double total = 0.0;
    float maxSum = 0.0f;
    int maxBucket = 0;
    for (int k = 0; k < buckets; ++k) {
        const std::int32_t from = std::min<std::int32_t>(bucketIndexes_[static_cast<std::size_t>(k)], limit);
        const std::int32_t to = std::min<std::int32_t>(bucketIndexes_[static_cast<std::size_t>(k) + 1], limit);
        const float sum = vec::sum(magnitudes_.data() + from, static_cast<std::size_t>(to - from));
        total += sum;
        if (sum > maxSum) {
            maxSum = sum;
            maxBucket = k;
        }
    }
    const double average = total / buckets;
    // Where the energy sits inside the strongest bucket.
    const std::int32_t from = std::min<std::int32_t>(bucketIndexes_[static_cast<std::size_t>(maxBucket)], limit);
    const std::int32_t to = std::min<std::int32_t>(bucketIndexes_[static_cast<std::size_t>(maxBucket) + 1], limit);
    const auto length = static_cast<std::size_t>(to - from);
    const float peak = vec::maximum(magnitudes_.data() + from, length);
    float centroid = 0.0f;
    if (peak > 0.0f) {
        float weighted = 0.0f, plain = 0.0f;
        for (std::size_t j = 0; j < length; ++j) {
            weighted += static_cast<float>(j) * magnitudes_[static_cast<std::size_t>(from) + j] / peak;
            plain += magnitudes_[static_cast<std::size_t>(from) + j] / peak;
        }
        centroid = weighted / (static_cast<float>(length) * plain);
    }
    const float position =
        static_cast<float>(maxBucket) / static_cast<float>(buckets) + centroid / static_cast<float>(buckets);
    Color color;
    color.hue = std::max(position * 0.8333333f, 0.0f);
    const double evenness = maxSum > 0.0f ? average / maxSum - 0.15 : -0.15;
    const double t = std::clamp(evenness / 0.6, 0.0, 1.0);
    color.saturation = static_cast<float>(1.0 - t * t * (3.0 - 2.0 * t));
    const RgbF rgb = HSVToRgbF(HSVMake(color.hue, color.saturation, 1.0f), 1.0f);
    color.red = rgb.red;
    color.green = rgb.green;
    color.blue = rgb.blue;
    color.weight = (position - 0.5f) * (position - 0.5f) * 32.0f + 1.0f;
    return color;
}

}  // namespace mixlo
