// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQBufferPlayPitchedFaded.h"
#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Records the input when switched on and loops it at a synced or free
// length; each repetition is transposed by the next step of an eight-step
// semitone pattern (jumping or gliding), can be gated short, and whole
// repetitions can be muted in fixed rhythms. A rising "Trigger" records a
// fresh loop from the next boundary.
class TQPitchLooperWhirlon : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 2;

    TQPitchLooperWhirlon(int engineId, TQSystemInfo* context);
    ~TQPitchLooperWhirlon() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void initState() override;
    int start() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    std::uint32_t loopLength() const { return loopLength_; }
    std::uint32_t targetLength() const { return targetLength_; }
    int step() const { return step_; }
    float repetitionGain() const { return gain_; }
    std::uint32_t recordCapacity() const { return recordLeft_.capacity(); }

private:
    double stepRate(int step) const;
    void render(float* left, float* right, int frames);
    void loopBoundary(const float* left, const float* right, int from, int frames);

    TQSampleBuffer recordLeft_, recordRight_;
    TQBufferPlayPitchedFaded player_;
    std::uint32_t capacity_ = 0;
    std::uint32_t loopLength_ = 400, targetLength_ = 400;
    std::uint32_t write_ = 0;
    bool recording_ = false;
    std::uint32_t played_ = 0;
    int pattern_ = 0, step_ = 0;
    float gain_ = 1.0f;
    std::uint32_t counter_ = 0;
    std::uint32_t sizeMode_ = 0, pitchMode_ = 0, decayMode_ = 0;
    float lastTrigger_ = 0;
    bool requested_ = false;
};

}  // namespace mixlo
