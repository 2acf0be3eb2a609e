// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/Reverb.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {

// Line lengths in milliseconds: mutually prime lengths at common rates keep
// the combs' echoes from piling up.
constexpr double kCombMs[] = {25.3061, 26.9388, 28.9569, 30.7483, 32.2449, 33.8095, 35.3061, 36.6667};
constexpr double kAllPassMs[] = {12.6077, 10.0000, 7.7324, 5.1020};
constexpr double kRightSpreadMs = 0.5215;
// What of the two channels' sum enters the tank (the combs' gain is large).
constexpr float kInputGain = 0.015f;
constexpr float kAllPassFeedback = 0.5f;

std::size_t frames(double ms, double sampleRate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(ms * sampleRate / 1000.0)));
}

float flushed(float v) { return std::abs(v) < 1e-20f ? 0.0f : v; }

}  // namespace

Reverb::Reverb(double sampleRate) {
    for (int c = 0; c < 2; ++c) {
        const double spread = c == 1 ? kRightSpreadMs : 0.0;
        for (int k = 0; k < kCombs; ++k)
            channels_[c].combs[k].buffer.assign(frames(kCombMs[k] + spread, sampleRate), 0.0f);
        for (int k = 0; k < kAllPasses; ++k)
            channels_[c].allPasses[k].buffer.assign(frames(kAllPassMs[k] + spread, sampleRate), 0.0f);
    }
}

void Reverb::reset() {
    for (Channel& channel : channels_) {
        for (Line& line : channel.combs) std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        for (Line& line : channel.allPasses) std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        std::fill(std::begin(channel.combStore), std::end(channel.combStore), 0.0f);
    }
}

float Reverb::tank(Channel& channel, float input, float feedback, float damp) {
    float sum = 0.0f;
    for (int k = 0; k < kCombs; ++k) {
        Line& line = channel.combs[k];
        const float out = line.buffer[line.at];
        channel.combStore[k] = flushed(out * (1.0f - damp) + channel.combStore[k] * damp);
        line.buffer[line.at] = flushed(input + channel.combStore[k] * feedback);
        if (++line.at == line.buffer.size()) line.at = 0;
        sum += out;
    }
    for (Line& line : channel.allPasses) {
        const float delayed = line.buffer[line.at];
        line.buffer[line.at] = flushed(sum + delayed * kAllPassFeedback);
        if (++line.at == line.buffer.size()) line.at = 0;
        sum = delayed - sum;
    }
    return sum;
}

void Reverb::process(float* const* io, std::uint32_t channelCount, std::uint32_t count) {
    channelCount = std::min<std::uint32_t>(channelCount, 2);
    if (channelCount == 0) return;
    const Settings& s = settings_;
    const auto feedback = static_cast<float>(std::clamp(s.roomSize, 0.0, 0.98));
    const auto damp = static_cast<float>(std::clamp(s.damping, 0.0, 1.0));
    const double width = std::clamp(s.width, 0.0, 1.0);
    const auto wetSame = static_cast<float>(s.wet * (0.5 * width + 0.5));
    const auto wetOther = static_cast<float>(s.wet * 0.5 * (1.0 - width));
    const auto dry = static_cast<float>(s.dry);
    float* left = io[0];
    float* right = channelCount == 2 ? io[1] : nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float inL = left[i];
        const float inR = right ? right[i] : inL;
        const float input = (inL + inR) * kInputGain;
        const float outL = tank(channels_[0], input, feedback, damp);
        const float outR = tank(channels_[1], input, feedback, damp);
        left[i] = dry * inL + wetSame * outL + wetOther * outR;
        if (right) right[i] = dry * inR + wetSame * outR + wetOther * outL;
    }
}

}  // namespace mixlo
