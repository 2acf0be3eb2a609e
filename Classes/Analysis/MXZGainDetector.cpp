// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXZGainDetector.h"

#include <algorithm>

#include "Classes/Analysis/AnalysisLayers.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXZGainDetector, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("newGainInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{1}); });
}

bool MXZGainDetector::initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice,
                                          std::int64_t totalFrameCount, const Value&) {
    sampleRate_ = format.sampleRate;
    if (static_cast<double>(totalFrameCount) <= format.sampleRate / 10.0) {
        log("gain not enough frames");
        errorOccured_ = true;
    } else {
        meter_ = AnalysisLayers::current().makeLoudnessMeter(format.sampleRate, format.channels,
                                                             std::max<std::uint32_t>(1, maxFramesPerSlice));
        if (!meter_) errorOccured_ = true;
    }
    maxNumFramesAllowed_ = static_cast<std::int64_t>(format.sampleRate * 60.0 * 6.0);
    isPhaseActive_ = true;
    isOptimized_ = static_cast<double>(totalFrameCount) > format.sampleRate * 10.0 * 5.0;
    return true;
}

Value MXZGainDetector::processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) {
    if (currentFrame_ > maxNumFramesAllowed_) return Value();
    if (meter_ && isPhaseActive_ && buffer.numberBuffers >= meter_->channelCount()) {
        const float* planes[2] = {buffer.channel(0),
                                  buffer.channel(std::min<std::uint32_t>(1, buffer.numberBuffers - 1))};
        meter_->process(planes, numFrames);
    }
    currentFrame_ += numFrames;
    if (isOptimized_) {
        currentFramePerPhase_ += numFrames;
        if (static_cast<double>(currentFramePerPhase_) > sampleRate_ * 10.0) {
            ++currentPhaseCount_;
            isPhaseActive_ = currentPhaseCount_ % 2 == 0;
            currentFramePerPhase_ = 0;
        }
    }
    return Value();
}

bool MXZGainDetector::finishProcessing() {
    if (meter_) {
        programmeLoudnessLUFS_ = meter_->integratedLoudness();
        loudnessRangeLU_ = meter_->loudnessRange();
        if (programmeLoudnessLUFS_ == LoudnessMeter::kSilenceLoudness || programmeLoudnessLUFS_ == -120.0f ||
            programmeLoudnessLUFS_ < kLowestUsableLoudness) {
            errorOccured_ = true;
            log("Gain invalid LUFS");
        }
        meter_.reset();
    }
    return false;
}

Dictionary MXZGainDetector::analyzeInfo() const {
    Dictionary info{{"AutoTitleGain", Value(programmeLoudnessLUFS_)},
                    {"AutoTitleGainLoudnessRange", Value(loudnessRangeLU_)}};
    if (isOptimized_) info.set("isiOSOptimized", Value(true));
    if (errorOccured_) info.set("errorOccured", Value(true));
    return info;
}

}  // namespace mixlo
