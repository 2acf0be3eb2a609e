// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Music-like mono signals with a known tempo, bar phase or key, synthesised
// deterministically for the analysis tests and benchmarks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// A small deterministic noise source (the same on every platform).
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(state_ >> 8) / 8388608.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

struct DrumPattern {
    std::vector<float> mono;
    double sampleRate = kSessionSampleRate;
    double firstBeatSeconds = 0.0;  // the first kick, which starts a bar
    double beatSeconds = 0.0;       // one quarter beat
};

namespace detail {

inline void addDecayingNoise(std::vector<float>& out, std::int64_t start, double sampleRate, double decaySeconds,
                             float amplitude, bool bright, NoiseSource& noise) {
    const auto length = static_cast<std::int64_t>(decaySeconds * 6.0 * sampleRate);
    float previous = 0.0f;
    for (std::int64_t i = 0; i < length && start + i < static_cast<std::int64_t>(out.size()); ++i) {
        const float n = noise.next();
        const float sample = bright ? (n - previous) * 0.5f : n;
        previous = n;
        out[static_cast<std::size_t>(start + i)] +=
            amplitude * sample * static_cast<float>(std::exp(-static_cast<double>(i) / (decaySeconds * sampleRate)));
    }
}

// A decaying sine, ending with a 10 ms fade; a rotating phasor keeps it cheap.
inline void addTone(std::vector<float>& out, std::int64_t start, std::int64_t length, double sampleRate,
                    double frequency, float amplitude, double decaySeconds) {
    if (frequency >= sampleRate / 2.0) return;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double stepRe = std::cos(w), stepIm = std::sin(w);
    const double decay = std::exp(-1.0 / (decaySeconds * sampleRate));
    double re = 1.0, im = 0.0, gain = amplitude;
    const double fadeFrames = 0.01 * sampleRate;
    for (std::int64_t i = 0; i < length && start + i < static_cast<std::int64_t>(out.size()); ++i) {
        const double fade = std::min(1.0, static_cast<double>(length - i) / fadeFrames);
        out[static_cast<std::size_t>(start + i)] += static_cast<float>(gain * im * fade);
        const double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
        gain *= decay;
    }
}

inline void addKick(std::vector<float>& out, std::int64_t start, double sampleRate) {
    const auto length = static_cast<std::int64_t>(0.25 * sampleRate);
    double phase = 0.0;
    for (std::int64_t i = 0; i < length && start + i < static_cast<std::int64_t>(out.size()); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        phase += 2.0 * std::numbers::pi * (50.0 + 100.0 * std::exp(-t / 0.03)) / sampleRate;
        out[static_cast<std::size_t>(start + i)] += 0.7f * static_cast<float>(std::sin(phase) * std::exp(-t / 0.08));
    }
}

}  // namespace detail

// A 4/4 drum pattern at `bpm`: a kick on every beat, a snare on 2 and 4, hats
// on the eighths, and on each bar's first beat a crash plus a new bass note
// and chord. `leadIn` seconds of silence come first.
inline DrumPattern drumPattern(double bpm, double seconds, double sampleRate = kSessionSampleRate,
                               double leadIn = 1.234, std::uint32_t seed = 7) {
    DrumPattern p;
    p.sampleRate = sampleRate;
    p.firstBeatSeconds = leadIn;
    p.beatSeconds = 60.0 / bpm;
    p.mono.assign(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    NoiseSource noise(seed);
    static constexpr int kRoots[] = {0, 5, 7, 3, 8, 10};
    for (int eighth = 0;; ++eighth) {
        const double t = leadIn + eighth * p.beatSeconds / 2.0;
        if (t >= seconds) break;
        const auto frame = static_cast<std::int64_t>(std::llround(t * sampleRate));
        detail::addDecayingNoise(p.mono, frame, sampleRate, 0.02, 0.12f, true, noise);
        if (eighth % 2 != 0) continue;
        const int beat = eighth / 2;
        detail::addKick(p.mono, frame, sampleRate);
        if (beat % 4 == 1 || beat % 4 == 3) {
            detail::addDecayingNoise(p.mono, frame, sampleRate, 0.07, 0.35f, false, noise);
            detail::addTone(p.mono, frame, static_cast<std::int64_t>(0.1 * sampleRate), sampleRate, 190.0, 0.2f, 0.05);
        }
        if (beat % 4 == 0) {
            const int bar = beat / 4;
            const auto barLength = static_cast<std::int64_t>(4.0 * p.beatSeconds * sampleRate);
            const double root = 55.0 * std::pow(2.0, kRoots[bar % 6] / 12.0);
            detail::addDecayingNoise(p.mono, frame, sampleRate, 0.5, 0.15f, true, noise);
            detail::addTone(p.mono, frame, barLength, sampleRate, root, 0.3f, 4.0);
            for (double interval : {12.0, 16.0, 19.0})
                detail::addTone(p.mono, frame, barLength, sampleRate, root * std::pow(2.0, interval / 12.0), 0.06f,
                                3.0);
        }
    }
    return p;
}

// A kick on every beat and nothing else: with no accents it fits half and
// double the tempo alike. The first kick comes at 0.3 s.
inline std::vector<float> evenKicks(double bpm, double seconds, double sampleRate = kSessionSampleRate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    for (double t = 0.3; t < seconds; t += 60.0 / bpm) detail::addKick(out, std::llround(t * sampleRate), sampleRate);
    return out;
}

// A cadence in one key: sawtooth triads of 8 partials with the root doubled
// an octave below, 2 s per chord. Major keys play I-IV-V-I, minor keys
// i-iv-V-i (harmonic minor), tonic first and last. tonic is a pitch class
// (0 = C).
inline std::vector<float> keyCadence(int tonic, bool minor, double seconds = 40.0,
                                     double sampleRate = kSessionSampleRate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    const int third = minor ? 3 : 4;
    const int subdominantThird = minor ? 8 : 9;
    const std::vector<std::vector<int>> chords = {{0, third, 7}, {5, subdominantThird, 12}, {7, 11, 14}, {0, third, 7}};
    const auto chordFrames = static_cast<std::int64_t>(2.0 * sampleRate);
    const int tonicNote = 48 + tonic;  // C3 ... B3
    for (std::int64_t start = 0, chord = 0; start < static_cast<std::int64_t>(out.size());
         start += chordFrames, ++chord) {
        const auto& notes = chords[static_cast<std::size_t>(chord % 4)];
        std::vector<int> voiced = notes;
        voiced.push_back(notes[0] - 12);
        for (int note : voiced) {
            const double f = 440.0 * std::pow(2.0, (tonicNote + note - 69) / 12.0);
            for (int h = 1; h <= 8; ++h)
                detail::addTone(out, start, chordFrames, sampleRate, f * h, 0.06f / static_cast<float>(h), 1e9);
        }
    }
    return out;
}

}  // namespace mixlo::test
