// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQMultiModeFilterWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::kRate;
constexpr int kLP12 = 4, kHP12 = 5, kBR12 = 6, kBP12 = 7, kLP24 = 8, kHP24 = 9, kBR24 = 10, kBP24 = 11;

// Runs the effect as the slot engine does: a control step every 200 frames,
// slices of at most 64.
void run(TQEffect& effect, std::vector<float>& left, std::vector<float>& right) {
    const int n = static_cast<int>(left.size());
    for (int at = 0; at < n; at += 200) {
        effect.updateGlides();
        for (int piece = at; piece < std::min(at + 200, n); piece += 64) {
            int frames = std::min({64, at + 200 - piece, n - piece});
            effect.process(left.data() + piece, right.data() + piece, frames);
        }
    }
}

struct Filter {
    TQSystemInfo info{kRate, nullptr};
    TQMultiModeFilterWhirlon effect{24, &info};
    Filter(int type, float cutoff = 0.5f, float reso = 0.5f, bool link = true) {
        effect.setParameterMode(2, link ? 1 : 0);
        effect.setParameterMode(0, static_cast<std::uint32_t>(type));
        for (int i : {0, 2}) effect.setParameter(i, cutoff);
        for (int i : {1, 3}) effect.setParameter(i, reso);
        effect.start();
    }
};

// The settled gain at a frequency that fits the window exactly.
double gainDb(int type, double hz, int window = 16384) {
    Filter f(type);
    const int settle = 8192;
    std::vector<float> left(static_cast<std::size_t>(settle + window)), right;
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
    right = left;
    run(f.effect, left, right);
    std::complex<double> sum = 0;
    for (int i = 0; i < window; ++i)
        sum += static_cast<double>(left[static_cast<std::size_t>(settle + i)]) *
               std::polar(1.0, -2 * M_PI * hz * (settle + i) / kRate);
    return 20 * std::log10(std::abs(sum) * 2.0 / window / 0.5);
}

// The cookbook response in double precision.
double cookbookDb(int kind, double cutoff, double q, double hz) {
    double w = 2 * M_PI * cutoff / kRate, s = std::sin(w), c = std::cos(w), alpha = s / (2 * q), a0 = 1 + alpha;
    double b[3];
    switch (kind) {
    case 0:
        b[0] = (1 - c) / 2, b[1] = 1 - c, b[2] = (1 - c) / 2;
        break;
    case 1:
        b[0] = (1 + c) / 2, b[1] = -(1 + c), b[2] = (1 + c) / 2;
        break;
    case 2:
        b[0] = 1, b[1] = -2 * c, b[2] = 1;
        break;
    default:
        b[0] = alpha, b[1] = 0, b[2] = -alpha;
        break;
    }
    std::complex<double> z = std::polar(1.0, -2 * M_PI * hz / kRate);
    std::complex<double> num = b[0] + b[1] * z + b[2] * z * z;
    std::complex<double> den = a0 + (-2 * c) * z + (1 - alpha) * z * z;
    return 20 * std::log10(std::abs(num / den));
}

std::vector<double> testFrequencies() {
    std::vector<double> out;
    const int window = 16384;
    for (int k = 0; k < 20; ++k) {
        double hz = 40.0 * std::pow(18000.0 / 40.0, k / 19.0);
        out.push_back(std::round(hz * window / kRate) * kRate / window);
    }
    return out;
}

TEST(MultiModeFilter, ControlMappings) {
    TQSystemInfo info(kRate, nullptr);
    TQMultiModeFilterWhirlon f(24, &info);
    f.setParameterMode(2, 0);
    struct Case {
        float value, hz;
    } cutoffs[] = {{0.0f, 30.0f}, {0.5f, 2280.0f}, {1.0f, 18030.0f}};
    for (const Case& c : cutoffs) {
        f.setParameter(0, c.value);
        f.setParameter(2, c.value);
        EXPECT_FLOAT_EQ(f.leftCutoff(), c.hz);
        EXPECT_FLOAT_EQ(f.rightCutoff(), c.hz);
    }
    f.setParameter(1, 0.0f);
    EXPECT_FLOAT_EQ(f.leftQ(), 0.1f);
    f.setParameter(3, 1.0f);
    EXPECT_FLOAT_EQ(f.rightQ(), 2.6f);
    EXPECT_EQ(f.getParameterText(0, 0.5f), "50.00");
    EXPECT_EQ(f.getParameterName(3), "Reso R");
    // Link takes the left controls at once; unlinking restores the right ones.
    f.setParameter(0, 0.5f);
    f.setParameterMode(2, 1);
    EXPECT_FLOAT_EQ(f.rightCutoff(), 2280.0f);
    EXPECT_FLOAT_EQ(f.rightQ(), 0.1f);
    f.setParameterMode(2, 0);
    EXPECT_FLOAT_EQ(f.rightCutoff(), 18030.0f);
    EXPECT_FLOAT_EQ(f.rightQ(), 2.6f);
}

TEST(MultiModeFilter, TwelveDbTypesFollowTheCookbook) {
    struct Type {
        int type, kind;
    } types[] = {{kLP12, 0}, {kHP12, 1}, {kBR12, 2}};
    for (const Type& t : types) {
        for (double hz : testFrequencies()) {
            double reference = cookbookDb(t.kind, 2280.0, 1.35, hz);
            if (reference < -60.0) continue;
            EXPECT_NEAR(gainDb(t.type, hz), reference, 0.1) << "type " << t.type << " at " << hz << " Hz";
        }
    }
}

TEST(MultiModeFilter, TwentyFourDbTypesDoubleTheSlope) {
    struct Type {
        int type, kind;
    } types[] = {{kLP24, 0}, {kHP24, 1}, {kBR24, 2}};
    for (const Type& t : types) {
        for (double hz : testFrequencies()) {
            double reference = 2 * cookbookDb(t.kind, 2280.0, 1.35, hz);
            if (reference < -60.0) continue;
            EXPECT_NEAR(gainDb(t.type, hz), reference, 0.2) << "type " << t.type << " at " << hz << " Hz";
        }
    }
}

TEST(MultiModeFilter, BandPassTypesAreTheSameTwoStagesWithGain) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> input(20000);
    for (float& x : input) x = noise(random);
    std::vector<float> a = input, ar = input, b = input, br = input;
    Filter twelve(kBP12), twentyFour(kBP24);
    run(twelve.effect, a, ar);
    run(twentyFour.effect, b, br);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ar, br);
    for (double hz : testFrequencies()) {
        double reference = 2 * cookbookDb(3, 2280.0, 1.35, hz) + 20 * std::log10(2.4);
        if (reference < -60.0) continue;
        EXPECT_NEAR(gainDb(kBP12, hz), reference, 0.1) << hz;
    }
}

TEST(MultiModeFilter, LinkedRightControlsChangeNothing) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> input(6000);
    for (float& x : input) x = noise(random);
    for (int type = 0; type < 12; ++type) {
        Filter plain(type), moved(type);
        std::vector<float> l1 = input, r1 = input, l2 = input, r2 = input;
        moved.effect.setParameter(2, 0.9f);
        moved.effect.setParameter(3, 0.1f);
        run(plain.effect, l1, r1);
        run(moved.effect, l2, r2);
        EXPECT_EQ(l1, l2) << type;
        EXPECT_EQ(r1, r2) << type;
        EXPECT_EQ(l1, r1) << type;  // one filter for both channels
    }
}

TEST(MultiModeFilter, TinyOutputsFlushToZero) {
    for (int type = kLP12; type <= kBP24; ++type) {
        Filter f(type);
        std::vector<float> left(2000), right(2000);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 2 ? 1e-9f : -1e-9f);
        run(f.effect, left, right);
        for (float y : left) ASSERT_EQ(y, 0.0f) << type;
    }
    // Impulse tails end in exact zeros instead of denormals.
    Filter f(kLP24);
    std::vector<float> left(test::kSecond, 0.0f), right(test::kSecond, 0.0f);
    left[0] = right[0] = 1.0f;
    run(f.effect, left, right);
    EXPECT_EQ(left.back(), 0.0f);
    for (float y : left) ASSERT_TRUE(y == 0.0f || std::fabs(y) >= 5.9604645e-8f);
}

TEST(MultiModeFilter, DirectFilterTypesFilter) {
    // Highpass removes a constant; Lowpass keeps it; both settle finite.
    for (int type : {0, 2}) {
        Filter f(type, 0.3f, 0.2f);
        std::vector<float> left(test::kSecond, 0.25f), right(test::kSecond, 0.25f);
        run(f.effect, left, right);
        float last = left.back();
        if (type == 0)
            EXPECT_NEAR(last, 0.0f, 1e-3);
        else
            EXPECT_NEAR(last, 0.25f, 1e-2);
    }
    // Unlinked, each channel has its own controls.
    Filter f(2, 0.1f, 0.0f, false);
    f.effect.setParameter(2, 1.0f);
    std::vector<float> left(4410), right(4410);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 2 ? 0.5f : -0.5f);
    run(f.effect, left, right);
    EXPECT_LT(std::fabs(left.back()), 0.01f);
    EXPECT_GT(std::fabs(right.back()), 0.1f);
}

// The same cookbook low-pass run by an independent implementation.
TEST(MultiModeFilter, MatchesSoxLowPass) {
    TempFolder folder;
    const std::size_t frames = static_cast<std::size_t>(kRate * 10);
    std::mt19937 random(2280);
    std::normal_distribution<float> noise(0.0f, 0.1f);  // −20 dBFS
    std::vector<float> input(frames);
    for (float& x : input) x = noise(random);
    {
        std::ofstream out(folder / "in.f32", std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(frames * 4));
    }
    std::string rate = std::to_string(static_cast<int>(kRate));
    std::string command = "sox -D -t f32 -r " + rate + " -c 1 '" + folder / "in.f32" + "' -t f32 '" +
                          folder / "out.f32" + "' lowpass 2280 1.35q 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox is needed: " << command;
    std::vector<float> reference(frames);
    {
        std::ifstream in(folder / "out.f32", std::ios::binary);
        in.read(reinterpret_cast<char*>(reference.data()), static_cast<std::streamsize>(frames * 4));
        ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(frames * 4));
    }
    Filter f(kLP12);
    std::vector<float> left = input, right = input;
    run(f.effect, left, right);
    double signal = 0, residual = 0;
    for (std::size_t i = 4410; i < frames; ++i) {
        signal += static_cast<double>(left[i]) * left[i];
        double d = static_cast<double>(left[i]) - reference[i];
        residual += d * d;
    }
    double db = 10 * std::log10(residual / signal);
    EXPECT_LT(db, -70.0);
    std::printf("residual against sox: %.1f dB\n", db);
}

TEST(MultiModeFilter, SlotPassesTheInputUntouchedUntilTheStart) {
    TempFolder folder;
    PresetBody body = test::filterBody();
    body.modes[1] = {0, kHP12};
    body.baseValues = {0.95f, 0.5f, 0.95f, 0.5f, 1.0f};
    body.startQuantise = 3;
    std::string path = folder / "hp.tqx";
    ASSERT_TRUE(writePresetFile(path, {}, body));
    auto slot = TQMixloLib::create(24, kRate, createEffect);
    ASSERT_EQ(slot->loadPreset(path), kPresetLoaded);
    slot->setBPM(120.0);
    std::vector<float> left(test::kSecond), right(test::kSecond);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = noise(random);
    const std::vector<float> input = left;
    slot->setActive(true);
    const double start = 0.5;  // the next beat is half a beat away
    for (std::size_t at = 0; at < left.size(); at += 512) {
        int n = static_cast<int>(std::min<std::size_t>(512, left.size() - at));
        slot->process(left.data() + at, right.data() + at, n, start + static_cast<double>(at) / test::kBeatAt120);
    }
    const auto startFrame = static_cast<std::size_t>(test::kBeatAt120 / 2);
    for (std::size_t i = 0; i < startFrame; ++i) ASSERT_EQ(left[i], input[i]) << i;
    EXPECT_NE(left[startFrame], input[startFrame]);
}

}  // namespace
}  // namespace mixlo
