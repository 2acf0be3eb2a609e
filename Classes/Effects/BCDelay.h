// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Effects/BCAbstractFX.h"
#include "platform/dsp/effectkit/Echo.h"

namespace mixlo {

// The echo: a beat division of the deck's tempo chosen by the knob (capped at
// 1 s), input gain -2 dB, feedback 60 %, mix 100 %. A tempo change moves the
// echoes without touching the knob.
class BCDelay : public BCAbstractFX {
    MIXLO_OBJECT(BCDelay)
public:
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    // The delay a knob and tempo give, in milliseconds.
    static double delayMilliseconds(float knob, float bpm);

protected:
    void applyParameters(float knob, float bpm) override;
    void processEffect(float* const* channels, std::uint32_t channelCount, std::uint32_t frames) override;
    void resetEffect() override { echo_->reset(); }

private:
    std::optional<Echo> echo_;
};

}  // namespace mixlo
