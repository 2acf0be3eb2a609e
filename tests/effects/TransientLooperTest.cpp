// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/TQSystemInfo.h"
#include "effects/TQTransientLooper.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

struct Looper {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{test::kRate, &listeners};
    TQTransientLooper effect{3, &info};

    Looper(std::uint32_t trigger, float p0, std::uint32_t holdMode, float p1, std::uint32_t effectMode) {
        effect.setParameterMode(0, trigger);
        effect.setParameterMode(1, holdMode);
        effect.setParameterMode(2, effectMode);
        effect.setParameter(0, p0);
        effect.setParameter(1, p1);
        effect.start();
    }
    // Renders in 64-frame pieces with a control period every 192 frames; the
    // pieces in which holds begin (also right after a release within the
    // same piece) and end.
    void run(std::vector<float>& l, std::vector<float>& r, std::vector<std::size_t>& begins,
             std::vector<std::size_t>& ends) {
        bool was = effect.holding(), wasReleasing = effect.releasing();
        for (std::size_t at = 0; at < l.size(); at += 64) {
            if (at % 192 == 0) effect.updateGlides();
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, l.size() - at)));
            const bool holding = effect.holding();
            if (holding && (!was || (wasReleasing && !effect.releasing()))) begins.push_back(at);
            if (!holding && was) ends.push_back(at);
            was = holding;
            wasReleasing = effect.releasing();
        }
    }
};

TEST(TransientLooper, HoldsStartAtClicksAboveTheThreshold) {
    Looper looper(0, 0.05f, 2, 0.0f, 0);  // "Free" at 0: 25 ms holds
    std::vector<float> l(200000, 0.0f), r(l.size(), 0.0f);
    for (std::size_t click : {20000u, 100000u}) std::fill(l.begin() + click, l.begin() + click + 200, 1.0f);
    std::fill(l.begin() + 60000, l.begin() + 60200, 0.04f);  // below the threshold
    std::vector<std::size_t> begins, ends;
    looper.run(l, r, begins, ends);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_NEAR(static_cast<double>(begins[0]), 20000.0, 64.0);
    EXPECT_NEAR(static_cast<double>(begins[1]), 100000.0, 64.0);
    EXPECT_EQ(ends.size(), 2u);  // the short holds release at once and end
}

TEST(TransientLooper, FreeHoldLengthsAndTexts) {
    Looper looper(1, 0.0f, 2, 1.0f, 0);
    EXPECT_EQ(looper.effect.getParameterText(1, 1.0f), "1.00 s");
    EXPECT_EQ(looper.effect.getParameterText(1, 0.0f), "10 ms");
    EXPECT_NEAR(looper.effect.holdFrames(0.0f), 0.025 * test::kRate, 1.0);
    // One hold: "Active" on for one block only.
    looper.effect.setParameter(0, 1.0f);
    std::vector<float> l(100000, 0.1f), r(l.size(), 0.1f);
    std::vector<std::size_t> begins, ends;
    bool was = false;
    for (std::size_t at = 0; at < l.size(); at += 64) {
        if (at == 64) looper.effect.setParameter(0, 0.0f);
        if (at % 192 == 0) looper.effect.updateGlides();
        looper.effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, l.size() - at)));
        if (looper.effect.holding() && !was) begins.push_back(at);
        if (!looper.effect.holding() && was) ends.push_back(at);
        was = looper.effect.holding();
    }
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(static_cast<double>(ends[0] - begins[0]), 1.015 * test::kRate, 64.0);

    Looper sync(0, 0.5f, 0, 0.0f, 0);
    EXPECT_EQ(sync.effect.getParameterText(1, 0.0f), "bar");
    EXPECT_DOUBLE_EQ(sync.effect.holdFrames(0.0f), 4 * test::kBeatAt120);
    EXPECT_EQ(sync.effect.getParameterName(2), "Speed");
    sync.effect.setParameterMode(2, 1);
    EXPECT_EQ(sync.effect.getParameterName(3), "Intensity");
}

TEST(TransientLooper, ActiveHoldsFollowEachOther) {
    Looper looper(1, 1.0f, 0, 0.5f, 2);  // "1\4" holds of the pan looper
    std::vector<float> l(6 * 22050, 0.1f), r(l.size(), 0.1f);
    std::vector<std::size_t> begins, ends;
    looper.run(l, r, begins, ends);
    ASSERT_GE(begins.size(), 4u);
    for (std::size_t k = 1; k < begins.size(); ++k)
        EXPECT_NEAR(static_cast<double>(begins[k] - begins[k - 1]), test::kBeatAt120, 64.0) << k;
}

TEST(TransientLooper, ReverbInputIsCutIntoTheHold) {
    Looper looper(1, 1.0f, 0, 0.0f, 1);  // a one-bar reverb hold
    looper.effect.setParameter(3, 1.0f);
    std::vector<float> l(64, 0.1f), r(64, 0.1f);
    std::size_t frozenAt = 0;
    for (std::size_t at = 0; at < 20000 && frozenAt == 0; at += 64) {
        if (at % 192 == 0) looper.effect.updateGlides();
        looper.effect.process(l.data(), r.data(), 64);
        if (looper.effect.reverb().frozen()) frozenAt = at;
    }
    EXPECT_NEAR(static_cast<double>(frozenAt), 0.3 * test::kBeatAt120, 64.0);
}

}  // namespace
}  // namespace mixlo
