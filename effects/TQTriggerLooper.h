// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Records the input when switched on and repeats a tempo-synced loop of it,
// with swing (long and short repeats alternating), forward, backward or
// ping-pong playback, a 44-frame crossfade at every repeat, and a trigger
// that re-records from the next repeat boundary.
class TQTriggerLooper : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 1;

    TQTriggerLooper(int engineId, TQSystemInfo* context);
    ~TQTriggerLooper() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void initState() override;
    int start() override;
    void stop() override { active_ = false; }
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    double loopLength() const { return loopLength_; }
    double requestedLength() const { return requested_; }
    bool recording() const { return recording_; }
    std::uint32_t recordPosition() const { return recordPosition_; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t reservedFrames() const { return loopLeft_.capacity(); }

private:
    double lengthFor(float value) const;
    void record(const float* left, const float* right, int from, int frames);
    void endRepeat(float inLeft, float inRight, const float* left, const float* right, int frame, int frames);

    TQSampleBuffer loopLeft_, loopRight_;
    std::uint32_t capacity_ = 0;
    std::uint32_t recordPosition_ = 0;
    bool recording_ = false, active_ = false;
    double requested_ = 400, loopLength_ = 400;
    double cyclePosition_ = 0, cycleEnd_ = 0;
    std::int64_t playPosition_ = 0;
    int direction_ = 1;
    float fadeGain_ = 1;
    bool fadingOut_ = false, fadingIn_ = false;
    float swing_ = 0;
    bool shortNow_ = false;  // the swing toggle: set while the repeat playing is the short one
    bool retrigger_ = false;
    float lastTrigger_ = 0;
    std::uint32_t repeatCount_ = 0, frameCounter_ = 0;
    std::uint64_t framesSinceStart_ = 0;
    double gridAccumulator_ = 0;
    std::uint64_t gridCount_ = 0;
    TQRamp<double> amp_;
    std::uint32_t sizeMode_ = 0, directionMode_ = 0;
};

}  // namespace mixlo
