// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "Classes/Effects/QO3BandEQ.h"
#include "tests/Classes/Effects/EffectRig.h"

namespace mixlo::test {
namespace {

class QO3BandEQTest : public EffectTest {
protected:
    Stereo run(QO3BandEQ& eq, const Stereo& in) {
        return renderBlocks(
            in, [&](AudioBufferList* list, std::uint32_t n) { eq.processBuffer(list, n, nullptr, nullptr, nullptr); });
    }
    static std::vector<BiquadCoefficients> cookbook(float low, float mid, float high) {
        const double r = kSessionSampleRate;
        std::vector<BiquadCoefficients> chain;
        if (low != 0) chain.push_back(Cookbook::lowShelf(264.0, 1.0, low, r));
        if (mid != 0) chain.push_back(Cookbook::peaking(1000.0, 0.5, mid, r));
        if (high != 0) chain.push_back(Cookbook::highShelf(3300.0, 1.0, high, r));
        return chain;
    }
};

TEST_F(QO3BandEQTest, FollowsTheCookbookCurvesOfEachBandAndCombinations) {
    struct Gains {
        float low, mid, high;
    };
    std::vector<Gains> settings;
    for (float g : {-24.0f, -12.0f, -6.0f, 6.0f, 12.0f, 24.0f}) {
        settings.push_back({g, 0, 0});
        settings.push_back({0, g, 0});
        settings.push_back({0, 0, g});
    }
    settings.push_back({-24, 6, 12});
    settings.push_back({24, -24, 0});
    for (const Gains& g : settings) {
        const auto expected = cookbook(g.low, g.mid, g.high);
        for (int k = 0; k < 24; ++k) {
            const double f = 20.0 * std::pow(1000.0, k / 23.0);
            QO3BandEQ eq;
            eq.setLowGain(g.low);
            eq.setCenterGain(g.mid);
            eq.setHighGain(g.high);
            const double measured = measuredGainDb([&](const Stereo& in) { return run(eq, in); }, f);
            EXPECT_NEAR(measured, responseDb(expected, f), 0.1)
                << g.low << "/" << g.mid << "/" << g.high << " dB at " << f << " Hz";
        }
    }
    expectRenderClean();
}

TEST_F(QO3BandEQTest, PeakAndShelfCornersHitTheirAnchors) {
    struct Case {
        std::uint32_t band;
        double frequency, expected;
    };
    for (const Case& c : {Case{1, 1000.0, 12.0}, Case{0, 264.0, 6.0}, Case{2, 3300.0, 6.0}}) {
        QO3BandEQ eq;
        eq.setParameterValue(12.0f, c.band);
        EXPECT_NEAR(measuredGainDb([&](const Stereo& in) { return run(eq, in); }, c.frequency), c.expected, 0.05)
            << "band " << c.band;
    }
}

TEST_F(QO3BandEQTest, RefusesGainsOutOfRangeOrNotFinite) {
    QO3BandEQ eq;
    eq.setLowGain(-6.0f);
    for (float bad : {30.0f, -24.5f, std::nanf(""), INFINITY}) {
        eq.setLowGain(bad);
        EXPECT_EQ(eq.lowGain(), -6.0f) << bad;
    }
    eq.setParameterValue(3.0f, 7);  // no such band
    EXPECT_FLOAT_EQ(eq.minValueForParamID(2), -24.0f);
    EXPECT_FLOAT_EQ(eq.maxValueForParamID(0), 24.0f);
}

TEST_F(QO3BandEQTest, PassesBitForBitAtZeroAndFromTheBlockAfterABandReturns) {
    std::vector<float> noise(8192);
    std::uint32_t seed = 7;
    for (float& v : noise) v = static_cast<float>(((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5);
    QO3BandEQ eq;
    // Blocks 0-3 at 0 dB, 4-9 at +6 dB (the band glides in), back to 0 from block 10 on.
    std::vector<float> out = noise;
    float* ch[2] = {out.data(), out.data()};
    AudioBufferList list;
    list.numberBuffers = 1;
    {
        RenderThread::Scope render;
        for (std::size_t b = 0; b < noise.size() / 128; ++b) {
            eq.setHighGain(b >= 4 && b < 10 ? 6.0f : 0.0f);
            list.buffers[0] = {1, 512, ch[0] + b * 128};
            eq.processBuffer(&list, 128, nullptr, nullptr, nullptr);
        }
    }
    EXPECT_EQ(std::memcmp(out.data(), noise.data(), 4 * 128 * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(out.data() + 5 * 128, noise.data() + 5 * 128, 128 * sizeof(float)), 0);
    // Block 10 glides back to the transparent filter; block 11 on is untouched.
    EXPECT_EQ(std::memcmp(out.data() + 11 * 128, noise.data() + 11 * 128, (noise.size() - 11 * 128) * sizeof(float)),
              0);

    // Leaving 0 dB again starts from rest: the first block after is the
    // same as a fresh band's first block on the same input.
    QO3BandEQ fresh;
    std::vector<float> a(noise.begin() + 2048, noise.begin() + 2176), b = a;
    eq.setHighGain(6.0f);
    fresh.setHighGain(6.0f);
    list.buffers[0] = {1, 512, a.data()};
    eq.processBuffer(&list, 128, nullptr, nullptr, nullptr);
    list.buffers[0] = {1, 512, b.data()};
    fresh.processBuffer(&list, 128, nullptr, nullptr, nullptr);
    EXPECT_EQ(a, b);

    // Bypass passes bit for bit whatever the gains.
    QO3BandEQ bypassed;
    bypassed.setLowGain(-24.0f);
    bypassed.setBypass(true);
    Stereo in = both(noise);
    EXPECT_EQ(run(bypassed, in).left, noise);
    expectRenderClean();
}

TEST_F(QO3BandEQTest, KillAndReleaseOfTheLowBandAreClickFree) {
    const std::size_t frames = framesFromSeconds(1.5);
    QO3BandEQ eq;
    Stereo in = both(sineWave(80.0, frames, 1.0));
    std::int64_t at = 0;
    Stereo out;
    {
        out = renderBlocks(in, [&](AudioBufferList* list, std::uint32_t n) {
            eq.setLowGain(at >= framesFromSeconds(0.4) && at < framesFromSeconds(0.9) ? -24.0f : 0.0f);
            eq.processBuffer(list, n, nullptr, nullptr, nullptr);
            at += n;
        });
    }
    EXPECT_LT(clickLevelDb(out.left, framesFromSeconds(0.1)), -26.0);
    // The kill took hold in between.
    std::vector<float> killed(out.left.begin() + framesFromSeconds(0.6), out.left.begin() + framesFromSeconds(0.85));
    EXPECT_NEAR(20 * std::log10(fittedAmplitude(killed, 80.0, 0)),
                responseDb({Cookbook::lowShelf(264, 1, -24, kSessionSampleRate)}, 80.0), 0.1);
    expectRenderClean();
}

}  // namespace
}  // namespace mixlo::test
