// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQBeatStretcherDialtro.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::kRate;
enum Param { kAmount = 0, kGrain = 1, kDistance = 2, kPitch = 3 };

// The stretcher on its own tempo state, run in the slot engine's slices.
struct Stretcher {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQBeatStretcherDialtro fx{4, &info};
    Stretcher(float amount, float grain, float distance, float pitch, std::uint32_t window = 0,
              std::uint32_t direction = 0) {
        fx.setParameterMode(0, 0);
        fx.setParameterMode(1, window);
        fx.setParameterMode(2, direction);
        const float values[4] = {amount, grain, distance, pitch};
        for (int i = 0; i < 4; ++i) fx.setParameter(i, values[i]);
        fx.start();
    }
    void setTempo(double bpm) {
        info.setTempo(bpm);
        for (auto* listener : listeners) listener->tempoChanged();
    }
    // Runs `input` (both channels) through in slices of 64 frames; the left output.
    std::vector<float> run(const std::vector<float>& input) {
        std::vector<float> left = input, right = input;
        for (std::size_t at = 0; at < left.size(); at += 64) {
            int n = static_cast<int>(std::min<std::size_t>(64, left.size() - at));
            fx.process(left.data() + at, right.data() + at, n);
        }
        return left;
    }
};

// The first sounding frame after a silence of at least 16 frames from `from` on.
std::size_t nextGrain(const std::vector<float>& out, std::size_t from) {
    for (std::size_t silent = 0; from < out.size(); ++from) {
        if (out[from] != 0.0f && silent >= 16) return from;
        silent = out[from] == 0.0f ? silent + 1 : 0;
    }
    return out.size();
}

// The grain shapes as the test computes them, on the 256-point index scale.
double shape(int k, double x) {
    auto point = [k](int i) -> double {
        const double c = 0.024639944 * i;
        switch (k) {
        case 0:
            return i < 128 ? i / 128.0 : (255 - i) / 128.0;
        case 1:
            return (1 - std::cos(c)) / 2;
        case 2:
            return std::sin(0.012319972 * i);
        case 3:
            return std::min({1.0, i / 24.0, (255 - i) / 24.0});
        case 4:
            return i < 64    ? (1 - std::cos(0.024639944 * 2 * i)) / 2
                   : i < 192 ? 1.0
                             : (1 - std::cos(0.024639944 * 2 * (255 - i))) / 2;
        case 5:
            return 0.3635819 - 0.4891775 * std::cos(c) + 0.1365995 * std::cos(2 * c) + 0.0106411 * std::cos(3 * c);
        case 6: {
            auto bessel = [](double z) {
                double sum = 1 + z * z, term = 1;
                for (int m = 2; term > 1e-6; ++m) {
                    term = std::sqrt(std::pow(z, m) / std::tgamma(m + 1.0));
                    sum += term;
                }
                return sum;
            };
            double y = i * 0.007843138 - 1;
            return bessel(25.132742 * std::sqrt(std::max(0.0, 1 - y * y))) / bessel(25.132742);
        }
        default:
            return 1.0;
        }
    };
    int j = static_cast<int>(x);
    return point(j) + (point(std::min(j + 1, 255)) - point(j)) * (x - j);
}

TEST(BeatStretcher, ParametersAndTexts) {
    Stretcher s(0.5f, 0.7f, 0.2f, 0.5f);
    TQBeatStretcherDialtro& fx = s.fx;
    EXPECT_EQ(fx.name(), "Stretcher");
    EXPECT_EQ(fx.grainLength(), 3153u);
    EXPECT_DOUBLE_EQ(fx.grainDistance(), kRate * 0.01 + 0.2f * (kRate * 0.09));
    EXPECT_EQ(fx.captureSpan(), 8 * 22050);
    EXPECT_EQ(fx.maxGrainLength(), 5512u);
    struct Text {
        int index;
        float value;
        const char* text;
    } texts[] = {{0, 0.5f, "50.00"}, {1, 0.7f, "71 ms"}, {2, 0.2f, "28 ms"}, {3, 0.5f, "0"},
                 {3, 0.75f, "6"},    {3, 0.25f, "-6"},   {3, 0.49f, "0"},    {4, 0.5f, ""}};
    for (const Text& t : texts) EXPECT_EQ(fx.getParameterText(t.index, t.value), t.text) << t.index << " " << t.value;
    struct Ratio {
        float value;
        double ratio;
    } ratios[] = {{0.0f, 0.5}, {0.25f, 0.75}, {0.5f, 1.0}, {0.75f, 1.5}, {1.0f, 2.0}};
    for (const Ratio& r : ratios) {
        fx.setParameter(kPitch, r.value);
        EXPECT_DOUBLE_EQ(fx.pitchRatio(), r.ratio);
    }
    // Values a direct call may bring stay inside what the buffers hold.
    fx.setParameter(kGrain, 50.0f);
    EXPECT_EQ(fx.grainLength(), 4410u);
    fx.setParameter(kGrain, std::nanf(""));
    EXPECT_EQ(fx.grainLength(), 220u);
    fx.setParameter(9, 0.3f);
    EXPECT_EQ(fx.parameterValue(9), 0.0f);
}

TEST(BeatStretcher, ModesRenameAndOutOfListModesChangeNothing) {
    Stretcher s(0.5f, 0.7f, 0.2f, 0.5f, 1, 2);
    TQBeatStretcherDialtro& fx = s.fx;
    fx.setParameterMode(0, 7);
    EXPECT_EQ(fx.getParameterMode(0), 1u);
    EXPECT_EQ(fx.getParameterName(0), "Position");
    fx.setParameterMode(0, 0);
    EXPECT_EQ(fx.getParameterName(0), "Amount");
    fx.setParameterMode(1, 7);
    EXPECT_EQ(fx.getParameterMode(1), 7u);
    fx.setParameterMode(1, 8);
    fx.setParameterMode(2, 3);
    EXPECT_EQ(fx.getParameterMode(1), 7u);
    EXPECT_EQ(fx.getParameterMode(2), 2u);
    EXPECT_EQ(fx.getParameterMode(3), 0u);
}

TEST(BeatStretcher, GrainsSpanTheirLengthAndFollowEveryWindow) {
    // DC in, Distance 1 (4410 frames apart): each grain is its window alone.
    struct Size {
        float value;
        std::uint32_t frames;
    } sizes[] = {{0.0f, 220}, {0.25f, 1267}, {0.5f, 2315}};
    for (const Size& size : sizes) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "size " << size.value << " shape " << k);
            Stretcher s(0.0f, size.value, 1.0f, 0.5f, static_cast<std::uint32_t>(k));
            ASSERT_EQ(s.fx.grainLength(), size.frames);
            std::vector<float> out = s.run(std::vector<float>(3 * 4410, 1.0f));
            // Grains start on slice boundaries: the slice of a grain's first sounding frame.
            const int length = static_cast<int>(size.frames);
            int start = 0;
            for (int grain = 0; grain < 3; ++grain) {
                if (grain > 0) start = static_cast<int>(nextGrain(out, static_cast<std::size_t>(start))) / 64 * 64;
                double worst = 0;
                for (int i = 0; i < length - 1; ++i)
                    worst = std::max(
                        worst, std::fabs(out[static_cast<std::size_t>(start + i)] - shape(k, 255.0 * i / length)));
                EXPECT_LT(worst, 1e-3) << "grain " << grain;
                // The last frame and the gap up to the next grain are silent.
                for (int i = length - 1; i < 4410 - 64; ++i)
                    ASSERT_EQ(out[static_cast<std::size_t>(start + i)], 0.0f) << "grain " << grain << " frame " << i;
            }
        }
    }
}

TEST(BeatStretcher, PingPongAlternatesTheDirection) {
    // Grains of 220 frames every 4410 over a rising ramp, read after the capture is complete.
    Stretcher s(0.0f, 0.0f, 1.0f, 0.5f, 7, 2);
    std::vector<float> ramp(8 * 22050 + 5512 + 20 * 4410);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) * 1e-5f;
    std::vector<float> out = s.run(ramp);
    int rising = 0, falling = 0, lastDirection = 0;
    for (std::size_t start = 0; start + 4410 < out.size(); start += 64) {
        if (out[start] == 0.0f || (start > 0 && out[start - 1] != 0.0f)) continue;
        float a = out[start + 10], b = out[start + 200];
        int direction = b > a ? 1 : -1;
        EXPECT_NE(direction, lastDirection) << "grain at " << start;
        lastDirection = direction;
        (direction > 0 ? rising : falling)++;
    }
    EXPECT_GT(rising, 10);
    EXPECT_GT(falling, 10);
}

TEST(BeatStretcher, AmountOneRepeatsOneGrainAtTheGrainDistance) {
    Stretcher s(1.0f, 0.2f, 0.3f, 0.5f, 1);
    std::vector<float> out = s.run(test::noise(30000, 7));
    // Grain starts: the first non-zero frame after a silent one.
    std::vector<std::size_t> starts;
    for (std::size_t at = nextGrain(out, 0); at < out.size(); at = nextGrain(out, at)) starts.push_back(at - 1);
    ASSERT_GE(starts.size(), 4u);
    const std::size_t length = s.fx.grainLength() - 2;
    for (std::size_t g = 1; g + 1 < starts.size(); ++g) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < length; ++i) {
            double x = out[starts[0] + i], y = out[starts[g] + i];
            xy += x * y, xx += x * x, yy += y * y;
        }
        EXPECT_GT(xy / std::sqrt(xx * yy), 0.999) << "grain " << g;
    }
    double mean = static_cast<double>(starts.back() - starts.front()) / static_cast<double>(starts.size() - 1);
    EXPECT_NEAR(mean, s.fx.grainDistance(), 0.01 * s.fx.grainDistance());
}

TEST(BeatStretcher, WindowSurvivesATempoChange) {
    Stretcher s(0.0f, 0.5f, 1.0f, 0.5f, 1);
    s.setTempo(90);
    EXPECT_EQ(s.fx.captureSpan(), static_cast<int>(static_cast<float>(kRate * 60 / 90) * 8.0f));
    std::vector<float> out = s.run(std::vector<float>(4410, 1.0f));
    // A window reset at the tempo change spans the maximum grain; a grain started after it keeps its own length.
    const int length = static_cast<int>(s.fx.grainLength());
    for (int i = 0; i < length - 1; i += 7)
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], shape(1, 255.0 * i / length), 1e-3) << i;
    EXPECT_EQ(s.fx.getParameterMode(1), 1u);
}

TEST(BeatStretcher, SlowestTempoNeedsNoNewStorage) {
    Stretcher s(0.0f, 1.0f, 0.0f, 0.0f);
    const std::size_t reserved = s.fx.reservedBytes();
    for (double bpm : {45.0, 500.0, 45.0, 120.0}) {
        s.setTempo(bpm);
        EXPECT_EQ(s.fx.reservedBytes(), reserved) << bpm;
    }
    // Ten voices busy at the slowest tempo over a whole capture: reads stay inside the storage.
    s.setTempo(45);
    s.fx.start();
    std::vector<float> out = s.run(std::vector<float>(static_cast<std::size_t>(s.fx.captureSpan()) + 20000, 0.5f));
    EXPECT_GE(s.fx.activeVoices(), 8);
    EXPECT_FALSE(s.fx.capturing());
    for (float y : out) ASSERT_TRUE(std::isfinite(y));
}

// A full-wet slot of the stretcher from a writer-made preset, Hann grains.
std::unique_ptr<TQMixloLib> stretcherSlot(float amount, float grain, float distance, float pitch, bool position) {
    return test::loadedSlot(
        4, test::effectBody(4, {amount, grain, distance, pitch}, {{0, position ? 1 : 0}, {1, 1}, {2, 0}}));
}

// The strongest frequency within ±100 cents of `around`: a DFT on a 0.1-cent grid.
double peakHz(const std::vector<float>& x, std::size_t from, std::size_t count, double around) {
    double best = 0, bestHz = 0;
    for (double cents = -100; cents <= 100; cents += 0.1) {
        double hz = around * std::pow(2.0, cents / 1200);
        std::complex<double> sum = 0, turn = std::polar(1.0, -2 * M_PI * hz / kRate), at = 1;
        for (std::size_t i = 0; i < count; ++i, at *= turn) sum += static_cast<double>(x[from + i]) * at;
        if (std::abs(sum) > best) best = std::abs(sum), bestHz = hz;
    }
    return bestHz;
}

TEST(BeatStretcher, PitchRatioThroughTheFacade) {
    std::vector<float> sine(kRate);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate));
    struct Case {
        float pitch;
        double hz;
    } cases[] = {{0.0f, 220}, {0.25f, 330}, {0.75f, 660}, {1.0f, 880}};
    for (const Case& c : cases) {
        // Hann grains of 1477 frames, 4410 apart: each sounds alone and is measured whole.
        auto slot = stretcherSlot(0.0f, 0.3f, 1.0f, c.pitch, false);
        std::vector<float> out = test::renderSlot(*slot, sine);
        const std::size_t start = nextGrain(out, 3 * 4410);
        const auto span = static_cast<std::size_t>(1477 / (c.pitch <= 0.5f ? c.pitch + 0.5 : 2.0 * c.pitch));
        double hz = peakHz(out, start, span, c.hz);
        EXPECT_NEAR(1200 * std::log2(hz / c.hz), 0.0, 5.0) << c.pitch;
    }
}

TEST(BeatStretcher, FirstGrainAtRatioTwoWaitsForItsCountdown) {
    auto slot = stretcherSlot(0.0f, 0.7f, 0.2f, 1.0f, false);
    std::vector<float> out = test::renderSlot(*slot, test::noise(8000, 3));
    auto& fx = dynamic_cast<TQBeatStretcherDialtro&>(slot->engine().effect());
    ASSERT_EQ(fx.grainLength(), 3153u);
    // The slot fades the dry signal out over its first 600 frames; then only
    // grains sound, and the first starts in the slice holding frame 1576.
    const std::size_t firstGrain = 1576 / 64 * 64;
    for (std::size_t i = 600; i < firstGrain; ++i) ASSERT_LT(std::fabs(out[i]), 1e-6f) << i;
    float loudest = 0;
    for (std::size_t i = firstGrain; i < firstGrain + 1000; ++i) loudest = std::max(loudest, std::fabs(out[i]));
    EXPECT_GT(loudest, 0.05f);
}

}  // namespace
}  // namespace mixlo

namespace mixlo {
namespace {

TEST(BeatStretcher, PositionPlacesTheReadPointInTheCaptureAtEveryTempo) {
    // A chirp rising 100 Hz a second from 200 Hz at the switch-on; once the
    // capture is complete the knob moves Position to 0.5: four beats in.
    struct Case {
        double bpm, hz;
    } cases[] = {{120, 400.0}, {90, 466.7}, {174, 337.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        PresetBody body = test::effectBody(4, {0.0f, 0.7f, 1.0f, 0.5f}, {{0, 1}, {1, 1}, {2, 0}});
        body.knobDepths[0] = 1.0f;  // the knob adds to Position
        auto slot = test::loadedSlot(4, body);
        slot->setKnob(0.0f);
        const double beat = kRate * 60.0 / c.bpm;
        const auto captured = static_cast<std::size_t>(8 * beat + 5512 + 2000);
        std::vector<float> chirp(captured + static_cast<std::size_t>(kRate));
        for (std::size_t i = 0; i < chirp.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            chirp[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (200 * t + 50 * t * t)));
        }
        std::vector<float> left = chirp, right = chirp;
        slot->setBPM(c.bpm);
        slot->setActive(true);
        for (std::size_t at = 0; at < left.size(); at += 256) {
            if (at == captured / 256 * 256) slot->setKnob(0.5f);
            const int n = static_cast<int>(std::min<std::size_t>(256, left.size() - at));
            slot->process(left.data() + at, right.data() + at, n, 0.0);
        }
        auto& fx = dynamic_cast<TQBeatStretcherDialtro&>(slot->engine().effect());
        EXPECT_FALSE(fx.capturing());
        EXPECT_NEAR(fx.readPosition(), 0.5 * fx.captureSpan(), 1.0);
        // A whole grain of the placed read point, measured alone.
        const std::size_t start = nextGrain(left, captured + 5000);
        const double hz = peakHz(left, start, 3150, c.hz);
        EXPECT_NEAR(hz, c.hz, 0.02 * c.hz);
    }
}

}  // namespace
}  // namespace mixlo
