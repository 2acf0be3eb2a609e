// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Effects/QORateKnobFX.h"
#include "platform/dsp/effectkit/Flanger.h"

namespace mixlo {

// A chorus on the effect kit's flanger block (sine LFO, a 0.3 s line) with
// nine numbered parameters, each refusing a value outside its range:
//   0 sweep depth, s (0 ... 0.1)          1 LFO rate, Hz (0.05 ... 5; the knob)
//   2 centre delay, s (0 ... 0.15)        3 feedback (0 ... 0.9999)
//   4 feed-forward (0 ... 1)              5 blend (0 ... 1)
//   6 right channel's LFO lead, cycles (0 ... 0.9999)
//   7 output gain (0 ... 1)               8 wet/dry (0 ... 1)
// It starts on its chorus preset: depth 3 ms around 20 ms, rate 0.5 Hz,
// feedback 0.15, feed-forward and blend 0.7, the right channel a quarter
// cycle ahead, gain 0.75, fully wet.
//
// The knob sets the rate (see `QORateKnobFX`).
class QOChorusFlanger : public QORateKnobFX<9> {
    MIXLO_OBJECT(QOChorusFlanger)
public:
    enum Parameter : std::uint32_t {
        kDepth,
        kRate,
        kCentreDelay,
        kFeedback,
        kFeedForward,
        kBlend,
        kRightLead,
        kGain,
        kWetDry,
        kParameterCount
    };
    static_assert(kParameterCount == 9);

    QOChorusFlanger();
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;

private:
    void configureKit() override;
    void processKit(float* const* channels, std::uint32_t channelCount, std::uint32_t numFrames) override;

    std::optional<Flanger> flanger_;
};

}  // namespace mixlo
