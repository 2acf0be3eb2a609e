// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "effects/TQReverb3.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

// A reverb on its own tempo state, driven as the slot drives it: control
// periods of 200 frames with a glide update before each.
struct Room {
    TQSystemInfo info{kRate, nullptr};
    TQReverb3 reverb{26, &info};
    std::vector<float> left, right;

    Room(float size, float damp, float width) {
        const float values[6] = {size, damp, width, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 6; ++i) reverb.setParameter(i, values[i]);
        std::vector<float> l(200), r(200);
        for (int period = 0; period < 10; ++period) run(l, r);  // the width settles
        reverb.start();
    }
    // Renders the input in control periods; the output replaces it.
    void run(std::vector<float>& l, std::vector<float>& r) {
        for (std::size_t at = 0; at < l.size(); at += 200) {
            reverb.updateGlides();
            int frames = static_cast<int>(std::min<std::size_t>(200, l.size() - at));
            reverb.process(l.data() + at, r.data() + at, frames);
        }
    }
};

std::size_t firstAbove(const std::vector<float>& v, float level) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > level) return i;
    return v.size();
}

TEST(Reverb, FirstEchoesAndWidthGains) {
    Room room(0.5f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(room.reverb.wet1(), 1.05f);
    EXPECT_FLOAT_EQ(room.reverb.wet2(), 0.0f);
    std::vector<float> l(2000, 0.0f), r(2000, 0.0f);
    l[0] = 1.0f;
    room.run(l, r);
    EXPECT_EQ(firstAbove(l, 1e-4f), 1116u);
    EXPECT_EQ(firstAbove(r, 1e-4f), 1139u);
    // Into every comb at 0.015, through four inverting allpasses, out at 1.05.
    EXPECT_NEAR(l[1116], 0.015f * 1.05f, 1e-6f);

    Room mono(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mono.reverb.wet1(), 0.525f);
    EXPECT_FLOAT_EQ(mono.reverb.wet2(), 0.525f);
}

TEST(Reverb, ParametersAndTexts) {
    Room room(0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(room.reverb.roomSize(), 0.7f);
    room.reverb.setParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(room.reverb.roomSize(), 0.98f);
    // The output high-pass: unfiltered after construction and every start.
    TQSystemInfo info(kRate, nullptr);
    TQReverb3 fresh(26, &info);
    EXPECT_EQ(fresh.outputCoefficient(), 0.0);
    fresh.setParameter(4, 0.5f);
    EXPECT_DOUBLE_EQ(fresh.outputCoefficient(), 0.0625);
    fresh.start();
    EXPECT_EQ(fresh.outputCoefficient(), 0.0);
    fresh.setParameter(3, 0.5f);
    EXPECT_FALSE(fresh.frozen());
    fresh.setParameter(5, 0.51f);
    EXPECT_TRUE(fresh.frozen());
    struct Text {
        int index;
        float value;
        const char* text;
    };
    for (const Text& t : {Text{0, 0.5f, "50.00"}, Text{2, 1.0f, "100.00"}, Text{4, 0.25f, "25.00"}, Text{3, 0.7f, "On"},
                          Text{3, 0.5f, "Off"}, Text{5, 0.7f, ""}})
        EXPECT_EQ(fresh.getParameterText(t.index, t.value), t.text) << t.index << " " << t.value;
    EXPECT_EQ(fresh.getParameterName(3), "Freeze");
    EXPECT_EQ(fresh.getParameterName(4), "no name set");
    EXPECT_EQ(fresh.name(), "Reverb");
}

// Reverberation time from the Schroeder curve of the output energy after a
// burst: the time from −5 to −35 dB, doubled.
double decaySeconds(const std::vector<double>& energy) {
    std::vector<double> curve(energy.size());
    double sum = 0;
    for (std::size_t i = energy.size(); i-- > 0;) curve[i] = sum += energy[i];
    auto at = [&](double dB) {
        for (std::size_t i = 0; i < curve.size(); ++i)
            if (10 * std::log10(curve[i] / curve[0]) <= dB) return static_cast<double>(i);
        return static_cast<double>(curve.size());
    };
    return 2.0 * (at(-35) - at(-5)) / kRate;
}

std::vector<float> noise(std::size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> v(frames);
    for (float& x : v) x = uniform(random);
    return v;
}

// Noise for the first 100 ms, then silence, to ring a room out.
constexpr std::size_t kBurst = 4410;
std::vector<float> noiseBurst(std::size_t frames, unsigned seed) {
    std::vector<float> v = noise(frames, seed);
    std::fill(v.begin() + static_cast<long>(kBurst), v.end(), 0.0f);
    return v;
}

TEST(Reverb, DecayFollowsTheCombFeedback) {
    // T60 = 3 L / (R · −log10 g) for the mean comb length L = 1378.
    struct Case {
        float size;
        double seconds;
        double render;
    };
    for (const Case& c : {Case{0.0f, 0.61, 2.0}, Case{0.5f, 1.24, 3.5}, Case{1.0f, 10.7, 15.0}}) {
        Room room(c.size, 0.0f, 1.0f);
        auto frames = static_cast<std::size_t>(c.render * kRate);
        std::vector<float> l = noiseBurst(frames, 1), r = noiseBurst(frames, 2);
        room.run(l, r);
        std::vector<double> energy;
        for (std::size_t i = kBurst; i < frames; ++i) energy.push_back(double(l[i]) * l[i] + double(r[i]) * r[i]);
        EXPECT_NEAR(decaySeconds(energy) / c.seconds, 1.0, 0.15) << "size " << c.size;
    }
}

// A fourth-order Butterworth-like section pair, for band decay times.
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(bool highPass, double hz, double q) {
        double w = 2 * M_PI * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), n = 1 / (1 + alpha);
        b1 = (highPass ? -(1 + c) : (1 - c)) * n;
        b0 = b2 = (highPass ? (1 + c) : (1 - c)) / 2 * n;
        a1 = -2 * c * n, a2 = (1 - alpha) * n;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

TEST(Reverb, FullDampingShortensTheHighDecay) {
    Room room(0.7f, 1.0f, 1.0f);
    auto frames = static_cast<std::size_t>(4.0 * kRate);
    std::vector<float> l = noiseBurst(frames, 3), r = noiseBurst(frames, 4);
    room.run(l, r);
    Biquad low1(false, 500, 0.5412), low2(false, 500, 1.3066), high1(true, 5000, 0.5412), high2(true, 5000, 1.3066);
    std::vector<double> lowEnergy, highEnergy;
    for (std::size_t i = 0; i < frames; ++i) {
        double lo = low2.run(low1.run(l[i])), hi = high2.run(high1.run(l[i]));
        if (i >= kBurst) lowEnergy.push_back(lo * lo), highEnergy.push_back(hi * hi);
    }
    EXPECT_LT(decaySeconds(highEnergy), 0.6 * decaySeconds(lowEnergy));
}

// Half damping leaves the lowest octaves almost undamped: in the 125 Hz
// octave the decay lies between the shortest and the longest comb's
// −3 M / (R · log10 g) for the room's feedback g.
TEST(Reverb, LowOctaveDecayLiesBetweenTheCombsAtHalfDamping) {
    struct Case {
        float size;
        double shortest, longest, render;
    };
    for (const Case& c : {Case{0.5f, 1.00, 1.45, 4.0}, Case{1.0f, 8.65, 12.5, 16.0}}) {
        Room room(c.size, 0.5f, 1.0f);
        auto frames = static_cast<std::size_t>(c.render * kRate);
        std::vector<float> l = noiseBurst(frames, 7), r = noiseBurst(frames, 8);
        room.run(l, r);
        const double low = 125.0 / std::sqrt(2.0), high = 125.0 * std::sqrt(2.0);
        Biquad band[2][4] = {{{true, low, 0.5412}, {true, low, 1.3066}, {false, high, 0.5412}, {false, high, 1.3066}},
                             {{true, low, 0.5412}, {true, low, 1.3066}, {false, high, 0.5412}, {false, high, 1.3066}}};
        std::vector<double> energy;
        for (std::size_t i = 0; i < frames; ++i) {
            double y[2] = {l[i], r[i]};
            for (int ch = 0; ch < 2; ++ch)
                for (Biquad& b : band[ch]) y[ch] = b.run(y[ch]);
            if (i >= kBurst) energy.push_back(y[0] * y[0] + y[1] * y[1]);
        }
        const double t = decaySeconds(energy);
        EXPECT_GE(t, c.shortest) << "size " << c.size;
        EXPECT_LE(t, c.longest) << "size " << c.size;
    }
}

double rms(const float* v, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(n));
}

TEST(Reverb, FreezeHoldsTheTailAndShutsTheInput) {
    auto run = [](bool toneDuringFreeze, float freeze = 1.0f) {
        Room room(0.5f, 0.5f, 1.0f);
        std::vector<float> l = noise(22050, 5), r = noise(22050, 6);
        room.run(l, r);
        room.reverb.setParameter(3, freeze);
        auto frames = static_cast<std::size_t>(5.5 * kRate);
        std::vector<float> fl(frames, 0.0f), fr(frames, 0.0f);
        if (toneDuringFreeze)
            for (std::size_t i = 0; i < frames; ++i) fl[i] = fr[i] = 0.5f * std::sin(2 * M_PI * 1000 * i / kRate);
        room.run(fl, fr);
        return fl;
    };
    std::vector<float> frozen = run(false);
    // Whole seconds: the combs' patterns beat against each other within less.
    const auto window = static_cast<std::size_t>(kRate);
    double first = rms(frozen.data() + window / 2, window);
    ASSERT_GT(first, 1e-3);
    for (std::size_t at = window / 2 + window; at + window <= frozen.size(); at += window)
        EXPECT_NEAR(20 * std::log10(rms(frozen.data() + at, window) / first), 0.0, 0.1) << at;
    std::vector<float> withTone = run(true);
    EXPECT_EQ(std::memcmp(frozen.data(), withTone.data(), frozen.size() * sizeof(float)), 0);

    // Exactly half-way is not frozen yet: the tail dies away and a tone gets in.
    std::vector<float> half = run(false, 0.5f);
    EXPECT_LT(rms(half.data() + half.size() - window, window), 1e-3 * rms(half.data(), window));
    std::vector<float> halfWithTone = run(true, 0.5f);
    EXPECT_GT(rms(halfWithTone.data() + halfWithTone.size() - window, window), 0.1);
}

}  // namespace
}  // namespace mixlo
