// SPDX-License-Identifier: GPL-3.0-or-later
// The tempo gate, the bit crusher and the echo.
#include "Classes/Effects/BCDelay.h"
#include "Classes/Effects/SVSampleRateReducer.h"
#include "Classes/Effects/SVTempoGate.h"
#include "tests/Classes/Effects/EffectRig.h"

namespace mixlo {

class FixedBar : public RealTimeProcessingDelegate {
public:
    std::int64_t offset = 0;
    std::int64_t frameOffsetInCurrentBar() override { return offset; }
    std::int64_t framesUntilNextBeat() override { return 0; }
    bool isPlaying() override { return true; }
};

namespace test {
namespace {

class BeatUnitsTest : public EffectTest {
protected:
    template <class Unit>
    Ref<Unit> makeUnit(float knob, float bpm, std::int64_t barOffset = 0) {
        auto unit = make<Unit>();
        EXPECT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        unit->setDelegate(&bar);
        unit->setBpmValue(bpm);
        unit->setParameterValue(knob);
        bar.offset = barOffset;
        unit->setEnabled(true);
        return unit;
    }
    static std::vector<float> run(QOAbstractFX& unit, std::vector<float> in) {
        return renderBlocks(both(in), [&](AudioBufferList* list,
                                          std::uint32_t n) { unit.processBuffer(list, n, nullptr, nullptr, nullptr); })
            .left;
    }
    // Frames at which a gated constant rises through half its level.
    static std::vector<std::size_t> openings(const std::vector<float>& out) {
        std::vector<std::size_t> at;
        for (std::size_t i = 1; i < out.size(); ++i)
            if (out[i - 1] < 0.5f && out[i] >= 0.5f) at.push_back(i);
        return at;
    }
    FixedBar bar;
};

TEST_F(BeatUnitsTest, GateCyclesLastExactlyThePeriodAndMatchAOnePole) {
    auto gate = makeUnit<SVTempoGate>(0.4f, 120.0f);
    const std::vector<float> out = run(*gate, std::vector<float>(11025 * 6, 1.0f));
    // Independent model: phase runs 1, 2, ... and wraps at the period; open below 68 %.
    double envelope = 0.0;
    const double a = 0.0409907;
    double worst = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t phase = (i + 1) % 11025;
        const double target = phase < 7497 ? 1.0 : 0.0;
        envelope += a * (target - envelope);
        worst = std::max(worst, std::abs(out[i] - envelope));
    }
    EXPECT_LT(worst, 1e-5);
    const auto open = openings(out);
    ASSERT_GE(open.size(), 5u);
    // (The first rise starts from an envelope of exactly 0, the later ones from its decayed rest.)
    for (std::size_t k = 2; k < open.size(); ++k) EXPECT_EQ(open[k] - open[k - 1], 11025u);
    expectRenderClean();
}

TEST_F(BeatUnitsTest, GatePeriodFollowsKnobAndTempo) {
    struct Case {
        float knob, bpm, period;
    };
    for (const Case& c : {Case{0.4f, 120.0f, 11025.0f}, Case{0.0f, 0.0f, 22050.0f}, Case{0.1f, 120.0f, 22050.0f},
                          Case{0.75f, 120.0f, 2756.25f}, Case{-0.2f, 120.0f, 2756.25f}, Case{0.6f, 120.0f, 5512.5f}})
        EXPECT_EQ(SVTempoGate::periodFrames(c.knob, c.bpm), c.period) << c.knob << " at " << c.bpm;
}

TEST_F(BeatUnitsTest, GateStartsAtTheBarOffsetOfTheLastEnablingAndStaysOnTheBar) {
    // Enabled at 100, off, then on 30000 frames into the bar (knob 0.1, period 22050): phase 7950.
    auto gate = makeUnit<SVTempoGate>(0.1f, 120.0f, 100);
    gate->setEnabled(false);
    bar.offset = 30000;
    gate->setEnabled(true);
    const std::vector<float> out = run(*gate, std::vector<float>(30000, 1.0f));
    // Phase 7950 at enabling, so the first frame has phase 7951: the gate
    // closes at phase 0.68 x 22050 = 14994.
    std::size_t firstFall = 0;
    for (std::size_t i = 1; i < out.size() && !firstFall; ++i)
        if (out[i] < out[i - 1]) firstFall = i;
    EXPECT_EQ(firstFall, 14994u - 7951u);
    // 128 BPM: after 200 bars the openings still fall on the 1/8-bar grid.
    auto fast = makeUnit<SVTempoGate>(0.4f, 128.0f);
    const double period = 240.0 / 128.0 * kSessionSampleRate / 8.0;
    const std::vector<float> long_ = run(*fast, std::vector<float>(static_cast<std::size_t>(period * 8 * 200), 1.0f));
    const auto open = openings(long_);
    ASSERT_GT(open.size(), 1500u);
    // Edges fall on whole frames of a fractional period: within one frame.
    const double span = static_cast<double>(open.back() - open.front());
    EXPECT_LE(std::abs(span - std::round(span / period) * period), 1.0);
}

TEST_F(BeatUnitsTest, BitCrusherHoldsRunsByKnobAndPassesAtDry) {
    std::vector<float> ramp(2000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.001f * static_cast<float>(i + 1);
    auto runs = [](const std::vector<float>& out, std::size_t from) {
        std::vector<std::size_t> lengths;
        std::size_t start = from;
        for (std::size_t i = from + 1; i < out.size(); ++i)
            if (out[i] != out[i - 1]) {
                lengths.push_back(i - start);
                start = i;
            }
        return lengths;
    };
    auto full = makeUnit<SVSampleRateReducer>(1.0f, 120.0f);
    const std::vector<float> crushed = run(*full, ramp);
    for (std::size_t i = 0; i < 45; ++i) EXPECT_EQ(crushed[i], 0.0f) << i;
    EXPECT_NE(crushed[45], 0.0f);
    for (std::size_t len : runs(crushed, 45)) EXPECT_EQ(len, 46u);
    auto fastest = makeUnit<SVSampleRateReducer>(0.0f, 120.0f);
    for (std::size_t len : runs(run(*fastest, ramp), 1)) EXPECT_EQ(len, 2u);
    auto crush = makeUnit<SVSampleRateReducer>(0.75f, 120.0f);
    for (std::size_t len : runs(run(*crush, ramp), 12)) EXPECT_EQ(len, 13u);

    // Dry: the input bit for bit, while the held sample keeps moving.
    auto dry = makeUnit<SVSampleRateReducer>(1.0f, 120.0f);
    dry->setWetDryValue(0.0f);
    EXPECT_EQ(run(*dry, ramp), ramp);
    dry->setWetDryValue(1.0f);
    const std::vector<float> after = run(*dry, std::vector<float>(100, 0.0f));
    EXPECT_EQ(after[0], ramp[45 + 46 * 42]);  // the last sample taken while dry
    expectRenderClean();
}

TEST_F(BeatUnitsTest, EchoDelayFollowsKnobAndTempo) {
    struct Case {
        float knob, bpm;
        double ms;
    };
    for (const Case& c : {Case{0.5f, 120.0f, 125.0}, Case{0.2f, 120.0f, 250.0}, Case{0.0f, 0.0f, 500.0},
                          Case{0.0f, 50.0f, 1000.0}, Case{0.999f, 120.0f, 31.25}, Case{1.0f, 120.0f, 15.625}})
        EXPECT_NEAR(BCDelay::delayMilliseconds(c.knob, c.bpm), c.ms, 1e-3) << c.knob << " at " << c.bpm;
}

TEST_F(BeatUnitsTest, EchoesRepeatAtTheBeatDivisionAndFollowATempoChange) {
    auto echo = makeUnit<BCDelay>(0.5f, 120.0f);
    std::vector<float> impulse(static_cast<std::size_t>(5512.5 * 5), 0.0f);
    impulse[100] = 1.0f;
    const std::vector<float> out = run(*echo, impulse);
    EXPECT_EQ(out[100], 1.0f + 0.0f);  // the dry impulse passes unchanged
    // Each echo: centroid and area of the window around 100 + k x 5512.5.
    double previous = 0.0;
    for (int k = 1; k <= 4; ++k) {
        const double centre = 100 + k * 5512.5;
        double area = 0, moment = 0;
        for (auto i = static_cast<std::size_t>(centre - 50); i < static_cast<std::size_t>(centre + 50); ++i) {
            area += out[i];
            moment += out[i] * static_cast<double>(i);
        }
        EXPECT_NEAR(moment / area, centre, 0.5) << "echo " << k;
        const double expected = k == 1 ? std::pow(10.0, -2.0 / 20.0) : 0.6 * previous;
        EXPECT_NEAR(area, expected, 0.01 * expected) << "echo " << k;
        previous = area;
    }
    // 60 BPM: the same knob now gives a quarter of a one-second beat.
    echo->setBpmValue(60.0f);
    EXPECT_EQ(echo->parameterValue(), 0.5f);
    echo->setEnabled(false);
    run(*echo, std::vector<float>(128, 0.0f));  // off: the line is cleared
    echo->setEnabled(true);
    std::vector<float> second(30000, 0.0f);
    second[0] = 1.0f;
    const std::vector<float> later = run(*echo, second);
    const auto peakAt = std::max_element(later.begin() + 1, later.end()) - later.begin();
    EXPECT_EQ(peakAt, 11025);
    expectRenderClean();
}

}  // namespace
}  // namespace test
}  // namespace mixlo
