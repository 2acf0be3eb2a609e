// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Effects/QORateKnobFX.h"
#include "platform/dsp/effectkit/Phaser.h"

namespace mixlo {

// A phaser on the effect kit's phaser block (sine LFO) with eight numbered
// parameters, each refusing a value outside its range (set-up value after ';'):
//   0 sweep depth (0 ... 1; 0.170833)     1 LFO rate, Hz (0 ... 3; 2, the knob)
//   2 feedback (0 ... 0.9999; 0.779089)   3 wet level (0 ... 1; 0.7875)
//   4 stages: 2 + 22 x value, rounded (0 ... 1; 0.454167, 12 stages)
//   5 right channel's LFO lead, cycles (0 ... 0.999; 0)
//   6 dry level (0 ... 1; 0.5)            7 wet/dry (0 ... 1; 1)
// The knob sets the rate (see `QORateKnobFX`).
class QOPhaser : public QORateKnobFX<8> {
    MIXLO_OBJECT(QOPhaser)
public:
    enum Parameter : std::uint32_t {
        kDepth,
        kRate,
        kFeedback,
        kWet,
        kStages,
        kRightLead,
        kDry,
        kWetDry,
        kParameterCount
    };
    static_assert(kParameterCount == 8);

    QOPhaser();
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    // --- Render thread (or while the unit does not render) ---
    const Phaser::Settings& settings() const { return phaser_->settings(); }

private:
    void configureKit() override;
    void processKit(float* const* channels, std::uint32_t channelCount, std::uint32_t numFrames) override;

    std::optional<Phaser> phaser_;
};

}  // namespace mixlo
