// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A music-like stereo signal whose parts are known, so that what a stretcher
// or a deck does to it can be measured: a steady chord (its partials never
// change), a short broadband click every two seconds (at 1 s, 3 s, 5 s ...),
// and a little noise. The right channel carries the chord a little softer.

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

struct ChordWithClicks {
    struct Partial {
        double frequency;
        double amplitude;
    };
    static constexpr std::array<Partial, 5> kPartials{
        {{220.0, 0.15}, {277.18, 0.12}, {329.63, 0.10}, {880.0, 0.08}, {2637.02, 0.05}}};
    static constexpr double kClickPeriodSeconds = 2.0;
    static constexpr double kFirstClickSeconds = 1.0;
    static constexpr std::size_t kClickFrames = 64;

    std::vector<float> left, right;

    explicit ChordWithClicks(std::size_t frames, double sampleRate = kSessionSampleRate) : left(frames), right(frames) {
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.0005f);
        std::uniform_real_distribution<float> burst(-1.0f, 1.0f);
        std::array<float, kClickFrames> click{};
        for (std::size_t i = 0; i < kClickFrames; ++i)
            click[i] = 0.5f * burst(random) * static_cast<float>(std::exp(-static_cast<double>(i) / 12.0));
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            double chord = 0.0;
            for (const Partial& p : kPartials) chord += p.amplitude * std::sin(2 * std::numbers::pi * p.frequency * t);
            left[i] = static_cast<float>(chord) + noise(random);
            right[i] = static_cast<float>(0.9 * chord) + noise(random);
        }
        for (std::size_t at = clickFrame(0, sampleRate); at + kClickFrames <= frames;
             at += static_cast<std::size_t>(kClickPeriodSeconds * sampleRate))
            for (std::size_t i = 0; i < kClickFrames; ++i) {
                left[at + i] += click[i];
                right[at + i] += click[i];
            }
    }

    // The first frame of click k.
    static std::size_t clickFrame(std::size_t k, double sampleRate = kSessionSampleRate) {
        return static_cast<std::size_t>((kFirstClickSeconds + kClickPeriodSeconds * static_cast<double>(k)) *
                                        sampleRate);
    }
};

}  // namespace mixlo::test
