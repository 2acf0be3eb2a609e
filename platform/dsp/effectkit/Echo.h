// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mixlo {

// A feedback echo over up to two channels. The echo signal is
// inputGain x the delayed input + feedback x the delayed echo signal, and the
// output is the input plus mix x level x the echo signal, so the dry signal
// always passes. The delay may be fractional (linear interpolation) and
// changes at once. The line is sized for the largest delay at construction;
// processing is render-safe.
//
// Stereo options, all off by default: the right channel's delay can be
// longer by an offset; the feedback can cross between the channels (0 each
// channel feeds itself, 1 each feeds the other: ping-pong); a one-pole
// low-pass can damp the feedback path (0 none ... towards 1 dark); each
// channel's echo has its own output level.
class Echo {
public:
    Echo(double maxDelaySeconds, double sampleRate);

    void setDelaySeconds(double seconds);  // clamped to 1 frame ... the largest delay
    void setInputGain(double gain) { inputGain_ = static_cast<float>(gain); }
    void setFeedback(double feedback) { feedback_ = static_cast<float>(feedback); }
    void setMix(double mix) { mix_ = static_cast<float>(mix); }
    void setRightOffsetSeconds(double seconds);
    void setCrossFeedback(double cross) { cross_ = static_cast<float>(cross); }
    void setDamping(double damping) { damping_ = static_cast<float>(damping); }
    void setLevels(double left, double right) {
        level_[0] = static_cast<float>(left);
        level_[1] = static_cast<float>(right);
    }
    double delayFrames() const { return delayFrames_; }

    void reset();
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames);

private:
    double sampleRate_;
    std::size_t size_;
    std::vector<float> line_[2];
    std::size_t write_ = 0;
    double delayFrames_ = 1.0;
    double rightOffsetFrames_ = 0.0;
    float inputGain_ = 1.0f, feedback_ = 0.0f, mix_ = 1.0f;
    float cross_ = 0.0f, damping_ = 0.0f;
    float level_[2] = {1.0f, 1.0f};
    float damped_[2] = {};
};

}  // namespace mixlo
