// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/dsp/PCMFormatConversion.h"
#include "platform/dsp/SampleRateConverter.h"

using namespace mixlo;

namespace {

std::vector<float> sine(double freq, double rate, std::size_t frames) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * freq * i / rate));
    return s;
}

// Frequency from the first and last rising zero crossings, interpolated.
double measuredFrequency(const std::vector<float>& s, double rate, std::size_t skip) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = skip + 1; i + skip < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            double t = (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return (crossings - 1) * rate / (last - first);
}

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
    auto c = SampleRateConverter::create(48000, 44100, 1, &error);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->ratio(), 0.91875);
    auto out = convertAll(*c, sine(1000, 48000, 48000), 1000);
    EXPECT_NEAR(static_cast<double>(out.size()), 44100, 1);
    EXPECT_NEAR(measuredFrequency(out, 44100, 100), 1000.0, 0.05);
}

TEST(SampleRateConverter, ResetForgetsBufferedInput) {
    Ref<Error> error;
    auto c = SampleRateConverter::create(48000, 44100, 1, &error);
    ASSERT_TRUE(c);
    auto loud = sine(1000, 48000, 4800);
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
    for (const Case& c : {Case{0, 44100, 2}, Case{-44100, 44100, 2}, Case{NAN, 44100, 2}, Case{inf, 44100, 2},
                          Case{44100, inf, 2}, Case{44100, 48000, 0}, Case{2147483647.0, 44100, 2},
                          Case{44100, 2147483647.0, 2}, Case{44100 * 257.0, 44100, 2}, Case{1, 44100, 2}}) {
        SCOPED_TRACE(std::to_string(c.in) + " to " + std::to_string(c.out));
        Ref<Error> error;
        EXPECT_FALSE(SampleRateConverter::create(c.in, c.out, c.channels, &error));
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->domain().empty());
    }
    Ref<Error> error;
    EXPECT_TRUE(SampleRateConverter::create(768000, 44100, 2, &error));  // the fastest real file to a deck
    EXPECT_TRUE(SampleRateConverter::create(44100 * 256.0, 44100, 2, &error));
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
