// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "effects/TQSystemInfo.h"
#include "effects/TQTonalizerEffect.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Tonalizer {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQTonalizerEffect effect{7, &info};

    // Renders the input in control periods of 200 frames.
    void run(std::vector<float>& l, std::vector<float>& r) {
        for (std::size_t at = 0; at < l.size(); at += 200) {
            effect.updateGlides();
            int n = static_cast<int>(std::min<std::size_t>(200, l.size() - at));
            effect.process(l.data() + at, r.data() + at, n);
        }
    }
};

TEST(Tonalizer, NotesTextsAndTheTopOfTheTable) {
    struct Case {
        std::uint32_t noteMode, holdMode;
        float note, hold;
        double tableNote;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0.0f, 0.25f, 60, "C0"}, {0, 0, 0.5f, 0.25f, 90, "F#2"},  {6, 0, 1.0f / 6 - 1e-4f, 0.25f, 60, "C0"},
        {6, 0, 0.2f, 0.25f, 72, "C1"}, {6, 0, 0.99f, 0.25f, 120, "C5"}, {6, 0, 1.0f, 0.25f, 132, "C6"},
        {1, 2, 0.0f, 1.0f, 71, "B0"},  {7, 0, 0.5f, 0.25f, 89, "F2"},  // Major snaps F# to F
        {3, 2, 1.0f, 1.0f, 167, "B8"},                                 // past the table's top
    };
    for (const Case& c : cases) {
        Tonalizer t;
        t.effect.setParameterMode(0, c.noteMode);
        t.effect.setParameterMode(3, c.holdMode);
        t.effect.setParameter(3, c.hold);
        t.effect.setParameter(0, c.note);
        EXPECT_DOUBLE_EQ(t.effect.tableNote(0), c.tableNote) << c.noteMode << " " << c.note;
        EXPECT_EQ(t.effect.getParameterText(0, c.note), c.text) << c.noteMode << " " << c.note;
    }
    Tonalizer top;
    top.effect.setParameterMode(0, 3);
    top.effect.setParameterMode(3, 2);
    top.effect.setParameter(3, 1.0f);
    top.effect.setParameter(0, 1.0f);
    EXPECT_EQ(top.effect.getParameterName(3), "Rootnote");
    EXPECT_EQ(top.effect.getParameterText(3, 1.0f), "H");
    EXPECT_NEAR(top.effect.noteDelay(0), kRate / top.info.noteTable(128.0f), 1e-5);
    top.effect.setParameterMode(0, 24);  // past the list: refused
    EXPECT_EQ(top.effect.getParameterMode(0), 3u);
    top.effect.setParameterMode(3, 0);
    EXPECT_EQ(top.effect.getParameterText(3, 0.7f), "Hold");
    EXPECT_EQ(top.effect.getParameterText(2, 0.85f), "85.00");
}

// Frequency of the strongest component between lo and hi Hz (a fine DFT).
double peakHz(const std::vector<float>& v, std::size_t from, double lo, double hi) {
    double best = 0, bestPower = -1;
    for (double f = lo; f <= hi; f += 0.02) {
        std::complex<double> sum = 0;
        const std::complex<double> turn = std::polar(1.0, -2 * M_PI * f / kRate);
        std::complex<double> w = 1;
        for (std::size_t i = from; i < v.size(); ++i, w *= turn) sum += static_cast<double>(v[i]) * w;
        if (std::norm(sum) > bestPower) bestPower = std::norm(sum), best = f;
    }
    return best;
}

TEST(Tonalizer, RingsAtTheNoteOnNoise) {
    struct Case {
        std::uint32_t mode;
        float note;
        double hz;
    };
    for (const Case& c : {Case{0, 0.0f, 32.70}, Case{6, 0.2f, 65.41}}) {
        Tonalizer t;
        t.effect.setParameterMode(0, c.mode);
        t.effect.setParameter(0, c.note);
        t.effect.setParameter(1, c.note);
        t.effect.setParameter(2, 0.8f);
        t.effect.start();
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        std::vector<float> l(3 * test::kSecond), r(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = noise(random);
        t.run(l, r);
        EXPECT_NEAR(peakHz(l, test::kSecond, 0.9 * c.hz, 1.1 * c.hz) / c.hz, 1.0, 0.005) << c.hz;
    }
}

// Amplitude of one frequency over a window.
double amplitude(const std::vector<float>& v, std::size_t from, std::size_t n, double hz) {
    std::complex<double> sum = 0;
    for (std::size_t i = from; i < from + n; ++i)
        sum += static_cast<double>(v[i]) * std::polar(1.0, -2 * M_PI * hz * static_cast<double>(i) / kRate);
    return 2 * std::abs(sum) / static_cast<double>(n);
}

TEST(Tonalizer, HoldSustainsAndReleases) {
    Tonalizer t;
    t.effect.setParameter(2, 0.5f);
    t.effect.start();
    std::mt19937 random(4);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> l(test::kSecond), r(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = noise(random);
    t.run(l, r);
    t.effect.setParameter(3, 0.75f);  // hold in "Flat"
    std::vector<float> held(2 * test::kSecond, 0.0f), heldR(held.size(), 0.0f);
    t.run(held, heldR);  // the input stops
    EXPECT_EQ(t.effect.holdGain(), 1.0f);
    // The interpolated reads wear the overtones down; the fundamental stays.
    const std::size_t window = 22050;
    const double hz = t.info.noteTable(24.0f);
    EXPECT_NEAR(20 * std::log10(amplitude(held, test::kSecond + 64, window, hz) / amplitude(held, 64, window, hz)), 0.0,
                1.0);
    t.effect.setParameter(3, 0.25f);
    std::vector<float> rl(64, 0.0f), rr(64, 0.0f);
    t.effect.updateGlides();
    t.effect.process(rl.data(), rr.data(), 64);
    EXPECT_EQ(t.effect.holdGain(), 0.0f);
}

// A steady ring of a constant level, held in "Sweep": the output is that
// level times 1 + t, where t dips to −1 once per tremolo period.
TEST(Tonalizer, SweepTremoloPeriod) {
    for (float hold : {0.6f, 0.95f}) {
        Tonalizer t;
        t.effect.setParameterMode(3, 1);
        t.effect.setParameter(2, 0.5f);
        t.effect.start();
        std::vector<float> l(test::kSecond, 0.1f), r(l.size(), 0.1f);
        t.run(l, r);
        t.effect.setParameter(3, hold);
        std::vector<float> held(test::kSecond, 0.0f), heldR(held.size(), 0.0f);
        t.run(held, heldR);
        const std::uint32_t expected = static_cast<std::uint32_t>(22050) >> static_cast<unsigned>(5.5f * hold);
        EXPECT_EQ(t.effect.tremoloPeriod(), expected);
        std::vector<std::size_t> dips;
        for (std::size_t i = 2000; i + 1 < held.size(); ++i)
            if (held[i] < held[i - 1] && held[i] <= held[i + 1] && held[i] < 0.05f * held[1000]) dips.push_back(i);
        ASSERT_GE(dips.size(), 3u);
        double period = static_cast<double>(dips.back() - dips.front()) / static_cast<double>(dips.size() - 1);
        EXPECT_NEAR(period / expected, 1.0, 0.01) << hold;
    }
}

}  // namespace
}  // namespace mixlo
