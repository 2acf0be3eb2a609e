// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mixlo {

// A stereo reverb tank of the comb-and-all-pass kind: both channels' sum,
// scaled down, feeds per channel eight damped feedback combs in parallel
// (25.3 ... 36.7 ms) and then four all-passes in series (12.6 ... 5.1 ms,
// feedback 0.5); the right channel's delays are 0.52 ms longer, which
// decorrelates the two. The output is dry x the input + wet x the tank, the
// two tank outputs spread by `width` (1: each side its own, 0: both the same).
// Lines are sized at construction; processing is render-safe.
class Reverb {
public:
    struct Settings {
        double roomSize = 0.84;  // comb feedback
        double damping = 0.2;    // comb low-pass: 0 bright ... 1 dark
        double width = 1.0;
        double wet = 1.0;
        double dry = 1.0;
    };

    explicit Reverb(double sampleRate);
    void setSettings(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    void reset();
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames);

private:
    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;
    struct Line {
        std::vector<float> buffer;
        std::size_t at = 0;
    };
    struct Channel {
        Line combs[kCombs];
        float combStore[kCombs] = {};
        Line allPasses[kAllPasses];
    };
    float tank(Channel& channel, float input, float feedback, float damp);

    Settings settings_;
    Channel channels_[2];
};

}  // namespace mixlo
