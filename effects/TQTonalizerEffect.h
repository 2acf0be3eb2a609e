// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Two tuned feedback delays, one per channel, each one period of a note long,
// so the input rings at that pitch. Notes run continuously, in fixed steps or
// snapped to a scale, optionally over a root; a hold freezes the ringing,
// optionally with a tempo-synced tremolo.
class TQTonalizerEffect : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 7;

    TQTonalizerEffect(int engineId, TQSystemInfo* context);
    ~TQTonalizerEffect() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    // The table note of a channel (60 is C0, about 32.7 Hz), and its delay in frames.
    double tableNote(int channel) const;
    double noteDelay(int channel) const;
    double currentDelay(int channel) const { return delays_[channel].current; }
    float holdGain() const { return hold_; }
    std::uint32_t tremoloPeriod() const;

private:
    int root() const;
    double noteOf(float value, std::uint32_t mode) const;

    TQSampleBuffer lines_[2];
    std::uint32_t length_ = 0, write_ = 0;
    TQRamp<double> delays_[2];
    TQRamp<double> feedback_;
    double envelope_[2] = {0, 0};
    double limiterCoefficient_ = 0;
    float hold_ = 0, holdStep_ = 0;
    double tremoloPhase_ = 0;
    std::uint32_t noteMode_[2] = {0, 0};
    std::uint32_t feedbackMode_ = 0, holdMode_ = 0;
};

}  // namespace mixlo
