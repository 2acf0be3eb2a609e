// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXWaveformWorkers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/App/Support/PackedArray.h"
#include "platform/audio/AudioTypes.h"
#include "platform/dsp/analysis/VectorOps.h"

namespace mixlo {

namespace {

Value count(std::uint64_t n) { return Value(static_cast<std::int64_t>(n)); }

}  // namespace

// ---- detail

MXWaveformDetailProcessor::MXWaveformDetailProcessor(std::int64_t frames, float rate) {
    constexpr auto kSession = static_cast<float>(kSessionSampleRate);
    float s = rate == kSession ? 160.0f : 160.0f / (kSession / rate);
    const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(0, frames));
    estimate_ = total / static_cast<std::uint64_t>(std::max(1.0f, std::trunc(s)));
    if (estimate_ > kMaxValues) {
        s *= std::ceil(static_cast<float>(estimate_) / static_cast<float>(kMaxValues));
        estimate_ = total / static_cast<std::uint64_t>(std::trunc(s));
    }
    framesPerValue_ = s;
    finalSampleRate_ = rate / s;
    samplesMax_.reserve(estimate_ * 4);
    samplesMin_.reserve(estimate_ * 4);
    splitter_ = std::make_unique<RXBufferProcessor>(static_cast<std::int32_t>(std::max(1.0f, std::trunc(s))));
}

void MXWaveformDetailProcessor::rxBufferProcessor(RXBufferProcessor& processor, const float* chunk) {
    const auto n = static_cast<std::size_t>(processor.size());
    const float maximum = vec::maximum(chunk, n);
    const float minimum = vec::minimum(chunk, n);
    peak_ = std::max({peak_, std::fabs(maximum), std::fabs(minimum)});
    PackedArray::appendFloat(samplesMax_, maximum);
    PackedArray::appendFloat(samplesMin_, minimum);
    PackedArray::appendFloat(temporaryMax_, maximum);
    PackedArray::appendFloat(temporaryMin_, minimum);
}

Dictionary MXWaveformDetailProcessor::processFrames(const float* mono, std::uint32_t numFrames) {
    temporaryMax_ = Data();
    temporaryMin_ = Data();
    const auto expected = static_cast<std::size_t>(static_cast<float>(numFrames) / framesPerValue_) + 1;
    temporaryMax_.reserve(expected * 4);
    temporaryMin_.reserve(expected * 4);
    splitter_->processNextChunk(mono, static_cast<std::int32_t>(numFrames), *this);
    Dictionary info{{"normalRateWaveSamplesMax", Value(std::move(temporaryMax_))},
                    {"normalRateWaveSamplesMin", Value(std::move(temporaryMin_))},
                    {"normalRateWaveSamplesAreNormalized", Value(false)},
                    {"normalRateWaveFinalSampleRate", Value(finalSampleRate_)},
                    {"normalRateTotalNumSamplesMaxMin", count(estimate_)},
                    {"normalRateWaveSamplesPeak", Value(peak_)}};
    temporaryMax_ = Data();
    temporaryMin_ = Data();
    return info;
}

bool MXWaveformDetailProcessor::finishProcessing() {
    auto toBytes = [this](const Data& floats) {
        Data bytes;
        bytes.reserve(PackedArray::countOfFloat(floats));
        for (std::size_t i = 0; i < PackedArray::countOfFloat(floats); ++i) {
            const float v = PackedArray::floatAtIndex(floats, i);
            bytes.push_back(static_cast<std::uint8_t>(((v / peak_) + 1.0f) * 0.5f * 255.0f));
        }
        return bytes;
    };
    samplesMax_ = toBytes(samplesMax_);
    samplesMin_ = toBytes(samplesMin_);
    normalized_ = true;
    return true;
}

Dictionary MXWaveformDetailProcessor::waveInfo() const {
    const std::uint64_t n = normalized_ ? samplesMax_.size() : PackedArray::countOfFloat(samplesMax_);
    return Dictionary{{"normalRateWaveSamplesMax", Value(samplesMax_)},
                      {"normalRateWaveSamplesMin", Value(samplesMin_)},
                      {"normalRateWaveSamplesAreNormalized", Value(normalized_)},
                      {"normalRateWaveFinalSampleRate", Value(finalSampleRate_)},
                      {"normalRateTotalNumSamplesMaxMin", count(normalized_ ? n : estimate_)},
                      {"normalRateWaveSamplesPeak", Value(normalized_ ? 1.0f : peak_)}};
}

// ---- overview

MXWaveformOverviewProcessor::MXWaveformOverviewProcessor(std::int64_t frames, float rate) {
    const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(0, frames));
    float f = 1.0f;
    if (total <= 1048576) {
        ratio_ = 1;
        if (total <= 4096) {
            f = 1.0f;
            estimate_ = total;
            sampleRate_ = rate;
        } else {
            f = std::ceil(static_cast<float>(total) / 4096.0f);
            estimate_ = static_cast<std::uint64_t>(static_cast<float>(total) / f);
            sampleRate_ = rate / f;
        }
    } else {
        f = rate == static_cast<float>(kSessionSampleRate) ? 256.0f
                                                           : 256.0f / (static_cast<float>(kSessionSampleRate) / rate);
        const auto chunk = static_cast<std::uint64_t>(std::trunc(f));
        const std::uint64_t n = (total + chunk - 1) / chunk;
        ratio_ = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, n / 4096));
        estimate_ = n / ratio_;
        sampleRate_ = rate / (f * static_cast<float>(ratio_));
    }
    downsamplingFactor_ = f;
    finalSamples_.reserve(estimate_ * 4);
    chunkSplitter_ = std::make_unique<RXBufferProcessor>(static_cast<std::int32_t>(std::trunc(f)));
    groupSplitter_ = std::make_unique<RXBufferProcessor>(static_cast<std::int32_t>(ratio_));
}

void MXWaveformOverviewProcessor::rxBufferProcessor(RXBufferProcessor& processor, const float* values) {
    const auto n = static_cast<std::size_t>(processor.size());
    if (&processor == chunkSplitter_.get()) {
        // The mean magnitude of the clipped frames: a signed mean cancels out
        // for anything but the lowest bass.
        scratch_.resize(n);
        vec::clip(values, -1.0f, 1.0f, scratch_.data(), n);
        const float level = vec::meanMagnitude(scratch_.data(), n);
        groupSplitter_->processNextChunk(&level, 1, *this);
        return;
    }
    float average = 0.0f;
    for (std::size_t i = 0; i < n; ++i) average += values[i] / static_cast<float>(ratio_);
    peak_ = std::max(peak_, average);
    PackedArray::appendFloat(temporary_, average);
    PackedArray::appendFloat(finalSamples_, average);
}

Dictionary MXWaveformOverviewProcessor::processFrames(const float* mono, std::uint32_t numFrames) {
    temporary_ = Data();
    temporary_.reserve(
        (static_cast<std::size_t>(static_cast<float>(numFrames) / (static_cast<float>(ratio_) * downsamplingFactor_)) +
         1) *
        4);
    chunkSplitter_->processNextChunk(mono, static_cast<std::int32_t>(numFrames), *this);
    Dictionary info{{"lowRateWaveSamples", Value(std::move(temporary_))},
                    {"lowRateWaveSamplesAreNormalized", Value(false)},
                    {"lowRateWaveFinalSampleRate", Value(sampleRate_)},
                    {"lowRateWavePeak", Value(peak_)},
                    {"lowRateTotalNumSamples", count(estimate_)}};
    temporary_ = Data();
    return info;
}

bool MXWaveformOverviewProcessor::finishProcessing() {
    estimate_ = PackedArray::countOfFloat(finalSamples_);
    Data bytes;
    bytes.reserve(estimate_);
    for (std::size_t i = 0; i < estimate_; ++i)
        bytes.push_back(static_cast<std::uint8_t>((PackedArray::floatAtIndex(finalSamples_, i) / peak_) * 255.0f));
    finalSamples_ = std::move(bytes);
    normalized_ = true;
    return true;
}

Dictionary MXWaveformOverviewProcessor::waveInfo() const {
    return Dictionary{{"lowRateWaveSamples", Value(finalSamples_)},
                      {"lowRateWaveSamplesAreNormalized", Value(normalized_)},
                      {"lowRateWaveFinalSampleRate", Value(sampleRate_)},
                      {"lowRateWavePeak", Value(normalized_ ? 1.0f : peak_)},
                      {"lowRateTotalNumSamples", count(estimate_)}};
}

}  // namespace mixlo
