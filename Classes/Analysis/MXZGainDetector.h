// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "Classes/Analysis/QOProcessing.h"
#include "platform/dsp/analysis/LoudnessMeter.h"

namespace mixlo {

// Programme loudness and loudness range ("newGainInfo"), measured over the
// first six minutes at most; on tracks over 50 s only on alternate 10-second
// phases. A measurement that cannot be used (too short a track, silence, a
// loudness below the absolute gate) is stored with "errorOccured".
class MXZGainDetector : public QOProcessing {
    MIXLO_OBJECT(MXZGainDetector)
public:
    // Below this no programme can be measured (the absolute gate of
    // EBU R 128): such a reading is treated as unusable.
    static constexpr float kLowestUsableLoudness = -70.0f;

    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice, std::int64_t totalFrameCount,
                             const Value& userData) override;
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) override;
    bool finishProcessing() override;
    Dictionary analyzeInfo() const override;

    bool errorOccured() const { return errorOccured_; }
    bool isOptimized() const { return isOptimized_; }

private:
    std::unique_ptr<LoudnessMeter> meter_;
    float programmeLoudnessLUFS_ = 0.0f;
    float loudnessRangeLU_ = 0.0f;
    bool errorOccured_ = false;
    std::int64_t currentFrame_ = 0;
    std::int64_t maxNumFramesAllowed_ = 0;
    std::int64_t currentFramePerPhase_ = 0;
    bool isPhaseActive_ = true;
    double sampleRate_ = 0.0;
    bool isOptimized_ = false;
    int currentPhaseCount_ = 0;
};

}  // namespace mixlo
