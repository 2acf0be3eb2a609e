// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "Classes/Effects/EffectsClasses.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/RenderThread.h"
#include "platform/dsp/effectkit/Biquad.h"

namespace mixlo::test {

// Two channels rendered block by block through `process(list, frames)`, in
// place; each call counts as render-thread work.
struct Stereo {
    std::vector<float> left, right;
};

using BlockProcess = std::function<void(AudioBufferList*, std::uint32_t)>;

inline Stereo renderBlocks(Stereo signal, const BlockProcess& process, std::uint32_t block = 128) {
    AudioBufferList list;
    list.numberBuffers = 2;
    const std::size_t frames = signal.left.size();
    for (std::size_t at = 0; at < frames; at += block) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(block, frames - at));
        list.buffers[0] = {1, n * 4, signal.left.data() + at};
        list.buffers[1] = {1, n * 4, signal.right.data() + at};
        RenderThread::Scope render;
        process(&list, n);
    }
    return signal;
}

inline Stereo both(const std::vector<float>& samples) { return {samples, samples}; }

inline std::vector<float> sineWave(double frequency, std::size_t frames, double amplitude = 0.5) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / kSessionSampleRate));
    return s;
}

// The amplitude of a settled sine of known frequency, fitted by least squares
// over frames [from, end): exact for a pure sine whatever the window.
inline double fittedAmplitude(const std::vector<float>& y, double frequency, std::size_t from) {
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    const double w = 2.0 * std::numbers::pi * frequency / kSessionSampleRate;
    for (std::size_t i = from; i < y.size(); ++i) {
        const double s = std::sin(w * i), c = std::cos(w * i);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[i] * s;
        yc += y[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

// |H| in dB of a chain of biquads at a frequency.
inline double responseDb(const std::vector<BiquadCoefficients>& chain, double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / kSessionSampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const BiquadCoefficients& c : chain) h *= (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    return 20.0 * std::log10(std::abs(h));
}

// The measured gain in dB of `process` for a sine at `frequency` (1 s, the
// second half measured).
inline double measuredGainDb(const std::function<Stereo(const Stereo&)>& process, double frequency) {
    const std::size_t frames = static_cast<std::size_t>(kSessionSampleRate);
    const Stereo out = process(both(sineWave(frequency, frames, 0.25)));
    return 20.0 * std::log10(fittedAmplitude(out.left, frequency, frames / 2) / 0.25);
}

// Peak of the signal after a fourth-order 5 kHz high-pass, in dBFS: what a
// click leaves over a low test tone.
inline double clickLevelDb(const std::vector<float>& signal, std::size_t from = 0) {
    std::vector<float> x = signal;
    float* ch[1] = {x.data()};
    const BiquadCoefficients hp1 = Cookbook::highPass(5000.0, 0.5411961, kSessionSampleRate);
    const BiquadCoefficients hp2 = Cookbook::highPass(5000.0, 1.3065630, kSessionSampleRate);
    StereoBiquad a, b;
    a.setCoefficients(hp1);
    b.setCoefficients(hp2);
    a.process(ch, 1, static_cast<std::uint32_t>(x.size()), hp1);
    b.process(ch, 1, static_cast<std::uint32_t>(x.size()), hp2);
    float peak = 0.0f;
    for (std::size_t i = from; i < x.size(); ++i) peak = std::max(peak, std::abs(x[i]));
    return 20.0 * std::log10(std::max(peak, 1e-12f));
}

// Registers the effect classes once per program and resets the render counters per test.
class EffectTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerEffectsClasses(); }
    void SetUp() override { RenderThread::resetCounters(); }
    static void expectRenderClean() { EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{}); }
};

}  // namespace mixlo::test
