// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsp/effectkit/Lfo.h"

namespace mixlo {

// A flanger in the blend / feed-forward / feedback form: the signal plus
// feedback x the delayed signal enters a delay line whose length an LFO
// sweeps around its centre by +/- depth x centre; the output is
// blend x that sum + feedForward x the delayed signal, times the output gain.
// The right channel's LFO runs `phase` cycles ahead. The delay is read with
// linear interpolation. `mix` blends the result with the input (1: the
// flanger alone). The line holds the largest delay given at construction
// (the centre may reach half of it). Render-safe once constructed.
class Flanger {
public:
    struct Settings {
        double gainDb = -2.5;
        double blend = 0.6;
        double feedForward = 0.7;
        double feedback = 0.85;
        double delayMs = 2.5;
        double depth = 0.6;
        double rateHz = 0.2;
        Lfo::Shape shape = Lfo::Shape::Triangle;
        double phase = 0.0;
        double mix = 1.0;
    };

    explicit Flanger(double sampleRate, double maxDelaySeconds = 0.1);
    void setSettings(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    void reset();
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames);

private:
    double sampleRate_;
    double maxCentreMs_;
    Settings settings_;
    std::vector<float> line_[2];
    std::size_t write_ = 0;
    double lfoPhase_ = 0.0;
};

}  // namespace mixlo
