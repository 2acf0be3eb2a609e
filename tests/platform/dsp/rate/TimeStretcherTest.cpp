// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsp/rate/TimeStretcher.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

// Runs a mono signal through the stretcher in the blocks it asks for, with
// the rate changed at the given input frames. Records each output frame and
// the input frame it stands for (interpolated from the consumed count).
struct Stretched {
    std::vector<float> out;
    std::vector<double> sourceFrame;
};

struct RateAt {
    std::size_t inputFrame;
    double rate;
};

Stretched stretch(TimeStretcher& ts, const std::vector<float>& input, std::vector<RateAt> rates, double pitch = 1.0,
                  bool sliced = false) {
    Stretched run;
    std::vector<float> outL(TimeStretcher::kMaxBlockFrames), outR(TimeStretcher::kMaxBlockFrames);
    float* out[2] = {outL.data(), outR.data()};
    ts.setStretchAndPitch(1.0 / rates.front().rate, pitch);
    ts.reset();
    std::size_t at = 0;
    std::size_t nextRate = 1;
    bool first = true;
    while (at < input.size()) {
        if (nextRate < rates.size() && at >= rates[nextRate].inputFrame)
            ts.setStretchAndPitch(1.0 / rates[nextRate++].rate, pitch);
        std::uint32_t n = first ? ts.framesNeededForFirstBlock() : ts.framesNeeded();
        n = static_cast<std::uint32_t>(std::min<std::size_t>(n, input.size() - at));
        const float* in[2] = {input.data() + at, input.data() + at};
        const double before = static_cast<double>(ts.consumedInputFrames());
        std::uint32_t got;
        if (sliced) {
            ts.takeBlockInput(in, n);
            for (std::uint32_t calls = ts.numberOfProcessCalls(); calls > 0; --calls) ts.processCall();
            got = ts.fetchOutput(out, TimeStretcher::kMaxBlockFrames);
        } else {
            got = ts.processBlock(in, n, out, TimeStretcher::kMaxBlockFrames);
        }
        const double after = static_cast<double>(ts.consumedInputFrames());
        for (std::uint32_t i = 0; i < got; ++i) {
            run.out.push_back(outL[i]);
            run.sourceFrame.push_back(before + (after - before) * i / got);
        }
        for (std::uint32_t i = 0; i < got; ++i)
            if (std::isfinite(outL[i])) {
                EXPECT_EQ(outL[i], outR[i]);
            }
        at += n;
        first = false;
    }
    return run;
}

TEST(TimeStretcher, KeepsThePitchWhileChangingTheTempo) {
    const std::size_t frames = framesFromSeconds(10);
    TimeStretcher ts(kSessionSampleRate);
    const Stretched run = stretch(ts, test::sine(1000.0, frames), {{0, 1.25}});
    EXPECT_NEAR(test::zeroCrossingFrequency(run.out, kSessionSampleRate, framesFromSeconds(1), framesFromSeconds(5)),
                1000.0, 2.0);
    // 10 s at 1.25 last 8 s: find where the output has used the whole input.
    std::size_t end = 0;
    while (end < run.sourceFrame.size() && run.sourceFrame[end] < frames - framesFromSeconds(1)) ++end;
    const double seconds = secondsFromFrames(end + kSessionSampleRate / 1.25);
    EXPECT_NEAR(seconds, 8.0, 8.0 * 0.005);
}

TEST(TimeStretcher, ShiftsThePitchWithoutChangingTheTempo) {
    TimeStretcher ts(kSessionSampleRate);
    const Stretched run =
        stretch(ts, test::sine(1000.0, framesFromSeconds(4)), {{0, 1.0}}, std::pow(2.0, 2.0 / 12.0), true);
    EXPECT_NEAR(test::zeroCrossingFrequency(run.out, kSessionSampleRate, framesFromSeconds(1), framesFromSeconds(3)),
                1122.46, 2.0);
    EXPECT_NEAR(static_cast<double>(run.out.size()), static_cast<double>(run.sourceFrame.back()), 64.0);
}

// Every output frame knows the input frame it came from: clicks once a second
// must come out where the consumed count says, through tempo changes too.
TEST(TimeStretcher, ConsumedCountLocatesEveryClickWithin25ms) {
    const auto second = static_cast<std::size_t>(framesFromSeconds(1));
    const std::size_t frames = 20 * second;
    std::vector<float> clicks(frames, 0.0f);
    for (std::size_t s = 1; s < 20; ++s)
        for (int i = 0; i < 32; ++i) clicks[s * second + i] = 0.9f * static_cast<float>(std::sin(i * 0.7));
    for (const auto engine :
         {TimeStretcher::Engine::Faster, TimeStretcher::Engine::Finer, TimeStretcher::Engine::FinerShort}) {
        TimeStretcher ts(kSessionSampleRate, engine);
        const Stretched run =
            stretch(ts, clicks, {{0, 1.0}, {5 * second, 1.3}, {10 * second, 0.8}, {15 * second, 1.08}});
        int found = 0;
        for (std::size_t s = 1; s < 19; ++s) {
            // The output frame whose stamp is the click's input frame...
            std::size_t o = 0;
            while (o < run.sourceFrame.size() && run.sourceFrame[o] < s * kSessionSampleRate) ++o;
            if (o + 2205 >= run.out.size()) break;
            // ...must be within 25 ms of the loudest output frame around it.
            std::size_t loudest = o - 2205;
            for (std::size_t i = o - 2205; i < o + 2205; ++i)
                if (std::fabs(run.out[i]) > std::fabs(run.out[loudest])) loudest = i;
            EXPECT_NEAR(static_cast<double>(loudest), static_cast<double>(o), 0.025 * kSessionSampleRate)
                << "click " << s;
            ++found;
        }
        EXPECT_GE(found, 17);
    }
}

TEST(TimeStretcher, ResetStartsCleanAfterGarbage) {
    // A stretcher fed non-finite samples stays poisoned until it is reset.
    TimeStretcher ts(kSessionSampleRate);
    std::vector<float> bad(8192, NAN);
    stretch(ts, bad, {{0, 1.1}});
    const Stretched run = stretch(ts, test::sine(1000.0, framesFromSeconds(1)), {{0, 1.1}});
    ASSERT_FALSE(run.out.empty());
    for (float v : run.out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(run.sourceFrame.front(), 0.0, 1.0);
}

}  // namespace
}  // namespace mixlo
