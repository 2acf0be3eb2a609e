// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/TQFilterBank.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Bank {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    std::unique_ptr<TQFilterBank> effect = std::make_unique<TQFilterBank>(5, &info);

    // Settles the taps (a 100 ms glide, then a control period), then starts.
    void settle() {
        std::vector<float> l(200, 0.0f), r(200, 0.0f);
        for (int period = 0; period < 60; ++period) {
            effect->updateGlides();
            effect->process(l.data(), r.data(), 200);
        }
        effect->start();
    }
    std::vector<float> impulseResponse(std::size_t frames) {
        std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
        l[0] = 1.0f;
        for (std::size_t at = 0; at < frames; at += 200) {
            effect->updateGlides();
            effect->process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(200, frames - at)));
        }
        return l;
    }
};

TEST(FilterBank, BandCountsAndSkips) {
    Bank bank;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bank.effect.get()) % 32, 0u);
    struct Case {
        float band;
        std::uint32_t skip;
        std::vector<int> sounding;
    };
    const Case cases[] = {
        {0.0f, 0, {0, 1}},
        {0.5f, 2, {0, 3, 6, 9, 12, 15}},
        {0.5f, 1, {0, 2, 4, 6, 8, 10, 12, 14, 16}},
    };
    for (const Case& c : cases) {
        bank.effect->setParameterMode(3, c.skip);
        bank.effect->setParameter(3, c.band);
        std::vector<int> sounding;
        for (int i = 0; i < TQFilterBank::kBands; ++i)
            if (bank.effect->bandGainTarget(i) == 1.0f) sounding.push_back(i);
        EXPECT_EQ(sounding, c.sounding) << c.band << " " << c.skip;
    }
    bank.effect->setParameterMode(3, 0);
    bank.effect->setParameter(3, 1.0f);
    EXPECT_EQ(bank.effect->bandCount(), 32);
    bank.effect->setParameter(2, 1.0f);
    bank.effect->start();
    EXPECT_NEAR(bank.effect->resonance(), 0.99, 1e-9);
    EXPECT_NEAR(bank.effect->outputFactor(), 0.05f, 1e-3f);
    bank.effect->setParameter(3, 0.5f);
    EXPECT_NEAR(bank.effect->outputFactor(), 0.1f, 1e-3f);
}

// "Sync" 0.5 spaces 14 taps half a beat apart: each echo begins exactly at
// its tap's delay, after the band before it has rung out.
TEST(FilterBank, SyncedTapsEchoOnTheGrid) {
    Bank bank;
    bank.effect->setParameterMode(0, 1);
    bank.effect->setParameter(0, 0.5f);
    EXPECT_EQ(bank.effect->getParameterText(0, 0.5f), "4");
    bank.effect->setParameter(2, 0.0f);
    bank.effect->setParameter(3, 0.4f);
    ASSERT_EQ(bank.effect->bandCount(), 14);
    bank.settle();
    std::vector<float> out = bank.impulseResponse(15 * 11025);
    for (int i = 0; i < 14; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 11025;
        EXPECT_DOUBLE_EQ(bank.effect->tapDelay(i), static_cast<double>(at));
        if (i > 0) {
            EXPECT_LT(std::fabs(out[at - 1]), 1e-6f) << i;
        }
        EXPECT_GT(std::fabs(out[at]), 1e-4f) << i;
    }
    EXPECT_LT(std::fabs(out[14 * 11025 + 10]), 1e-6f);
}

// Below 10 frames of spacing every tap reads the input: a parallel bank of
// band-passes, each f(1 − z⁻¹) / (1 + (fq + f² − 2) z⁻¹ + (1 − fq) z⁻²).
TEST(FilterBank, ParallelBankMatchesTheAnalyticResponse) {
    Bank bank;
    bank.effect->setParameterMode(0, 2);
    bank.effect->setParameter(0, 0.0f);
    bank.effect->setParameter(1, 0.3f);
    bank.effect->setParameter(2, 0.6f);
    bank.effect->setParameter(3, 0.2f);
    bank.settle();
    const std::size_t n = 32768;
    std::vector<float> out = bank.impulseResponse(n);
    const double q = 1.0 - 0.99 * 0.6f * 0.6f;
    const double g = bank.effect->outputFactor();
    for (int k = 0; k < 40; ++k) {
        const double hz = 30.0 * std::pow(600.0, k / 39.0);
        const std::complex<double> zInv = std::polar(1.0, -2 * M_PI * hz / kRate);
        std::complex<double> analytic = 0;
        for (int i = 0; i < TQFilterBank::kBands; ++i) {
            const double f = bank.effect->bandFrequency(i);
            if (bank.effect->bandGainTarget(i) == 0.0f) continue;
            analytic += g * f * (1.0 - zInv) / (1.0 + (f * q + f * f - 2.0) * zInv + (1.0 - f * q) * zInv * zInv);
        }
        std::complex<double> measured = 0;
        for (std::size_t i = 0; i < n; ++i)
            measured += static_cast<double>(out[i]) * std::polar(1.0, -2 * M_PI * hz * static_cast<double>(i) / kRate);
        const double analyticDb = 20 * std::log10(std::abs(analytic));
        if (analyticDb < -40) continue;
        EXPECT_NEAR(20 * std::log10(std::abs(measured)), analyticDb, 0.2) << hz;
    }
}

TEST(FilterBank, StorageFollowsTheSlowestTempo) {
    Bank bank;
    const std::uint32_t capacity = bank.effect->lineCapacity();
    for (double bpm : {45.0, 499.0, 45.0}) {
        bank.info.setTempo(bpm);
        bank.effect->tempoChanged();
        EXPECT_EQ(bank.effect->lineCapacity(), capacity);
    }
    EXPECT_EQ(bank.effect->getParameterText(2, 0.5f), "50.00");
    EXPECT_EQ(bank.effect->getParameterText(0, 0.0f), "32.70 hz");
}

}  // namespace
}  // namespace mixlo
