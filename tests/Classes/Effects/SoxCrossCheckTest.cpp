// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser and the filter knob against sox's own cookbook biquads.
#include <sys/wait.h>

#include <cstdio>
#include <random>

#include "Classes/Effects/FilterKnob.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFilter.h"
#include "tests/Classes/Effects/EffectRig.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

class SoxCrossCheck : public EffectTest {};

TEST_F(SoxCrossCheck, EqualiserAndFilterMatchSox) {
    TempFolder folder;
    const std::string input = folder / "noise.wav";
    // 10 s of stereo white noise peaking at -20 dBFS (sox clips what the
    // shelves lift above full scale; ours does not).
    const std::size_t frames = framesFromSeconds(10.0);
    Stereo noise{std::vector<float>(frames), std::vector<float>(frames)};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-0.1f, 0.1f);
    for (std::size_t i = 0; i < frames; ++i) {
        noise.left[i] = uniform(random);
        noise.right[i] = uniform(random);
    }
    ASSERT_TRUE(writeAudioFile(input, {}, static_cast<std::int64_t>(frames), [&](std::int64_t i, float* frame) {
        frame[0] = noise.left[static_cast<std::size_t>(i)];
        frame[1] = noise.right[static_cast<std::size_t>(i)];
    }));

    struct Case {
        const char* name;
        float low, mid, high, knob;
    };
    const Case cases[] = {
        {"low shelf", -24, 0, 0, 0.5f},          {"peak", 0, 6, 0, 0.5f},
        {"high shelf", 0, 0, 12, 0.5f},          {"low-pass", 0, 0, 0, 0.11f},
        {"high-pass", 0, 0, 0, 0.75f},           {"eq and low-pass", -24, 6, 12, 0.11f},
        {"eq and high-pass", -24, 6, 12, 0.75f},
    };
    for (const Case& c : cases) {
        QO3BandEQ eq;
        QOFilter filter;
        eq.setLowGain(c.low);
        eq.setCenterGain(c.mid);
        eq.setHighGain(c.high);
        filter.setParameterValue(c.knob);
        const Stereo ours = renderBlocks(noise, [&](AudioBufferList* list, std::uint32_t n) {
            eq.processBuffer(list, n, nullptr, nullptr, nullptr);
            filter.processBuffer(list, n, nullptr, nullptr, nullptr);
        });

        const std::string output = folder / "sox.wav";
        std::vector<std::string> args = {"sox", "-D", input, "-e", "floating-point", "-b", "32", output};
        auto number = [](double v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", v);
            return std::string(text);
        };
        if (c.low != 0) args.insert(args.end(), {"bass", number(c.low), "264", "1q"});
        if (c.mid != 0) args.insert(args.end(), {"equalizer", "1000", "0.5q", number(c.mid)});
        if (c.high != 0) args.insert(args.end(), {"treble", number(c.high), "3300", "1q"});
        if (c.knob != 0.5f) {
            const bool low = c.knob < 0.5f;
            const double cutoff = low ? FilterKnob::lowPassCutoff(FilterKnob::lowPassAmount(c.knob))
                                      : FilterKnob::highPassCutoff(FilterKnob::highPassAmount(c.knob));
            const double q = FilterKnob::qualityForBoost(FilterKnob::boostDb(cutoff));
            args.insert(args.end(), {low ? "lowpass" : "highpass", number(cutoff), number(q) + "q"});
        }
        const pid_t sox = spawnProcess(args);
        ASSERT_GT(sox, 0);
        const auto status = waitForExit(sox, 60.0);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "sox failed";
        const auto theirs = readAudioFile(output);
        ASSERT_EQ(theirs.size(), 2u);
        ASSERT_EQ(theirs[0].size(), frames);
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const std::vector<float>& a = ch == 0 ? ours.left : ours.right;
            double signal = 0, residual = 0;
            for (std::size_t i = framesFromSeconds(0.1); i < frames; ++i) {
                signal += static_cast<double>(a[i]) * a[i];
                const double d = static_cast<double>(a[i]) - theirs[ch][i];
                residual += d * d;
            }
            EXPECT_LT(10.0 * std::log10(residual / signal), -90.0) << c.name << ", channel " << ch;
        }
    }
}

}  // namespace
}  // namespace mixlo::test
