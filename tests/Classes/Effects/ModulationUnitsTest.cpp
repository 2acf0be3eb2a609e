// SPDX-License-Identifier: GPL-3.0-or-later
// The flanger and the phaser: the LFO the knob sets, seen in the spectrum.
#include <fftw3.h>

#include <random>

#include "Classes/Effects/BCModulationFX.h"
#include "Classes/Effects/QOChorusFlanger.h"
#include "Classes/Effects/QOPhaser.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Effects/EffectRig.h"

namespace mixlo::test {
namespace {

class ModulationUnits : public EffectTest {};

// Log-magnitude spectra (bins 1 to `bins`, n-frame Hann windows) every `hop` frames.
std::vector<std::vector<double>> spectra(const std::vector<float>& signal, std::size_t hop, int n, int bins) {
    std::vector<double> in(n), window(n);
    std::vector<fftw_complex> spectrum(n / 2 + 1);
    std::vector<std::vector<double>> out;
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), spectrum.data(), FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
    for (std::size_t at = 0; at + n <= signal.size(); at += hop) {
        for (int i = 0; i < n; ++i) in[i] = signal[at + i] * window[i];
        fftw_execute(plan);
        std::vector<double> frame(static_cast<std::size_t>(bins));
        for (int k = 1; k <= bins; ++k) frame[k - 1] = std::log(1e-9 + std::hypot(spectrum[k][0], spectrum[k][1]));
        out.push_back(std::move(frame));
    }
    fftw_destroy_plan(plan);
    return out;
}

// The lag (in steps) between `from` and `to` at which the short-time spectrum
// is most like itself, refined by a parabola: where it repeats.
double period(const std::vector<std::vector<double>>& s, std::size_t from, std::size_t to) {
    auto distance = [&](std::size_t lag) {
        double d = 0;
        for (std::size_t t = 0; t + lag < s.size(); ++t)
            for (std::size_t k = 0; k < s[t].size(); ++k) d += std::abs(s[t][k] - s[t + lag][k]);
        return d / static_cast<double>(s.size() - lag);
    };
    std::vector<double> d(to + 2);
    for (std::size_t l = from - 1; l <= to + 1; ++l) d[l] = distance(l);
    std::size_t best = from;
    for (std::size_t l = from; l <= to; ++l)
        if (d[l] < d[best]) best = l;
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    return static_cast<double>(best) + 0.5 * (a - c) / (a - 2 * b + c);
}

// The delay (10 ... 30 ms) at which each 128-frame piece of `out` best
// matches `in` (refined by a parabola), one value a piece: the chorus's swept delay.
std::vector<std::vector<double>> trackedDelay(const std::vector<float>& in, const std::vector<float>& out) {
    constexpr std::size_t piece = 128, shortest = 441, longest = 1323;
    std::vector<std::vector<double>> delays;
    std::vector<double> sums(longest + 2);
    for (std::size_t at = longest + 1; at + piece <= out.size(); at += piece) {
        std::size_t best = shortest;
        for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
            double sum = 0;
            for (std::size_t i = at; i < at + piece; ++i) sum += double(out[i]) * in[i - lag];
            sums[lag] = sum;
        }
        for (std::size_t lag = shortest; lag <= longest; ++lag)
            if (sums[lag] > sums[best]) best = lag;
        const double a = sums[best - 1], b = sums[best], c = sums[best + 1];
        delays.push_back({static_cast<double>(best) + 0.5 * (a - c) / (a - 2 * b + c)});
    }
    return delays;
}

// A unit by type name, set up, on, at a knob.
Ref<QOAbstractFX> makeUnit(const char* type, float knob) {
    Ref<Object> object = ClassRegistry::shared().create(type);
    Ref<QOAbstractFX> unit(static_cast<QOAbstractFX*>(object.get()));
    EXPECT_TRUE(unit && unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice)) << type;
    unit->setParameterValue(knob);
    unit->setEnabled(true);
    return unit;
}

TEST_F(ModulationUnits, SpectrumRepeatsWithTheKnobsLfoPeriod) {
    struct Case {
        const char* type;
        float knob;
        double rateHz;
        int window = 512;
        int bins = 128;
        bool trackDelay = false;
    };
    // The effect pack's units: 8k + 0.1 Hz; the other phaser 3k Hz; the chorus
    // 0.05 + 4.95k Hz. The chorus's 20 ms delay puts notches 50 Hz apart,
    // which longer windows resolve while it sweeps slowly; a faster sweep
    // smears them, and its delay is followed directly instead.
    const Case cases[] = {
        {"BCFlanger", 0.0f, 0.1},
        {"BCFlanger", 0.5f, 4.1},
        {"BCFlanger", 1.0f, 8.1},
        {"BCPhaser", 0.0f, 0.1},
        {"BCPhaser", 0.5f, 4.1},
        {"BCPhaser", 1.0f, 8.1},
        {"QOChorusFlanger", 0.0f, 0.05, 2048},
        {"QOChorusFlanger", 0.5f, 2.525, 2048, 128, true},
        {"QOChorusFlanger", 1.0f, 5.0, 2048, 128, true},
        {"QOPhaser", 0.5f, 1.5},
        {"QOPhaser", 1.0f, 3.0},
    };
    for (const Case& c : cases) {
        const double lfoSeconds = 1.0 / c.rateHz;
        Ref<QOAbstractFX> unit = makeUnit(c.type, c.knob);
        const std::size_t frames =
            static_cast<std::size_t>((lfoSeconds < 1.0 ? 6.0 : 2.5) * lfoSeconds * kSessionSampleRate);
        std::vector<float> noise(frames);
        std::mt19937 random(9);
        std::uniform_real_distribution<float> u(-0.25f, 0.25f);
        for (float& v : noise) v = u(random);
        const std::vector<float> out = renderBlocks(both(noise), [&](AudioBufferList* list, std::uint32_t n) {
                                           unit->processBuffer(list, n, nullptr, nullptr, nullptr);
                                       }).left;
        const std::size_t hop = c.trackDelay ? 128 : lfoSeconds < 1.0 ? 64 : 1024;
        // Looked for between 0.6 and 1.4 LFO periods.
        const double steps = lfoSeconds * kSessionSampleRate / static_cast<double>(hop);
        const auto shortest = static_cast<std::size_t>(0.6 * steps), longest = static_cast<std::size_t>(1.4 * steps);
        const double found = c.trackDelay ? period(trackedDelay(noise, out), shortest, longest)
                                          : period(spectra(out, hop, c.window, c.bins), shortest, longest);
        const double measured = found * static_cast<double>(hop) / kSessionSampleRate;
        EXPECT_NEAR(measured, lfoSeconds, 0.02 * lfoSeconds) << c.type << " knob " << c.knob;
    }
    expectRenderClean();
}

TEST_F(ModulationUnits, PhaserFollowsTheCoreCountAtSetUp) {
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile single = saved;
    single.activeProcessorCount = 1;
    DeviceProfile::setCurrent(single);
    auto small = make<BCPhaser>();
    ASSERT_TRUE(small->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    DeviceProfile many = saved;
    many.activeProcessorCount = 4;
    DeviceProfile::setCurrent(many);
    auto large = make<BCPhaser>();
    ASSERT_TRUE(large->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
    DeviceProfile::setCurrent(single);  // read once: a later change does not reach a built unit
    DeviceProfile::setCurrent(saved);
    EXPECT_EQ(small->settings().stages, 3);
    EXPECT_EQ(small->settings().shape, Lfo::Shape::Sine);
    EXPECT_DOUBLE_EQ(small->settings().feedback, -0.92);
    EXPECT_EQ(large->settings().stages, 23);
    EXPECT_EQ(large->settings().shape, Lfo::Shape::Triangle);
    EXPECT_DOUBLE_EQ(large->settings().wet, -0.40);
}

}  // namespace
}  // namespace mixlo::test
