// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Effects/BCAbstractFX.h"
#include "platform/dsp/effectkit/Flanger.h"
#include "platform/dsp/effectkit/Phaser.h"

namespace mixlo {

// The flanger: gain -2.5 dB, blend 60 %, feed-forward 70 %, triangle LFO, no
// channel offset; the knob k sets the rate 8k + 0.1 Hz, the centre delay
// k + 1.3 ms and the feedback 85 + 5k %. Depth 60 %.
class BCFlanger : public BCAbstractFX {
    MIXLO_OBJECT(BCFlanger)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    const Flanger::Settings& settings() const { return flanger_->settings(); }

protected:
    void applyParameters(float knob, float bpm) override;
    void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) override;
    void resetEffect() override { flanger_->reset(); }

private:
    std::optional<Flanger> flanger_;
};

// The phaser: on a machine with two or more cores 23 stages, triangle LFO,
// wet -40 %, feedback -85 %; on a single core 3 stages, sine LFO, wet -80 %,
// feedback -92 % (the core count is read once, at set-up). Dry 100 %, gain
// 0 dB. The knob k sets the rate 8k + 0.1 Hz, and the depth 72 % below 0.4,
// else 30 %.
class BCPhaser : public BCAbstractFX {
    MIXLO_OBJECT(BCPhaser)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    const Phaser::Settings& settings() const { return phaser_->settings(); }

protected:
    void applyParameters(float knob, float bpm) override;
    void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) override;
    void resetEffect() override { phaser_->reset(); }

private:
    std::optional<Phaser> phaser_;
};

}  // namespace mixlo
