// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/EngineTables.h"
#include "effects/TQBeatStretcherDialtro.h"
#include "effects/TQEffect.h"
#include "effects/TQPanLooper.h"
#include "effects/TQReverb3.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Watches the left input for transients (or, in "Active", holds whenever its
// first parameter is on) and for a hold time lays an effect over the signal:
// a time-stretched freeze, a reverb whose input is cut after a while, or a
// short pan loop, faded in at the start of the hold and out at its end.
class TQTransientLooper : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 3;

    TQTransientLooper(int engineId, TQSystemInfo* context);
    ~TQTransientLooper() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void initState() override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    bool holding() const { return holding_; }
    bool releasing() const { return releasing_; }
    double holdLength() const { return holdLength_; }
    double crossfade() const { return crossfade_; }
    const TQReverb3& reverb() const { return reverb_; }
    // The hold length in frames for a HoldTime value in the current mode.
    double holdFrames(float value) const;

private:
    int processPart(float* left, float* right, int frames);
    bool triggered(const float* left, int frames);
    void beginHold();
    void runHeld(float* left, float* right, int frames);

    DivisionList syncList_, tripletList_;
    double envelope_ = 0, coefficient_ = 0;
    TQSampleBuffer wetLeft_, wetRight_;
    bool holding_ = false, releasing_ = false;
    double holdPosition_ = 0, holdLength_ = 0;
    std::int64_t releasePoint_ = 0;
    double crossfade_ = 0;
    std::uint32_t triggerMode_ = 0, holdMode_ = 0, effectMode_ = 0;
    TQReverb3 reverb_;
    TQBeatStretcherDialtro stretcher_;
    TQPanLooper looper_;
};

}  // namespace mixlo
