// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/PatternStepTables.h"
#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Records one loop (a bar or two) when switched on and meanwhile plays
// slices of it in the order of one of fifty step patterns: each step names a
// slice, its rate and gain. A pattern mode re-arranges or re-pitches steps,
// two fill controls split steps into rapid repeats, and a decay shapes each
// slice. The slot's default effect.
class TQSliceArranger : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 17;

    TQSliceArranger(int engineId, TQSystemInfo* context);
    ~TQSliceArranger() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    std::uint32_t loopLength() const { return loopLength_; }
    std::uint32_t stepIndex() const { return stepIndex_; }
    std::uint32_t patternIndex() const { return patternIndex_; }
    bool recording() const { return recording_; }
    std::uint32_t recordCapacity() const { return recordLeft_.capacity(); }
    std::uint32_t recordLength() const { return recordLeft_.usedLength(); }

private:
    const SliceStep& step() const { return slicePattern(static_cast<int>(patternIndex_))[stepIndex_]; }
    bool lastStep() const { return step().lastStep != 0 || stepIndex_ + 1 >= kPatternSteps; }
    std::uint32_t patternFromValue() const;
    static int fillCount(float value);
    std::uint32_t loopFromMode() const;
    void fillSplit();
    void newStep();
    void fillRepeat();
    void applyPatternMode();
    void record(float left, float right);

    TQSampleBuffer recordLeft_, recordRight_;
    std::uint32_t barLength_ = 0, loopLength_ = 0;
    std::uint32_t stepIndex_ = 0, patternIndex_ = 0;
    std::int32_t stepRemaining_ = 0, fillRepeats_ = 0, fillStep_ = -1, fillSliceLength_ = 0;
    float fadeIn_ = 1, fadeInStep_ = 0;
    std::uint32_t recordPosition_ = 0;
    double readPosition_ = 0, rate_ = 1;
    float stepGain_ = 1;
    std::uint32_t loopPosition_ = 0;
    float decayPhase_ = 0, decayStep_ = 0;
    std::uint32_t patternMode_ = 0, fill1Mode_ = 0, fill2Mode_ = 0, loopMode_ = 0;
    bool recording_ = false, loopModeChanged_ = false, recapture_ = false;
};

}  // namespace mixlo
