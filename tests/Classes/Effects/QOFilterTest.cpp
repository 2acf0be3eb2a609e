// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/FilterKnob.h"
#include "Classes/Effects/QOAbstractFX.h"
#include "Classes/Effects/QOFilter.h"
#include "tests/Classes/Effects/EffectRig.h"

namespace mixlo::test {
namespace {

class QOFilterTest : public EffectTest {
protected:
    Stereo run(QOFilter& filter, const Stereo& in, std::uint32_t* flags = nullptr) {
        return renderBlocks(in, [&](AudioBufferList* list, std::uint32_t n) {
            filter.processBuffer(list, n, nullptr, nullptr, flags);
        });
    }
    // The active side's cookbook filter at a knob position.
    static BiquadCoefficients expectedFilter(float p) {
        if (p < 0.5f)
            return FilterKnob::lowPass(FilterKnob::lowPassCutoff(FilterKnob::lowPassAmount(p)), kSessionSampleRate);
        return FilterKnob::highPass(FilterKnob::highPassCutoff(FilterKnob::highPassAmount(p)), kSessionSampleRate);
    }
};

TEST_F(QOFilterTest, MapsTheKnobOntoCutoffAndBoost) {
    struct Case {
        float p;
        double cutoff, boost;
    };
    for (const Case& c : {Case{0.0f, 300.0, 0.0}, Case{0.10f, 457.6, 0.0}, Case{0.11f, 509.8, 10.0},
                          Case{1.0f, 12000.0, 10.0}, Case{0.5f, 20000.0, 10.0}}) {
        const double cutoff = c.p <= 0.5f ? FilterKnob::lowPassCutoff(FilterKnob::lowPassAmount(c.p))
                                          : FilterKnob::highPassCutoff(FilterKnob::highPassAmount(c.p));
        EXPECT_NEAR(cutoff, c.cutoff, 0.05) << c.p;
        EXPECT_EQ(FilterKnob::boostDb(cutoff), c.boost) << c.p;
    }
    EXPECT_DOUBLE_EQ(FilterKnob::highPassCutoff(FilterKnob::highPassAmount(0.5f)), 20.0);
}

TEST_F(QOFilterTest, MeasuredResponseIsTheActiveSidesCookbookFilter) {
    for (float p : {0.0f, 0.10f, 0.11f, 0.25f, 0.75f, 1.0f}) {
        const BiquadCoefficients expected = expectedFilter(p);
        for (int k = 0; k < 24; ++k) {
            const double f = 20.0 * std::pow(1000.0, k / 23.0);
            const double want = responseDb({expected}, f);
            if (want < -60.0) continue;
            QOFilter filter;
            filter.setParameterValue(p);
            EXPECT_NEAR(measuredGainDb([&](const Stereo& in) { return run(filter, in); }, f), want, 0.1)
                << "knob " << p << " at " << f << " Hz";
        }
    }
    struct Anchor {
        float p;
        double frequency, db;
    };
    for (const Anchor& a : {Anchor{0.0f, 300.0, 0.0}, Anchor{0.0f, 5000.0, -49.6}, Anchor{0.11f, 509.8, 10.0},
                            Anchor{1.0f, 12000.0, 10.0}}) {
        QOFilter filter;
        filter.setParameterValue(a.p);
        EXPECT_NEAR(measuredGainDb([&](const Stereo& in) { return run(filter, in); }, a.frequency), a.db, 0.1)
            << "knob " << a.p << " at " << a.frequency << " Hz";
    }
    expectRenderClean();
}

TEST_F(QOFilterTest, CentreIsBitExactFromConstructionAndAfterReturning) {
    std::vector<float> noise(128 * 40);
    std::uint32_t seed = 3;
    for (float& v : noise) v = static_cast<float>(((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5);
    QOFilter filter;  // no position set yet: the centre
    std::uint32_t flags = 0;
    EXPECT_EQ(run(filter, both(noise), &flags).left, noise);
    EXPECT_EQ(flags & kRenderProcessEffectActive, 0u);

    filter.setParameterValue(0.2f);
    flags = 0;
    EXPECT_NE(run(filter, both(noise), &flags).left, noise);
    EXPECT_NE(flags & kRenderProcessEffectActive, 0u);
    // Back at the centre: the first block crossfades out, every later one is untouched.
    filter.setParameterValue(0.5f);
    const Stereo out = run(filter, both(noise));
    EXPECT_TRUE(std::equal(out.left.begin() + 128, out.left.end(), noise.begin() + 128));

    filter.setParameterValue(0.2f);
    filter.setEnabled(false);
    flags = 0;
    EXPECT_EQ(run(filter, both(noise), &flags).left, noise);
    EXPECT_EQ(flags, 0u);
    filter.setParameterValue(std::nanf(""));
    EXPECT_EQ(filter.parameterValue(), 0.2f);
    expectRenderClean();
}

TEST_F(QOFilterTest, SweepingAcrossTheCentreIsClickFree) {
    // 0.5 -> 0.3 -> 0.7 -> 0.5 over 2 s on a 100 Hz sine.
    const std::size_t frames = framesFromSeconds(2.0);
    QOFilter filter;
    std::size_t at = 0;
    Stereo out;
    {
        out = renderBlocks(both(sineWave(100.0, frames, 1.0)), [&](AudioBufferList* list, std::uint32_t n) {
            const double t = static_cast<double>(at) / static_cast<double>(frames);
            const double p = t < 1.0 / 3   ? 0.5 - 0.6 * t
                             : t < 2.0 / 3 ? 0.3 + 1.2 * (t - 1.0 / 3)
                                           : 0.7 - 0.6 * (t - 2.0 / 3);
            filter.setParameterValue(static_cast<float>(p));
            filter.processBuffer(list, n, nullptr, nullptr, nullptr);
            at += n;
        });
    }
    EXPECT_LT(clickLevelDb(out.left, framesFromSeconds(0.05)), -26.0);
    expectRenderClean();
}

}  // namespace
}  // namespace mixlo::test
