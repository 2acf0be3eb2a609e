// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/dsp/rate/VarispeedResampler.h"
#include "tests/support/ImageMeasure.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/Spectrum.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

// Bounds one render call; no test renders more at once.
constexpr std::uint32_t kMaxSlice = 4096;

// A mono signal served on both channels; counts what it is asked for.
class ArraySource : public VarispeedSource {
public:
    explicit ArraySource(std::vector<float> samples) : samples_(std::move(samples)) {}
    void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) override {
        framesRead += count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int64_t f = first + i;
            const float v = f >= 0 && f < static_cast<std::int64_t>(samples_.size()) ? samples_[f] : 0.0f;
            channels[0][i] = v;
            channels[1][i] = v;
        }
    }
    std::int64_t size() const { return static_cast<std::int64_t>(samples_.size()); }
    std::uint64_t framesRead = 0;

private:
    std::vector<float> samples_;
};

// Renders slices of 128 frames with the rate chosen per slice, appending left.
template <class RateForSlice>
std::vector<float> play(VarispeedResampler& r, ArraySource& source, int slices, RateForSlice rateFor) {
    std::vector<float> left, right(128), out;
    for (int s = 0; s < slices; ++s) {
        left.assign(128, 0.0f);
        float* dst[2] = {left.data(), right.data()};
        r.render(rateFor(s), dst, 128, source);
        out.insert(out.end(), left.begin(), left.end());
        EXPECT_EQ(left, right);
    }
    return out;
}

TEST(VarispeedResampler, RateOnePlaysTheInputUnchanged) {
    std::vector<float> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
    ArraySource source(ramp);
    VarispeedResampler r(kMaxSlice);
    r.setPosition(100);
    const auto out = play(r, source, 10, [](int) { return 1.0; });
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], ramp[100 + i]) << i;
    EXPECT_DOUBLE_EQ(r.position(), 100.0 + 1280.0);
}

TEST(VarispeedResampler, ReverseAtRateMinusOnePlaysTheExactDescendingRamp) {
    std::vector<float> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
    ArraySource source(ramp);
    VarispeedResampler r(kMaxSlice);
    r.setRate(-1.0);
    r.setPosition(3000);
    const auto out = play(r, source, 20, [](int) { return -1.0; });
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], ramp[3000 - i]) << i;
}

TEST(VarispeedResampler, RaisesPitchAndShortensPlayByTheRate) {
    // 10 s of 1 kHz at rate 1.08: 1080 Hz, used up after 9.26 s.
    const std::size_t frames = framesFromSeconds(10);
    ArraySource source(test::sine(1000.0, frames));
    VarispeedResampler r(kMaxSlice);
    r.setRate(1.08);
    std::vector<float> out;
    std::vector<float> left(128), right(128);
    float* dst[2] = {left.data(), right.data()};
    while (r.position() < static_cast<double>(frames)) {
        r.render(1.08, dst, 128, source);
        out.insert(out.end(), left.begin(), left.end());
    }
    EXPECT_NEAR(test::zeroCrossingFrequency(out, kSessionSampleRate, framesFromSeconds(1), framesFromSeconds(5)),
                1080.0, 0.1);
    EXPECT_NEAR(secondsFromFrames(out.size()), 10.0 / 1.08, secondsFromFrames(128));
    // Moving one way, every input frame is read once (plus the kernel's reach at both ends).
    EXPECT_LE(source.framesRead, frames + 128 * 1.08 + 2 * VarispeedResampler::kHalfWidth * 1.08 + 8);
}

struct RateSchedule {
    const char* name;
    std::vector<double> rates;  // one per block of 8 slices
};

class VarispeedRateChanges : public testing::TestWithParam<RateSchedule> {};

// A rate change, a stop or a reversal must not put a step into the output
// that is steeper than the signal played at the fastest rate used.
TEST_P(VarispeedRateChanges, MakeNoStepSteeperThanTheSignal) {
    const auto& rates = GetParam().rates;
    const double hz = 1000.0;
    const float amplitude = 0.5f;
    ArraySource source(test::sine(hz, framesFromSeconds(10), amplitude));
    VarispeedResampler r(kMaxSlice);
    r.setRate(rates.front());
    r.setPosition(framesFromSeconds(5));
    const auto out = play(r, source, static_cast<int>(rates.size()) * 8, [&](int s) { return rates[s / 8]; });

    double fastest = 0;
    for (double rate : rates) fastest = std::max(fastest, std::fabs(rate));
    const double ownSlope = 2.0 * std::numbers::pi * hz / kSessionSampleRate * amplitude * fastest;
    EXPECT_LE(test::largestStep(out), ownSlope * 1.02) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Schedules, VarispeedRateChanges,
                         testing::Values(RateSchedule{"jumps", {1.0, 1.75, 0.5, 1.08, 1.0}},
                                         RateSchedule{"through zero into reverse", {1.0, 0.0, -1.0, -2.0, 0.0, 1.0}},
                                         RateSchedule{"instant reverse", {1.0, -1.0, 1.0, -1.0}},
                                         RateSchedule{"scratch", {0.3, -0.7, 2.5, -3.0, 0.05, -0.05, 1.0}}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(VarispeedResampler, PositionFollowsTheRampedRateAndIgnoresNonFiniteRates) {
    ArraySource source(test::sine(440.0, framesFromSeconds(1)));
    VarispeedResampler r(kMaxSlice, 4.0);
    r.setPosition(1000);
    std::vector<float> left(100), right(100);
    float* dst[2] = {left.data(), right.data()};
    // From 1 to 2 over 100 frames: 100 + (1 + 2 + ... + 100) / 100 = 150.5 frames.
    r.render(2.0, dst, 100, source);
    EXPECT_NEAR(r.position(), 1000.0 + 150.5, 1e-9);
    r.render(NAN, dst, 100, source);
    EXPECT_NEAR(r.position(), 1150.5 + 200.0, 1e-9);
    r.render(100.0, dst, 10, source);  // clamped to the largest rate, 4
    EXPECT_DOUBLE_EQ(r.rate(), 4.0);
    for (float v : left) EXPECT_TRUE(std::isfinite(v));
}

// Renders `frames` output frames at a constant rate from `start`, in slices of 128.
std::vector<float> playSteady(ArraySource& source, double rate, double start, std::size_t frames) {
    VarispeedResampler r(kMaxSlice);
    r.setRate(rate);
    r.setPosition(start);
    return play(r, source, static_cast<int>((frames + 127) / 128), [&](int) { return rate; });
}

// The rates a deck plays most, slower and faster, a fast one, and reverse.
constexpr double kQualityRates[] = {0.5, 0.92, 1.08, 1.5, 3.0, -1.0};

// Content up to 16 kHz at 44.1 kHz is resampled cleanly: THD+N of sines and
// energy away from a log sweep at or below -90 dB, level flat within 0.1 dB.
TEST(VarispeedQuality, SinesComeOutCleanAndAtTheirLevel) {
    const std::size_t length = framesFromSeconds(5);  // 40000 frames at rate 3 from 2 s
    for (double tone : {1000.0, 5000.0, 10000.0, 15000.0}) {
        ArraySource source(test::sine(tone, length));
        for (double rate : kQualityRates) {
            const double heard = tone * std::fabs(rate);
            if (heard > 16000.0) continue;  // played above the band judged
            const auto out = playSteady(source, rate, framesFromSeconds(2), 40000);
            const test::ToneMeasure m = test::measureTone(out, heard, 4096);
            EXPECT_LE(m.strayDb, -90.0) << tone << " Hz at rate " << rate;
            EXPECT_NEAR(test::decibels(m.amplitude / 0.5), 0.0, 0.1) << tone << " Hz at rate " << rate;
        }
    }
}

TEST(VarispeedQuality, SweepLeavesNoAliasesOrImages) {
    // 20 Hz to 20 kHz over 10 s, logarithmic.
    const test::LogSweep sweep{20.0, 20000.0, 10.0};
    const std::size_t length = sweep.frames();
    const auto inputHz = [&](double frame) { return sweep.hzAt(frame); };
    ArraySource source(sweep.samples());
    for (double rate : kQualityRates) {
        const double start = rate > 0 ? 0.0 : static_cast<double>(length);
        const auto frames = static_cast<std::size_t>(static_cast<double>(length) / std::fabs(rate)) - 256;
        const auto out = playSteady(source, rate, start, frames);
        // Judged while both the content and what is heard of it stay within 16 kHz.
        const double worst = test::worstStrayEnergyDb(out, [&](std::size_t i) {
            const double f = inputHz(start + rate * static_cast<double>(i));
            const bool judged = f <= 16000.0 && f * std::fabs(rate) <= 16000.0 && f * std::fabs(rate) >= 40.0 &&
                                i >= 256;
            return judged ? f * std::fabs(rate) : -1.0;
        });
        EXPECT_LE(worst, -90.0) << "rate " << rate;
    }
}

// Full-band content (cymbals reach past 16 kHz) at any rate from 0.25 to 4,
// either way: nothing of it may repeat or fold into the output's band up to
// 16 kHz above -90 dB. A sweep to 20 kHz finds each image and alias apart;
// noise with notches finds them all at once, where the notches land.
TEST(VarispeedQuality, FullBandContentLeavesNoImageOrAliasBelow16kHz) {
    const test::LogSweep sweep{20.0, 20000.0, 5.0};
    ArraySource sweepSource(sweep.samples());
    const std::vector<test::Band> notches = {{800, 1400}, {2600, 3600}, {5500, 7000}, {10000, 12000}, {14000, 16000}};
    ArraySource noiseSource(test::notchedNoise(std::size_t{1} << 20, notches, 27));
    for (double rate : {0.25, 0.5, 0.73, 0.85, 0.92, 1.0, 1.08, 1.5, 2.0, 2.5, 3.0, 4.0, -0.5, -1.08, -2.0, -4.0}) {
        const double speed = std::fabs(rate);
        // Rate 1 from a whole frame plays the input itself: from half a frame.
        const double start = (rate > 0 ? 0.0 : static_cast<double>(sweepSource.size())) + 0.5;
        const auto frames = static_cast<std::size_t>(static_cast<double>(sweepSource.size()) / speed) - 512;
        const auto out = playSteady(sweepSource, rate, start, frames);
        const double sweepDb = test::worstStrayInBandDb(
            out,
            [&](std::size_t i) {
                const double at = start + rate * static_cast<double>(i);
                return i >= 256 && at >= 64.0 && at <= static_cast<double>(sweepSource.size()) - 64.0
                           ? sweep.hzAt(at) * speed
                           : -1.0;
            },
            sweep.amplitude, 16000.0);
        EXPECT_LE(sweepDb, -90.0) << "sweep at rate " << rate;

        const double noiseStart = rate > 0 ? 1024.5 : static_cast<double>(noiseSource.size()) - 1024.5;
        const auto played = playSteady(noiseSource, rate, noiseStart, std::size_t{32768} * 6);
        const std::vector<float> steady(played.begin() + 256, played.end());
        const double noiseDb = test::worstNotchFillDb(steady, rate, notches, 16000.0);
        EXPECT_LE(noiseDb, -90.0) << "noise at rate " << rate;
    }
}

// While the rate moves, every output frame is still the signal at the
// position played: rate changes of 1 % per slice (slower and faster than
// 1, and fast enough to stretch the kernel), and a sweep from -1 to +1
// over a second through zero, stay within -90 dB of the ideal, so there is
// no step or click at all, let alone one steeper than the signal.
TEST(VarispeedQuality, MovingRatesPlayTheSignalAtEveryPosition) {
    struct Case {
        const char* name;
        double hz;
        int slices;
        std::function<double(int)> rateFor;  // per 128-frame slice
    };
    const int second = static_cast<int>(framesFromSeconds(1) / 128);
    const Case cases[] = {
        {"1 % per slice up and down", 5000.0, 220,
         [](int s) { return s < 110 ? 0.5 * std::pow(1.01, s) : 1.5 * std::pow(0.99, s - 110); }},
        {"1 % per slice from 1.5 to 3.5", 3000.0, 85, [](int s) { return 1.5 * std::pow(1.01, s); }},
        {"-1 to +1 through zero", 1000.0, second, [&](int s) { return -1.0 + 2.0 * s / second; }},
        {"-1 to +1 through zero, 5 kHz", 5000.0, second, [&](int s) { return -1.0 + 2.0 * s / second; }},
    };
    for (const Case& c : cases) {
        const float amplitude = 0.5f;
        ArraySource source(test::sine(c.hz, framesFromSeconds(6), amplitude));
        VarispeedResampler r(kMaxSlice);
        r.setRate(c.rateFor(0));
        r.setPosition(framesFromSeconds(3));
        double worst = 0.0;
        std::vector<float> left(128), right(128);
        float* dst[2] = {left.data(), right.data()};
        for (int s = 0; s < c.slices; ++s) {
            // The rate ramps linearly across the slice: frame i plays the
            // position reached after i steps of the ramped rate.
            const double from = r.rate(), to = c.rateFor(s + 1);
            double p = r.position();
            r.render(to, dst, 128, source);
            for (int i = 0; i < 128; ++i) {
                const double ideal = amplitude * std::sin(2.0 * std::numbers::pi * c.hz * p / kSessionSampleRate);
                worst = std::max(worst, std::fabs(left[i] - ideal));
                p += from + (to - from) / 128 * (i + 1);
            }
        }
        EXPECT_LE(test::decibels(worst / amplitude), -90.0) << c.name;
    }
}

// A program may exit while a deck's render thread still plays: the shared
// kernel tables outlive the exit, so that last slice reads nothing freed.
TEST(VarispeedResamplerExit, ThePlayingThreadReadsNothingFreedWhileTheProgramExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            std::thread([&started] {
                VarispeedResampler resampler(128);
                ArraySource source(std::vector<float>(4096, 0.25f));
                std::vector<float> left(128), right(128);
                float* out[2] = {left.data(), right.data()};
                for (double rate = 0.5;; rate = rate > 2 ? 0.5 : rate + 0.01) {
                    resampler.render(rate, out, 128, source);
                    if (resampler.position() > 3000) resampler.setPosition(0);
                    started = true;
                }
            }).detach();
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mixlo
