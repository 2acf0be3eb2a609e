// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/dsp/BufferOps.h"

namespace mixlo {
namespace {

constexpr std::uint32_t kFrames = 300;

// Two channels; sample i of channel c holds 1000 * c + i + 1, so every value
// tells where it came from and none is 0.
struct Stereo {
    std::vector<float> l, r;
    float* ch[2];
    Stereo() : l(kFrames), r(kFrames), ch{l.data(), r.data()} {
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            l[i] = static_cast<float>(i + 1);
            r[i] = static_cast<float>(1000 + i + 1);
        }
    }
    static float original(std::uint32_t c, std::uint32_t i) { return static_cast<float>(1000 * c + i + 1); }
};

// Each case runs an operation on a fresh pair of channels and states the
// gain every frame must end up with (relative to its original value).
TEST(BufferOps, GainsAndZeroesLandOnTheirFramesOnly) {
    struct Case {
        std::string name;
        std::function<void(float* const*)> op;
        std::function<float(std::uint32_t, std::uint32_t)> gain;  // of (channel, frame)
    };
    const Case cases[] = {
        {"zero a middle range", [](float* const* c) { BufferOps::zero(c, 2, 10, 5); },
         [](std::uint32_t, std::uint32_t i) { return i >= 10 && i < 15 ? 0.0f : 1.0f; }},
        {"zero nothing", [](float* const* c) { BufferOps::zero(c, 2, 10, 0); },
         [](std::uint32_t, std::uint32_t) { return 1.0f; }},
        {"scale a range", [](float* const* c) { BufferOps::scale(c, 2, 4, 3, 0.5f); },
         [](std::uint32_t, std::uint32_t i) { return i >= 4 && i < 7 ? 0.5f : 1.0f; }},
        {"ramp over a range", [](float* const* c) { BufferOps::rampGain(c, 2, 20, 5, 1.0f, 0.0f); },
         [](std::uint32_t, std::uint32_t i) {
             return i >= 20 && i < 25 ? 1.0f - static_cast<float>(i - 20) / 4.0f : 1.0f;
         }},
        {"one-frame ramp leaves it", [](float* const* c) { BufferOps::rampGain(c, 2, 20, 1, 0.0f, 0.0f); },
         [](std::uint32_t, std::uint32_t) { return 1.0f; }},
        {"fade in over the first 128", [](float* const* c) { BufferOps::fadeIn(c, 2, kFrames); },
         [](std::uint32_t, std::uint32_t i) { return i < 128 ? static_cast<float>(i) / 127.0f : 1.0f; }},
        {"fade out over the last 128", [](float* const* c) { BufferOps::fadeOut(c, 2, kFrames); },
         [](std::uint32_t, std::uint32_t i) {
             return i >= kFrames - 128 ? 1.0f - static_cast<float>(i - (kFrames - 128)) / 127.0f : 1.0f;
         }},
        {"fade out of a short slice spans it", [](float* const* c) { BufferOps::fadeOut(c, 2, 10); },
         [](std::uint32_t, std::uint32_t i) { return i < 10 ? 1.0f - static_cast<float>(i) / 9.0f : 1.0f; }},
        {"fade in of a custom length", [](float* const* c) { BufferOps::fadeIn(c, 2, kFrames, 3); },
         [](std::uint32_t, std::uint32_t i) { return i < 3 ? static_cast<float>(i) / 2.0f : 1.0f; }},
        {"the first channel of two", [](float* const* c) { BufferOps::zero(c, 1, 0, kFrames); },
         [](std::uint32_t ch, std::uint32_t) { return ch == 0 ? 0.0f : 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stereo s;
        c.op(s.ch);
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            for (std::uint32_t i = 0; i < kFrames; ++i)
                ASSERT_FLOAT_EQ(s.ch[ch][i], Stereo::original(ch, i) * c.gain(ch, i))
                    << "channel " << ch << " frame " << i;
    }
}

TEST(BufferOps, CopyMovesEachChannelAlsoWithinOneBuffer) {
    Stereo a, b;
    BufferOps::copy(a.ch, 2, b.ch, 5, 2, 3);
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(b.ch[c][4], Stereo::original(c, 4));
        EXPECT_EQ(b.ch[c][5], Stereo::original(c, 2));
        EXPECT_EQ(b.ch[c][7], Stereo::original(c, 4));
        EXPECT_EQ(b.ch[c][8], Stereo::original(c, 8));
    }
    // Overlapping, forward and backward: the moved frames arrive unchanged.
    Stereo m;
    BufferOps::copy(m.ch, 0, m.ch, 2, 2, 100);
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(m.r[i + 2], Stereo::original(1, i));
    Stereo n;
    BufferOps::copy(n.ch, 2, n.ch, 0, 2, 100);
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(n.l[i], Stereo::original(0, i + 2));
}

TEST(BufferOps, AllFiniteLooksAtItsRangeOfEveryChannel) {
    struct Case {
        const char* name;
        float value;
        std::uint32_t channel;
        std::uint32_t frame;
        bool finite;  // over frames [10, 20)
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"NaN inside, left", nan, 0, 10, false}, Case{"inf inside, right", -inf, 1, 19, false},
                          Case{"NaN just past the range", nan, 1, 20, true}, Case{"inf just before", inf, 0, 9, true},
                          Case{"largest float", std::numeric_limits<float>::max(), 0, 15, true}}) {
        SCOPED_TRACE(c.name);
        Stereo s;
        s.ch[c.channel][c.frame] = c.value;
        EXPECT_EQ(BufferOps::allFinite(s.ch, 2, 10, 10), c.finite);
    }
}

}  // namespace
}  // namespace mixlo
