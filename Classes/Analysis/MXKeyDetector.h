// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>

#include "Classes/Analysis/QOProcessing.h"
#include "platform/dsp/analysis/KeyDetector.h"

namespace mixlo {

// The musical key ("keyInfo"): the track is cut into 30-second phases on its
// own time line; up to 20 phases count, and beyond two only the even ones are
// judged. Each judged phase gets a fresh detector, whose per-key
// probabilities are summed; the key with the largest sum wins.
class MXKeyDetector : public QOProcessing {
    MIXLO_OBJECT(MXKeyDetector)
public:
    static constexpr int kNoKey = -1;

    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice, std::int64_t totalFrameCount,
                             const Value& userData) override;
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) override;
    bool finishProcessing() override;
    Dictionary analyzeInfo() const override;

    int keyIndex() const { return keyIndex_; }
    int processNumPhases() const { return processNumPhases_; }
    bool shouldSkipPhases() const { return shouldSkipPhases_; }

    // The detector's key numbers (majors from A, then minors from A) as key
    // indices (2k the major key on pitch class k, 2k + 1 its relative minor).
    static int transformedKeyIndexForIndex(int index);

private:
    bool isJudgedPhase() const;
    int finishPhase();
    bool resetKeyInstance();

    std::unique_ptr<KeyDetector> detector_;
    StreamFormat format_;
    int keyIndex_ = 0;
    std::array<float, KeyDetector::kKeyCount> probabilitySums_{};
    std::int64_t totalNumFrames_ = 0;
    std::int64_t currentFrame_ = 0;
    int currentProcessPhase_ = 0;
    int processNumPhases_ = 1;
    std::int64_t numFramesPerPhase_ = 0;
    bool shouldSkipPhases_ = false;
};

}  // namespace mixlo
