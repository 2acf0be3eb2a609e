// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/dsp/PCMFormatConversion.h"
#include "platform/dsp/SampleRateConverter.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

using namespace mixlo;

namespace {

// A file rate the deck converts from.
constexpr double kFileRate = 48000.0;

// Converts a whole mono signal in blocks, flushing at the end.
std::vector<float> convertAll(SampleRateConverter& c, const std::vector<float>& in, std::size_t block) {
    std::vector<float> out;
    std::vector<float> chunk(block * 2);
    std::size_t pos = 0;
    for (;;) {
        const float* inPtr = in.data() + pos;
        const float* const* input = pos < in.size() ? &inPtr : nullptr;
        float* outPtr = chunk.data();
        std::size_t used = 0, done = 0;
        EXPECT_TRUE(c.process(input, std::min(block, in.size() - pos), &used, &outPtr, chunk.size(), &done));
        pos += used;
        out.insert(out.end(), chunk.begin(), chunk.begin() + done);
        if (!input && done == 0) break;
    }
    return out;
}

}  // namespace

TEST(SampleRateConverter, KeepsDurationAndPitch) {
    Ref<Error> error;
    auto c = SampleRateConverter::create(kFileRate, kSessionSampleRate, 1, &error);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->ratio(), 0.91875);
    auto out = convertAll(*c, test::sine(1000, 48000, 0.5f, kFileRate), 1000);
    EXPECT_NEAR(static_cast<double>(out.size()), kSessionSampleRate, 1);
    EXPECT_NEAR(test::zeroCrossingFrequency(out, kSessionSampleRate, 100, out.size() - 100), 1000.0, 0.05);
}

TEST(SampleRateConverter, ResetForgetsBufferedInput) {
    Ref<Error> error;
    auto c = SampleRateConverter::create(kFileRate, kSessionSampleRate, 1, &error);
    ASSERT_TRUE(c);
    auto loud = test::sine(1000, 4800, 0.5f, kFileRate);
    std::vector<float> out(8192);
    const float* in = loud.data();
    float* o = out.data();
    std::size_t used = 0, done = 0;
    c->process(&in, loud.size(), &used, &o, out.size(), &done);
    c->reset();
    // Silence in after the reset must give silence out: nothing of the sine is left.
    std::vector<float> silent(4800, 0.0f);
    const float* s = silent.data();
    c->process(&s, silent.size(), &used, &o, out.size(), &done);
    c->process(nullptr, 0, &used, &o, out.size(), &done);
    float peak = 0;
    for (std::size_t i = 0; i < done; ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_EQ(peak, 0.0f);
}

// A rate read from a forged header must not size the filter after it.
TEST(SampleRateConverter, RejectsUnusableRates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, out;
        std::uint32_t channels;
    };
    for (const Case& c : {Case{0, kSessionSampleRate, 2}, Case{-kSessionSampleRate, kSessionSampleRate, 2},
                          Case{NAN, kSessionSampleRate, 2}, Case{inf, kSessionSampleRate, 2},
                          Case{kSessionSampleRate, inf, 2}, Case{kSessionSampleRate, kFileRate, 0},
                          Case{2147483647.0, kSessionSampleRate, 2}, Case{kSessionSampleRate, 2147483647.0, 2},
                          Case{kSessionSampleRate * 257.0, kSessionSampleRate, 2}, Case{1, kSessionSampleRate, 2}}) {
        SCOPED_TRACE(std::to_string(c.in) + " to " + std::to_string(c.out));
        Ref<Error> error;
        EXPECT_FALSE(SampleRateConverter::create(c.in, c.out, c.channels, &error));
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->domain().empty());
    }
    Ref<Error> error;
    EXPECT_TRUE(SampleRateConverter::create(768000, kSessionSampleRate, 2, &error));  // the fastest real file to a deck
    EXPECT_TRUE(SampleRateConverter::create(kSessionSampleRate * 256.0, kSessionSampleRate, 2, &error));
}

TEST(PCMFormatConversion, MonoGoesToBothSidesAndExtraChannelsAreDropped) {
    const float mono[] = {1, 2, 3};
    const float quad[] = {1, 2, 3, 4, 5, 6, 7, 8};
    float l[3], r[3];
    deinterleaveToStereo(mono, 1, 3, l, r);
    EXPECT_EQ(r[2], 3.0f);
    EXPECT_EQ(l[0], 1.0f);
    deinterleaveToStereo(quad, 4, 2, l, r);
    EXPECT_EQ(l[1], 5.0f);
    EXPECT_EQ(r[1], 6.0f);
    float inter[4];
    interleaveStereo(l, r, 2, inter);
    EXPECT_EQ(inter[2], 5.0f);
    EXPECT_EQ(inter[3], 6.0f);
}
