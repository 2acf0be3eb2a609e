// SPDX-License-Identifier: GPL-3.0-or-later
// The kit units reached by stored type names: the stereo delay, the chorus,
// the resonant filters and the hosted reverb.
#include "Classes/Effects/AUCAAbstractFX.h"
#include "Classes/Effects/BCDelay.h"
#include "Classes/Effects/QOChorusFlanger.h"
#include "Classes/Effects/QODelay.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOPhaser.h"
#include "Classes/Effects/ZPFilters.h"
#include "platform/audio/units/AudioComponents.h"
#include "tests/Classes/Effects/EffectRig.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class KitUnitsTest : public EffectTest {
protected:
    template <class Unit>
    static Ref<Unit> makeUnit(float knob, float bpm = 0.0f) {
        auto unit = make<Unit>();
        EXPECT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        unit->setBpmValue(bpm);
        unit->setParameterValue(knob);
        unit->setEnabled(true);
        return unit;
    }
    static Stereo run(QOAbstractFX& unit, Stereo in) {
        return renderBlocks(std::move(in), [&](AudioBufferList* list, std::uint32_t n) {
            unit.processBuffer(list, n, nullptr, nullptr, nullptr);
        });
    }
    static void block(QOAbstractFX& unit) { run(unit, both(std::vector<float>(128, 0.0f))); }
};

TEST_F(KitUnitsTest, DelayPicksTheEchosDivisionsAndFollowsTheTempo) {
    // The same divisions as the effect pack's echo (which caps at 1 s).
    for (float bpm : {0.0f, 50.0f, 120.0f, 128.0f})
        for (float knob : {0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.7f, 0.8f, 0.9f, 0.999f, 1.0f}) {
            const double echoMs = BCDelay::delayMilliseconds(knob, bpm);
            if (echoMs < 1000.0) {
                EXPECT_NEAR(QODelay::delaySeconds(knob, bpm) * 1000.0, echoMs, 1e-3) << knob << " at " << bpm;
            }
        }

    auto delay = makeUnit<QODelay>(0.5f, 120.0f);
    EXPECT_EQ(delay->parameterValue(), 0.5f);
    EXPECT_FLOAT_EQ(delay->requestedLibraryValue(), 0.125f);
    // The knob is kept: a tempo change re-derives the delay from it.
    delay->setBpmValue(60.0f);
    EXPECT_EQ(delay->parameterValue(), 0.5f);
    EXPECT_FLOAT_EQ(delay->requestedLibraryValue(), 0.25f);
    block(*delay);
    EXPECT_FLOAT_EQ(delay->libraryValue(QODelay::kDelay), 0.25f);
    // 1.2 s lies outside the parameter's range: refused, the delay stays.
    delay->setBpmValue(50.0f);
    delay->setParameterValue(0.0f);
    EXPECT_FLOAT_EQ(delay->requestedLibraryValue(), 1.2f);
    block(*delay);
    EXPECT_FLOAT_EQ(delay->libraryValue(QODelay::kDelay), 0.25f);
    EXPECT_EQ(delay->minValueForParamID(2), 0.01f);
    EXPECT_EQ(delay->maxValueForParamID(3), 0.9999f);
    expectRenderClean();
}

TEST_F(KitUnitsTest, DelayEchoesAtTheDivisionWithItsLevels) {
    auto delay = makeUnit<QODelay>(0.5f, 120.0f);
    std::vector<float> impulse(static_cast<std::size_t>(5512.5 * 3.5), 0.0f);
    impulse[100] = 1.0f;
    const Stereo out = run(*delay, both(impulse));
    EXPECT_EQ(out.left[100], 1.0f);  // the dry impulse passes unchanged
    // Echo k: input gain 0.3 x level 0.707107 x feedback 0.12^(k-1); the
    // damping (a one-pole low-pass of unit gain at 0 Hz) keeps each echo's
    // area and moves its centre by 0.25 frames a repeat.
    for (int k = 1; k <= 2; ++k) {
        const double centre = 100 + k * 5512.5 + 0.25 * (k - 1);
        double area = 0, moment = 0;
        for (auto i = static_cast<std::size_t>(centre - 60); i < static_cast<std::size_t>(centre + 60); ++i) {
            area += out.right[i];
            moment += out.right[i] * static_cast<double>(i);
        }
        const double expected = 0.3 * 0.707107 * std::pow(0.12, k - 1);
        EXPECT_NEAR(moment / area, centre, 0.5) << "echo " << k;
        EXPECT_NEAR(area, expected, 0.01 * expected) << "echo " << k;
    }
    // Wet/dry 0: only the dry signal.
    delay->setWetDryValue(0.0f);
    const Stereo dry = run(*delay, both(impulse));
    for (std::size_t i = 0; i < impulse.size(); ++i) ASSERT_EQ(dry.left[i], impulse[i]) << i;
    expectRenderClean();
}

TEST_F(KitUnitsTest, ChorusMapsTheKnobOntoARangeAndRefusesValuesOutsideIt) {
    auto chorus = makeUnit<QOChorusFlanger>(1.0f);
    EXPECT_FLOAT_EQ(chorus->requestedLibraryValue(), 5.0f);
    EXPECT_EQ(chorus->parameterValue(), 1.0f);
    block(*chorus);
    EXPECT_FLOAT_EQ(chorus->libraryValue(QOChorusFlanger::kRate), 5.0f);
    // The ID picks the range; the value still goes to the rate.
    chorus->setParameterValueForID(0.5f, 2);
    EXPECT_FLOAT_EQ(chorus->requestedLibraryValue(), 0.075f);
    block(*chorus);
    EXPECT_FLOAT_EQ(chorus->libraryValue(QOChorusFlanger::kRate), 0.075f);
    // 0.05 + 4.95 x 1.5 lies above 5 Hz: refused.
    chorus->setParameterValue(1.5f);
    block(*chorus);
    EXPECT_FLOAT_EQ(chorus->libraryValue(QOChorusFlanger::kRate), 0.075f);

    auto phaser = makeUnit<QOPhaser>(1.0f);
    EXPECT_FLOAT_EQ(phaser->requestedLibraryValue(), 3.0f);
    block(*phaser);
    EXPECT_EQ(phaser->settings().stages, 12);
    phaser->setWetDryValue(1.5f);  // refused: wet/dry keeps 1
    block(*phaser);
    EXPECT_EQ(phaser->libraryValue(QOPhaser::kWetDry), 1.0f);
    EXPECT_EQ(phaser->maxValueForParamID(5), 0.999f);
    expectRenderClean();
}

TEST_F(KitUnitsTest, ResonantFiltersMatchTheCookbookAndRefuseCutoffsOutsideTheirRange) {
    const double q = std::pow(10.0, 3.0 / 20.0);
    struct Case {
        bool lowPass;
        float knob;
        double cutoff;
    };
    for (const Case& c : {Case{true, 0.0f, 20000.0}, Case{true, 0.5f, 2762.5}, Case{true, 1.0f, 300.0},
                          Case{false, 0.5f, 1517.5}, Case{false, 1.0f, 12000.0}}) {
        auto makeFilter = [&]() -> Ref<ZPFilter> {
            if (c.lowPass) return Ref<ZPFilter>(makeUnit<ZPLowPassFilter>(c.knob));
            return Ref<ZPFilter>(makeUnit<ZPHighPassFilter>(c.knob));
        };
        EXPECT_NEAR(makeFilter()->requestedCutoff(), c.cutoff, 1e-3 * c.cutoff);
        const BiquadCoefficients expected = c.lowPass ? Cookbook::lowPass(c.cutoff, q, kSessionSampleRate)
                                                      : Cookbook::highPass(c.cutoff, q, kSessionSampleRate);
        for (double f : {50.0, 200.0, 1000.0, 3000.0, 8000.0, 15000.0}) {
            const double want = responseDb({expected}, f);
            if (want < -60.0) continue;
            const double got = measuredGainDb([&](const Stereo& in) { return run(*makeFilter(), in); }, f);
            EXPECT_NEAR(got, want, 0.1) << (c.lowPass ? "low" : "high") << "-pass, knob " << c.knob << ", " << f;
        }
    }
    // A knob below 0 asks for 26.5 kHz: refused, the low-pass keeps 20 kHz.
    auto filter = makeUnit<ZPLowPassFilter>(0.0f);
    filter->setParameterValue(-0.1f);
    block(*filter);
    EXPECT_EQ(filter->cutoff(), 20000.0);
    EXPECT_EQ(filter->parameterValue(), -0.1f);
    expectRenderClean();
}

// Reverberation time of the tail below 500 Hz (where the combs' damping does
// not act), from the backward-integrated energy between -5 and -35 dB.
double lowBandReverbSeconds(const std::vector<float>& response) {
    std::vector<float> low = response;
    float* ch[1] = {low.data()};
    const BiquadCoefficients lp = Cookbook::lowPass(500.0, 0.7071, kSessionSampleRate);
    StereoBiquad a, b;
    a.setCoefficients(lp);
    b.setCoefficients(lp);
    a.process(ch, 1, static_cast<std::uint32_t>(low.size()), lp);
    b.process(ch, 1, static_cast<std::uint32_t>(low.size()), lp);
    std::vector<double> energy(low.size() + 1, 0.0);
    for (std::size_t i = low.size(); i-- > 0;) energy[i] = energy[i + 1] + double(low[i]) * low[i];
    auto when = [&](double db) {
        std::size_t i = 0;
        while (i < low.size() && 10.0 * std::log10(energy[i] / energy[0]) > db) ++i;
        return static_cast<double>(i) / kSessionSampleRate;
    };
    return 2.0 * (when(-35.0) - when(-5.0));
}

TEST_F(KitUnitsTest, ReverbRendersADecayingTail) {
    auto reverb = makeUnit<AUCAReverb>(0.5f);
    ASSERT_TRUE(reverb->audioUnit());
    std::vector<float> impulse(framesFromSeconds(4.0), 0.0f);
    impulse[0] = 1.0f;
    const Stereo out = run(*reverb, both(impulse));
    EXPECT_EQ(out.left[0], 1.0f);  // the dry signal at unity, no tank output yet
    // The energy of successive quarter seconds falls, and something is left after 1 s.
    std::vector<double> quarters;
    for (std::size_t at = 0; at + framesFromSeconds(0.25) <= out.left.size(); at += framesFromSeconds(0.25)) {
        double e = 0;
        for (std::size_t i = at + (at == 0 ? 1 : 0); i < at + framesFromSeconds(0.25); ++i)
            e += double(out.left[i]) * out.left[i];
        quarters.push_back(e);
    }
    for (std::size_t q = 1; q < quarters.size(); ++q) EXPECT_LT(quarters[q], quarters[q - 1]) << q;
    EXPECT_GT(quarters[4], 1e-6 * quarters[0]);
    // Below 500 Hz the tail decays as the combs' feedback says: 0.84 a pass of
    // the mean comb (31.3 ms) reaches -60 dB after 1.24 s.
    std::vector<float> tail(out.left.begin() + 1, out.left.end());
    const double combSeconds = 0.0313;
    const double expected = 60.0 / (-20.0 * std::log10(0.84)) * combSeconds;
    EXPECT_NEAR(lowBandReverbSeconds(tail), expected, 0.15 * expected);
    // Switching off and on again clears the tail.
    reverb->setEnabled(false);
    block(*reverb);
    reverb->setEnabled(true);
    const Stereo silent = run(*reverb, both(std::vector<float>(1024, 0.0f)));
    for (float v : silent.left) ASSERT_EQ(v, 0.0f);
    expectRenderClean();
}

TEST_F(KitUnitsTest, ReverbWithoutAMatchingPlatformUnitIsNotCreated) {
    AudioComponents& shared = AudioComponents::shared();
    const AudioComponents saved = shared;
    shared = AudioComponents();
    LogCapture log;
    EXPECT_FALSE(make<AUCAReverb>()->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    auto container = make<QOFXContainer>();
    container->setFxType(QOFXContainer::kFx3, Value("AUCAReverb"));
    shared = saved;
    EXPECT_FALSE(container->fx(QOFXContainer::kFx3));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"error opening audio unit instance", "error opening audio unit instance",
                                        "Failed to initialize FX: AUCAReverb"}));
    container->setFxType(QOFXContainer::kFx3, Value("AUCAReverb"));
    EXPECT_TRUE(container->fx(QOFXContainer::kFx3));
}

}  // namespace
}  // namespace mixlo::test
