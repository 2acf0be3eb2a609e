// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Analysis/RXBufferProcessor.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The detail waveform: the maximum and minimum of every short stretch of the
// mono mix (80 frames at 22050 Hz), coarser for very long tracks so that it
// stays near 524288 values. Finished, the values are bytes: -peak 0, 0 127,
// +peak 255.
class MXWaveformDetailProcessor : public RXBufferProcessorDelegate {
public:
    static constexpr std::uint64_t kMaxValues = 524288;

    MXWaveformDetailProcessor(std::int64_t totalFrameCountEstimate, float sampleRate);
    Dictionary processFrames(const float* mono, std::uint32_t numFrames);
    bool finishProcessing();
    Dictionary waveInfo() const;
    void rxBufferProcessor(RXBufferProcessor& processor, const float* chunk) override;

    std::uint64_t estimateOfTotalNumberOfWaveSamples() const { return estimate_; }
    float finalSampleRate() const { return finalSampleRate_; }

private:
    std::unique_ptr<RXBufferProcessor> splitter_;
    Data samplesMax_, samplesMin_;
    Data temporaryMax_, temporaryMin_;
    std::uint64_t estimate_ = 0;
    float finalSampleRate_ = 0.0f;
    float peak_ = 0.01f;
    bool normalized_ = false;
    float framesPerValue_ = 0.0f;
};

// The overview waveform: at most 8191 values for the whole track, each the
// mean magnitude of its stretch of the mono mix. Finished, the values are
// bytes 0 ... 255 of the peak.
class MXWaveformOverviewProcessor : public RXBufferProcessorDelegate {
public:
    MXWaveformOverviewProcessor(std::int64_t totalFrameCountEstimate, float sampleRate);
    Dictionary processFrames(const float* mono, std::uint32_t numFrames);
    bool finishProcessing();
    Dictionary waveInfo() const;
    void rxBufferProcessor(RXBufferProcessor& processor, const float* chunk) override;

    std::uint64_t estimatedTotalNumSamples() const { return estimate_; }
    std::uint32_t detailToOverviewRatio() const { return ratio_; }
    float downsamplingFactor() const { return downsamplingFactor_; }

private:
    std::unique_ptr<RXBufferProcessor> chunkSplitter_;
    std::unique_ptr<RXBufferProcessor> groupSplitter_;
    Data temporary_;
    Data finalSamples_;
    std::vector<float> scratch_;
    std::uint64_t estimate_ = 0;
    std::uint32_t ratio_ = 1;
    float peak_ = 0.001f;
    bool normalized_ = false;
    float sampleRate_ = 0.0f;
    float downsamplingFactor_ = 1.0f;
};

}  // namespace mixlo
