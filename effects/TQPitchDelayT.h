// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQDirectFilter.h"
#include "effects/TQEffect.h"
#include "effects/TQGrainWindow.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Stereo feedback delay with synced or free times per channel, repeats
// transposed by a two-head pitch shifter, an optional filter on the input,
// and rhythmic send gates that chop what enters the line.
class TQPitchDelayT : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 11;
    static constexpr int kHeadCycle = 2048;

    TQPitchDelayT(int engineId, TQSystemInfo* context);
    ~TQPitchDelayT() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    // A channel's delay in frames for its value and mode (without the heads' offset).
    std::uint32_t delayFrames(int channel, float value) const;
    float delayField(int channel) const { return delayField_[channel]; }
    std::uint32_t lineLength() const { return length_; }
    std::uint32_t lineCapacity() const { return lines_[0].capacity(); }
    int filterType() const { return filterType_; }

private:
    float fieldFor(int channel) const;
    void filterSetting(float& frequency, float& resonance) const;

    TQGrainWindow window_{32};
    TQSampleBuffer lines_[2];
    std::uint32_t length_ = 0, write_ = 0;
    std::int32_t gateCounter_ = 0;
    TQRamp<double> tapGain_[2], feedbackGain_, pitchLevel_;
    float delayField_[2] = {0, 0};
    float gateEnvelope_ = 1.0f;
    double envelope_[2] = {0, 0};
    double limiterCoefficient_ = 0;
    TQDirectFilter filter_;
    double headPhase_[2] = {1024.0, 0.0};
    std::uint32_t delayMode_[2] = {0, 0};
    std::uint32_t pitchMode_ = 0, feedbackMode_ = 0;
    int filterType_ = 0;
};

}  // namespace mixlo
