// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/dsp/effectkit/Lfo.h"

namespace mixlo {

// A phaser: a chain of first-order all-passes whose break frequency an LFO
// sweeps over 100 Hz ... 4 kHz (geometrically, the sweep's width scaled by
// depth), with feedback around the chain (negative inverts it); the output
// is dry x the input + wet x the chain's output (negative inverts), times the
// output gain. The right channel's LFO runs `phase` cycles ahead. `mix`
// blends the result with the input (1: the phaser alone). Render-safe.
class Phaser {
public:
    static constexpr int kMaxStages = 32;
    static constexpr double kLowestBreak = 100.0;
    static constexpr double kHighestBreak = 4000.0;

    struct Settings {
        double gainDb = 0.0;
        double dry = 1.0;
        double wet = -0.4;
        double feedback = -0.85;
        int stages = 23;
        double depth = 0.6;
        double rateHz = 0.2;
        Lfo::Shape shape = Lfo::Shape::Triangle;
        double phase = 0.0;
        double mix = 1.0;
    };

    explicit Phaser(double sampleRate) : sampleRate_(sampleRate) {}
    void setSettings(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    void reset();
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames);

private:
    double sampleRate_;
    Settings settings_;
    double state_[2][kMaxStages] = {};
    double last_[2] = {};
    double lfoPhase_ = 0.0;
};

}  // namespace mixlo
