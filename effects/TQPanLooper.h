// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Records up to a bar when switched on, lets the input pass for one loop,
// then repeats the start of the recording: each repetition can change length
// in a rhythm, be muted in a pattern, play at a pitch, and is panned to
// alternating sides.
class TQPanLooper : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 12;

    TQPanLooper(int engineId, TQSystemInfo* context);
    ~TQPanLooper() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    // When not 0, the loop length in place of the size rule (an owning effect sets it).
    std::uint32_t loopLengthOverride = 0;

    std::uint32_t loopLength() const { return loopLength_; }
    bool firstPass() const { return firstPass_; }
    float repeatGate() const { return repeatGate_; }
    float rate() const { return rate_; }
    std::uint32_t recordCapacity() const { return recordLeft_.capacity(); }

private:
    std::uint32_t sizeRule() const;
    std::uint32_t syncXLength() const;
    static std::uint32_t ticksOf(float value);
    void applyPattern();
    float toneRate() const;
    float continuousRate() const;
    bool tick();
    void restart();

    TQSampleBuffer recordLeft_, recordRight_;
    std::uint32_t length_ = 0, recordPosition_ = 0;
    bool recording_ = false, firstPass_ = false;
    std::uint32_t loopLength_ = 0, loopPosition_ = 0;
    double readPosition_ = 0;
    float rate_ = 1.0f, repeatGate_ = 1.0f;
    bool panSide_ = false;
    int patternCounter_ = 0, thirdCounter_ = 0;
    double tickLength_ = 0, tickPhase_ = 0;
    std::uint32_t tickCount_ = 0, syncXTicks_ = 1, pendingSyncXTicks_ = 1;
    TQRamp<double> amp_, pan_;
    std::uint32_t sizeMode_ = 1, repeatPattern_ = 0;
    bool toneMode_ = false;
};

}  // namespace mixlo
