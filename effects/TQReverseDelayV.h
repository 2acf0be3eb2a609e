// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// A stereo delay that plays each stretch backwards: each channel cuts its
// line into segments of its delay time and plays each in reverse with fades
// at both ends, feeding the reversed signal back (inverted) into the line.
class TQReverseDelayV : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 21;

    TQReverseDelayV(int engineId, TQSystemInfo* context);
    ~TQReverseDelayV() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    std::uint32_t delayTime(int channel) const { return channels_[channel].delay; }
    std::int32_t fadeLength(int channel) const { return channels_[channel].fade; }
    // The fade of a segment of `length` frames at a Fade value, kept between
    // 1 and half the segment.
    static std::int32_t fadeFor(std::int32_t length, float fade);
    std::uint32_t lineCapacity() const { return lines_[0].capacity(); }

private:
    struct Channel {
        std::uint32_t delay = 0;
        std::int32_t segment = 0, countdown = 0, fade = 64;
        double read = 0;
        std::uint32_t mode = 0;
    };
    float step(int c, float input);

    TQSampleBuffer lines_[2];
    std::uint32_t length_ = 0, write_ = 0;
    bool firstPass_ = true;
    Channel channels_[2];
    TQRamp<double> feedback_;
};

}  // namespace mixlo
