// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXKeyDetector.h"

#include <algorithm>

#include "Classes/Analysis/AnalysisLayers.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXKeyDetector, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("keyInfo"); });
    // Version 1 keys were often a fifth off: stored ones are judged again.
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{2}); });
}

namespace {
constexpr double kPhaseSeconds = 30.0;
constexpr int kMaxPhases = 20;
constexpr std::uint32_t kMinFramesFed = 128;
}  // namespace

int MXKeyDetector::transformedKeyIndexForIndex(int index) {
    if (index < 0) return kNoKey;
    if (index <= 11) return 2 * ((index + 9) % 12);
    return 2 * (index - 12) + 1;
}

bool MXKeyDetector::initWithAudioFormat(const StreamFormat& format, std::uint32_t, std::int64_t totalFrameCount,
                                        const Value&) {
    format_ = format;
    if (!resetKeyInstance()) {
        log("error creating tonart instance");
        return false;
    }
    totalNumFrames_ = totalFrameCount;
    const double phaseFrames = format.sampleRate * kPhaseSeconds;
    const auto phases = static_cast<std::int64_t>(static_cast<double>(totalFrameCount) / phaseFrames);
    processNumPhases_ = static_cast<int>(std::clamp<std::int64_t>(phases, 1, kMaxPhases));
    numFramesPerPhase_ = static_cast<std::int64_t>(phaseFrames);
    shouldSkipPhases_ = processNumPhases_ > 2;
    return true;
}

bool MXKeyDetector::resetKeyInstance() {
    detector_ = AnalysisLayers::current().makeKeyDetector(format_.sampleRate, format_.channels);
    return detector_ != nullptr;
}

bool MXKeyDetector::isJudgedPhase() const {
    return currentProcessPhase_ < processNumPhases_ && (currentProcessPhase_ % 2 == 0 || !shouldSkipPhases_);
}

Value MXKeyDetector::processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) {
    const bool judged = isJudgedPhase();
    if (judged && detector_ && numFrames >= kMinFramesFed && buffer.numberBuffers > 0) {
        const float* planes[2] = {buffer.channel(0),
                                  buffer.channel(std::min<std::uint32_t>(1, buffer.numberBuffers - 1))};
        detector_->process(planes, numFrames);
    }
    currentFrame_ += numFrames;
    // Phase boundaries lie every 30 s on the track; the block that reaches
    // one still belongs to the phase it ends.
    const double boundary = format_.sampleRate * kPhaseSeconds * static_cast<double>(currentProcessPhase_ + 1);
    if (static_cast<double>(currentFrame_) >= boundary) {
        if (judged) {
            finishPhase();
            resetKeyInstance();
        }
        ++currentProcessPhase_;
    }
    return Value();
}

int MXKeyDetector::finishPhase() {
    if (!detector_) return kNoKey;
    auto result = detector_->finish();
    if (!result) {
        log("key finish process error: %i", -1);
        return kNoKey;
    }
    for (std::size_t k = 0; k < probabilitySums_.size(); ++k) probabilitySums_[k] += result->probabilities[k];
    return transformedKeyIndexForIndex(result->key);
}

bool MXKeyDetector::finishProcessing() {
    if (currentProcessPhase_ < processNumPhases_) {
        if (isJudgedPhase()) finishPhase();
        ++currentProcessPhase_;
    }
    int best = kNoKey;
    float bestSum = 0.0f;
    for (int k = 0; k < KeyDetector::kKeyCount; ++k) {
        if (probabilitySums_[static_cast<std::size_t>(k)] > bestSum) {
            bestSum = probabilitySums_[static_cast<std::size_t>(k)];
            best = k;
        }
    }
    keyIndex_ = transformedKeyIndexForIndex(best);
    detector_.reset();
    return true;
}

Dictionary MXKeyDetector::analyzeInfo() const { return Dictionary{{"keyIndex", Value(std::int32_t{keyIndex_})}}; }

}  // namespace mixlo
