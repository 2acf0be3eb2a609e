// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQRamp.h"

namespace mixlo {

// Chops the signal into a rhythm of notes: in every segment of a note value
// (or a free length) an envelope plays once and the rest is silent. The
// envelope morphs from a decaying ramp over a half sine and a gate to a
// rising ramp; rhythm modes swing and shuffle alternate segments, and the pan
// control attenuates one side, alternating per segment.
class TQStutter : public TQEffect {
public:
    static constexpr int kEngineId = 9;

    TQStutter(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateGlides() override;
    std::string getParameterText(int index, float value) const override;

    // The base segment length in frames for a Size value.
    float baseLength(float value) const;
    float segmentLength() const { return segmentLength_; }
    std::uint32_t envelopeLength() const { return envelopeLength_; }
    // The envelope at x in 0..1 for shape s.
    static float envelope(float x, float s);

private:
    float rhythmLength(float base, int counter) const;
    void newSegment();
    void processPpq(float* left, float* right, int frames);

    TQRamp<double> shape_, pan_;
    float decay_ = 1.0f;
    float segmentPosition_ = 0, segmentLength_ = 0, base_ = 0;
    std::uint32_t envelopeIndex_ = 0, envelopeLength_ = 128;
    float inverseEnvelope_ = 1.0f / 128;
    int counter_ = 0;
    bool side_ = false;
    double clock_ = 0;
    std::uint64_t clockCount_ = 0;
    double smoothed_[2] = {1, 1};
    std::uint32_t sizeMode_ = 0, rhythmMode_ = 0;
};

}  // namespace mixlo
