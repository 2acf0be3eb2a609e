// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effects/EngineTables.h"
#include "effects/TQBufferPlayPitchedFaded.h"
#include "effects/TQGrainWindow.h"
#include "effects/TQStateVariableFilter.h"

namespace mixlo {
namespace {

// Magnitude of harmonic k of one 1024-point cycle (a plain DFT in double).
double harmonic(const Wavetable& t, int k) {
    std::complex<double> sum = 0;
    for (int i = 0; i < 1024; ++i)
        sum += static_cast<double>(t.values[i]) * std::polar(1.0, -2.0 * M_PI * k * i / 1024);
    return std::abs(sum) / 512.0;
}

struct ShapeCase {
    const char* name;
    const Wavetable& (*table)();
    int highest, step;
    bool squared;  // amplitudes fall with k² instead of k
    float peak;
};

TEST(Wavetables, HarmonicSeriesGuardsAndPeaks) {
    const ShapeCase cases[] = {
        {"saw", sawtoothWavetable, 511, 1, false, 1.0f},
        {"square", squareWavetable, 511, 2, false, 0.998f},
        {"triangle", triangleWavetable, 27, 2, true, 0.919f},
        {"square 145", limitedSquareWavetable, 145, 2, false, 0.998f},
        {"saw 153", limitedSawtoothWavetable, 153, 1, false, 0.997f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Wavetable& t = c.table();
        EXPECT_EQ(t.values[1024], t.values[0]);
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(t.differences[i], t.values[i + 1] - t.values[i]) << i;
        EXPECT_NEAR(*std::max_element(t.values.begin(), t.values.end()), c.peak, 0.01);
        double fundamental = harmonic(t, 1);
        for (int k = 2; k < 512; ++k) {
            double level = harmonic(t, k) / fundamental;
            bool inRecipe = k <= c.highest && (k - 1) % c.step == 0;
            if (inRecipe) {
                double expected = c.squared ? 1.0 / (k * k) : 1.0 / k;
                ASSERT_NEAR(level / expected, 1.0, 0.05) << "harmonic " << k;
            } else {
                ASSERT_LT(20 * std::log10(level + 1e-30), -80.0) << "harmonic " << k;
            }
        }
    }
}

TEST(PrimeTables, CountsAndLookups) {
    const auto& primes = primeTable();
    const auto& index = primeIndexTable();
    EXPECT_EQ(primes.front(), 2.0f);
    EXPECT_EQ(primes.back(), 44101.0f);
    EXPECT_TRUE(std::is_sorted(primes.begin(), primes.end()));
    EXPECT_EQ(index[0], 0.0f);
    EXPECT_EQ(index[2], 0.0f);
    EXPECT_EQ(index[3], 1.0f);
    EXPECT_EQ(index[100], 24.0f);
    EXPECT_EQ(index[44099], 4588.0f);
    // Every entry names the largest prime not above it.
    for (int i = 3; i < kPrimeIndexCount; i += 97) {
        auto p = primes[static_cast<std::size_t>(index[static_cast<std::size_t>(i)])];
        ASSERT_LE(p, static_cast<float>(i));
        ASSERT_GT(primes[static_cast<std::size_t>(index[static_cast<std::size_t>(i)]) + 1], static_cast<float>(i));
    }
}

TEST(GrainWindow, ShapesEndsAndGuard) {
    for (int shape = 0; shape < TQGrainWindow::kShapes; ++shape) {
        const float* t = TQGrainWindow::shapeTable(shape);
        EXPECT_EQ(t[256], t[255]) << shape;
        for (int i = 0; i <= 256; ++i) ASSERT_TRUE(t[i] >= -1e-6f && t[i] <= 1.0f) << shape << " " << i;
    }
    for (int i = 0; i <= 256; ++i) ASSERT_EQ(TQGrainWindow::shapeTable(7)[i], 1.0f);
    for (int shape : {0, 1, 2, 4}) {
        EXPECT_NEAR(TQGrainWindow::shapeTable(shape)[0], 0.0f, 1e-6f) << shape;
        EXPECT_NEAR(TQGrainWindow::shapeTable(shape)[255], 0.0f, 1e-6f) << shape;
    }
    // The four-term window's own sum of terms leaves 0.0216 at its ends.
    EXPECT_NEAR(TQGrainWindow::shapeTable(5)[0], 0.0216f, 1e-4f);
    EXPECT_NEAR(TQGrainWindow::shapeTable(5)[255], 0.0216f, 1e-4f);
    EXPECT_NEAR(TQGrainWindow::shapeTable(6)[128], 1.0f, 1e-3f);
    EXPECT_LT(TQGrainWindow::shapeTable(6)[0], 1e-4f);
    EXPECT_EQ(TQGrainWindow::shapeTable(3)[24], 1.0f);
    EXPECT_NEAR(TQGrainWindow::shapeTable(3)[12], 0.5f, 1e-6f);
    EXPECT_EQ(TQGrainWindow::shapeTable(4)[100], 1.0f);
    EXPECT_EQ(TQGrainWindow::shapeTable(4)[10], TQGrainWindow::shapeTable(1)[20]);
}

TEST(GrainWindow, LengthShapeAndReads) {
    TQGrainWindow window(2048);
    EXPECT_EQ(window.shape(), 0);
    EXPECT_NEAR(window.at(1024), 1.0f, 0.01f);
    EXPECT_NEAR(window.at(512), 0.5f, 0.01f);
    EXPECT_EQ(window.at(-10), 0.0f);  // held at its ends
    EXPECT_EQ(window.at(5000), 0.0f);
    window.setShape(8);
    EXPECT_EQ(window.shape(), 0);
    window.setShape(7);
    EXPECT_EQ(window.at(300), 1.0f);
    window.setLength(-100);
    EXPECT_EQ(window.start(), -100);
    EXPECT_EQ(window.end(), 0);
    EXPECT_DOUBLE_EQ(window.inverseLength(), 0.01);
    window.setLength(0);
    EXPECT_EQ(window.at(0), 1.0f);
}

// A stretch whose frame i holds i, so outputs name the positions read.
struct Stretch {
    std::vector<float> left, right;
    explicit Stretch(std::uint32_t frames) {
        for (std::uint32_t i = 0; i < frames; ++i) left.push_back(static_cast<float>(i)), right.push_back(-1.0f * i);
    }
    TQBufferPlayPitchedFaded player(double rate, std::uint32_t fade) {
        TQBufferPlayPitchedFaded p;
        p.left = left.data(), p.right = right.data();
        p.playLength = static_cast<std::uint32_t>(left.size());
        p.playRate = rate;
        p.fadeLength = fade;
        p.fadeGain = 1.0f;
        p.fadeStep = fade ? 1.0f / static_cast<float>(fade) : 0.0f;
        return p;
    }
};

TEST(BufferPlayer, RateTwoPlaysHalfTheFramesThenSilence) {
    Stretch stretch(1000);
    TQBufferPlayPitchedFaded p = stretch.player(2.0, 0);
    std::vector<float> l(64), r(64), all;
    int silentTotal = 0;
    for (int block = 0; block < 10; ++block) {
        silentTotal += p.play(l.data(), r.data(), 64);
        all.insert(all.end(), l.begin(), l.end());
    }
    EXPECT_EQ(silentTotal, 640 - 500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(all[static_cast<std::size_t>(i)], 2.0f * i) << i;
    for (std::size_t i = 500; i < all.size(); ++i) ASSERT_EQ(all[i], 0.0f) << i;
    EXPECT_EQ(r[0], 0.0f);
}

TEST(BufferPlayer, FadesInAndOut) {
    Stretch stretch(1000);
    // No fade length: the fade-out starts only at the end of the stretch.
    TQBufferPlayPitchedFaded p = stretch.player(1.0, 0);
    std::vector<float> l(100), r(100);
    for (int block = 0; block < 9; ++block) {
        EXPECT_EQ(p.play(l.data(), r.data(), 100), 0);
        EXPECT_FALSE(p.fadingOut);
    }
    EXPECT_EQ(p.play(l.data(), r.data(), 100), 1);  // the last frame has no successor
    EXPECT_FALSE(p.fadingOut);
    EXPECT_EQ(l[98], 998.0f);
    EXPECT_EQ(p.play(l.data(), r.data(), 100), 100);
    EXPECT_TRUE(p.fadingOut);

    // A fade of 200 frames at rate 1: the gain falls from frame 800 on and the
    // stretch ends silent; a fade-in from gain 0 rises by its step per frame.
    TQBufferPlayPitchedFaded q = stretch.player(1.0, 200);
    q.fadeGain = 0.0f;
    std::vector<float> out;
    for (int block = 0; block < 10; ++block) {
        q.play(l.data(), r.data(), 100);
        out.insert(out.end(), l.begin(), l.end());
    }
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[100], 100.0f * 0.5f, 1e-2f);
    EXPECT_EQ(out[700], 700.0f);
    EXPECT_NEAR(out[900], 900.0f * 0.5f, 1.0f);
    EXPECT_LT(out[998], 998.0f * 0.02f);
}

TEST(StateVariableBank, LanesMatchTheScalarFilter) {
    TQStateVariableBank bank(TQFilterOutput::Band);
    TQStateVariableFilter scalar[TQStateVariableBank::kLanes];
    for (int i = 0; i < TQStateVariableBank::kLanes; ++i) {
        bank.f[i] = 0.02f + 0.03f * static_cast<float>(i);
        bank.q[i] = 0.1f + 0.02f * static_cast<float>(i);
        scalar[i].f = bank.f[i], scalar[i].q = bank.q[i];
        scalar[i].output = TQFilterOutput::Band;
    }
    float values[TQStateVariableBank::kLanes];
    for (int n = 0; n < 2000; ++n) {
        float x = n == 0 ? 1.0f : std::sin(0.05f * static_cast<float>(n));
        std::fill(std::begin(values), std::end(values), x);
        bank.filter(values);
        for (int i = 0; i < TQStateVariableBank::kLanes; ++i)
            ASSERT_NEAR(values[i], scalar[i].run(x), 1e-3f * (1.0f + std::fabs(values[i]))) << n << " " << i;
    }
}

}  // namespace
}  // namespace mixlo
