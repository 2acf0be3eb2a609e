// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQSonvira.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/Spectrum.h"

namespace mixlo {
namespace {

using test::kRate;

enum Waveform : std::int32_t { kSaw = 0, kSine = 3, kSaw2 = 4 };
constexpr float kSound = 0.2105f;
constexpr float kThreeNotes = 0.25f;  // "Spread": trunc(9.5 × 0.25 + 1) = 3
constexpr float kSixteenth = 0.5f;    // "Arp": entry 7 of the rate list, "1\16"

std::unique_ptr<TQMixloLib> vocoder(std::array<float, 4> values,
                                    std::initializer_list<std::pair<std::int32_t, std::int32_t>> modes) {
    return test::loadedSlot(TQSonvira::kEngineId, test::effectBody(TQSonvira::kEngineId, values, modes));
}

double noteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// The centre of a state-variable band-pass of coefficient F.
double bandCentre(double f) { return kRate / M_PI * std::asin(f / 2.0); }

// Frequencies of the strongest local maxima of a power spectrum within
// [low, high] Hz, strongest first, each refined by a parabola through its bins.
std::vector<double> strongestPeaks(const std::vector<double>& power, std::size_t size, double low, double high,
                                   std::size_t count) {
    const double binHz = kRate / static_cast<double>(size);
    const auto first = static_cast<std::size_t>(low / binHz), last = static_cast<std::size_t>(high / binHz);
    const std::size_t reach = static_cast<std::size_t>(5.0 / binHz);
    std::vector<std::pair<double, double>> peaks;
    for (std::size_t k = first; k <= last; ++k) {
        bool top = true;
        for (std::size_t j = k - reach; j <= k + reach && top; ++j) top = j == k || power[j] < power[k];
        if (!top) continue;
        const double a = std::log(power[k - 1]), b = std::log(power[k]), c = std::log(power[k + 1]);
        const double shift = 0.5 * (a - c) / (a - 2 * b + c);
        peaks.emplace_back(power[k], (static_cast<double>(k) + shift) * binHz);
    }
    std::sort(peaks.rbegin(), peaks.rend());
    std::vector<double> out;
    for (std::size_t i = 0; i < std::min(count, peaks.size()); ++i) out.push_back(peaks[i].second);
    return out;
}

// The strongest frequency of samples[first, first + window).
double dominantFrequency(const std::vector<float>& samples, std::size_t first, std::size_t window) {
    test::PowerSpectrum spectrum(window, 16384);
    const std::vector<double>& power = spectrum.of(samples.data() + first);
    return strongestPeaks(power, spectrum.size(), 60.0, 2000.0, 1).at(0);
}

TEST(Vocoder, SilentModulatorGivesExactZerosAndAStoppedOneFallsSilentWithin150ms) {
    for (std::int32_t waveform : {kSaw, kSaw2}) {
        for (float arp : {0.0f, kSixteenth}) {
            SCOPED_TRACE(testing::Message() << "waveform " << waveform << " arp " << arp);
            auto silent = vocoder({0.42f, 0.3f, 0.8f, arp}, {{0, waveform}});
            const std::vector<float> out = test::renderSlot(*silent, std::vector<float>(test::kSecond / 2, 0.0f));
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));

            auto stopped = vocoder({0.42f, 0.3f, 0.8f, arp}, {{0, waveform}});
            std::vector<float> input = test::noise(test::kSecond / 2, 7, 0.5f);
            input.resize(test::kSecond, 0.0f);
            const std::vector<float> y = test::renderSlot(*stopped, input);
            const auto loud =
                std::count_if(y.begin(), y.begin() + test::kSecond / 2, [](float x) { return std::fabs(x) > 1e-3f; });
            EXPECT_GT(loud, 1000);
            std::size_t lastSound = 0;
            for (std::size_t i = 0; i < y.size(); ++i)
                if (y[i] != 0.0f) lastSound = i;
            EXPECT_LT(lastSound, test::kSecond / 2 + static_cast<std::size_t>(0.150 * kRate));
        }
    }
}

TEST(Vocoder, ChordNotesSoundAtTheNoteTablesFrequencies) {
    struct Case {
        std::int32_t chord;
        float note;
        std::int32_t range;
        std::array<double, 3> notes;
    } cases[] = {
        {0, 0.0f, 0, {48, 52, 55}},  // "Maj" from "1 Hi" 48
        {1, 0.0f, 0, {48, 51, 55}},  // "Min"
        {6, 0.0f, 0, {36, 48, 60}},  // "Octave": −12, 0, 12
        {0, 1.0f, 3, {48, 52, 55}},  // "1 Low" at 1: trunc(36 + 12.5) = 48
        {0, 0.5f, 1, {60, 64, 67}},  // "2 Hi" at 0.5: trunc(48 + 12.25) = 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chord " << c.chord << " note " << c.note << " range " << c.range);
        auto slot = vocoder({kSound, c.note, kThreeNotes, 0.0f}, {{0, kSine}, {1, c.range}, {2, c.chord}});
        const std::vector<float> out = test::renderSlot(*slot, test::noise(test::kSecond / 2 + 32768, 11, 0.5f));
        test::PowerSpectrum spectrum(32768, 131072);
        std::vector<double> peaks =
            strongestPeaks(spectrum.of(out.data() + test::kSecond / 2), spectrum.size(), 40.0, 2000.0, 3);
        ASSERT_EQ(peaks.size(), 3u);
        std::sort(peaks.begin(), peaks.end());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(cents(peaks[k], noteFrequency(c.notes[k])), 0.0, 3.0) << k;
    }
}

TEST(Vocoder, UpArpeggioCyclesTheChordOneStepPerSixteenthAtEachTempo) {
    const std::array<double, 3> notes = {48, 52, 55};
    auto nearestNote = [&](double f) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < 3; ++k)
            if (std::fabs(cents(f, noteFrequency(notes[k]))) < std::fabs(cents(f, noteFrequency(notes[best]))))
                best = k;
        EXPECT_LT(std::fabs(cents(f, noteFrequency(notes[best]))), 50.0) << f;
        return best;
    };
    for (double bpm : {120.0, 90.0, 174.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        const auto step = static_cast<std::size_t>(0.25 * (60.0 / bpm * kRate));
        auto slot = vocoder({kSound, 0.0f, kThreeNotes, kSixteenth}, {{0, kSine}, {3, 0}});
        const std::vector<float> out = test::renderSlot(*slot, test::noise(12 * step, 3, 0.5f), bpm);
        for (std::size_t k = 1; k < 10; ++k) {
            const std::size_t starts = k * step;
            // Mid-step, and on both sides of the step's start: the note changes
            // in the 64 frames before it.
            EXPECT_EQ(nearestNote(dominantFrequency(out, starts + step / 2 - 1024, 2048)), k % 3) << "step " << k;
            EXPECT_EQ(nearestNote(dominantFrequency(out, starts - 64 - 1536, 1536)), (k + 2) % 3) << "before " << k;
            EXPECT_EQ(nearestNote(dominantFrequency(out, starts + 256, 1536)), k % 3) << "after " << k;
        }
    }
}

// The arpeggio's note changes at the start of the engine slice in which a
// step ends, so each change falls within the 64 frames before the step's
// boundary, whatever the host's blocks: read after every block, the note
// changes in a block that ends after boundary − 64 and starts before it.
TEST(Vocoder, ArpeggioNotesChangeWithinTheSliceBeforeEachStep) {
    const std::array<double, 3> notes = {48, 52, 55};
    for (double bpm : {120.0, 90.0, 174.0}) {
        for (std::size_t block : {1, 64, 100}) {
            SCOPED_TRACE(testing::Message() << bpm << " BPM, blocks of " << block);
            const auto step = static_cast<std::size_t>(0.25 * (60.0 / bpm * kRate));
            auto slot = vocoder({kSound, 0.0f, kThreeNotes, kSixteenth}, {{0, kSine}, {3, 0}});
            auto& fx = static_cast<TQSonvira&>(slot->engine().effect());
            slot->setBPM(bpm);
            slot->setActive(true);
            const std::vector<float> input = test::noise(10 * step + step / 2, 3, 0.5f);
            std::vector<float> left(block), right(block);
            float playing = 0;
            std::size_t k = 0;
            for (std::size_t at = 0; at < input.size(); at += block) {
                const std::size_t n = std::min(block, input.size() - at);
                std::copy_n(input.begin() + static_cast<long>(at), n, left.begin());
                std::copy_n(input.begin() + static_cast<long>(at), n, right.begin());
                slot->process(left.data(), right.data(), static_cast<int>(n), at / (60.0 / bpm * kRate));
                if (fx.arpFrequency() == playing) continue;
                playing = fx.arpFrequency();
                const std::size_t boundary = k * step;
                if (k > 0) {
                    EXPECT_GT(at + n + 64, boundary) << "step " << k;
                    EXPECT_LT(at, boundary) << "step " << k;
                }
                EXPECT_NEAR(cents(playing, noteFrequency(notes[k % 3])), 0.0, 3.0) << "step " << k;
                ++k;
            }
            EXPECT_EQ(k, 11u);
        }
    }
}

// Which chord note sounds mid-step, for `steps` steps from the first, as an
// index into `notes`.
std::vector<std::size_t> noteWalk(const std::vector<float>& out, std::size_t step, std::size_t steps,
                                  const std::vector<double>& notes) {
    std::vector<std::size_t> walk;
    for (std::size_t k = 0; k < steps; ++k) {
        const double f = dominantFrequency(out, k * step + step / 2 - 1024, 2048);
        std::size_t best = 0;
        for (std::size_t j = 1; j < notes.size(); ++j)
            if (std::fabs(cents(f, noteFrequency(notes[j]))) < std::fabs(cents(f, noteFrequency(notes[best]))))
                best = j;
        walk.push_back(std::fabs(cents(f, noteFrequency(notes[best]))) < 50.0 ? best : 99);
    }
    return walk;
}

// Four notes ("Spread" 0.33) stepped every 1\32 by each pattern: "Down" from
// the top, "PingPong" turning at both ends and starting again from the bottom
// after 16 steps.
TEST(Vocoder, ArpeggioPatternsWalkTheChord) {
    const std::vector<double> notes = {48, 52, 55, 60};
    const auto step = static_cast<std::size_t>(0.125 * test::kBeatAt120);
    struct Case {
        std::int32_t pattern;
        std::vector<std::size_t> walk;
    } cases[] = {
        {0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {1, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2}},
        {2, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern);
        auto slot = vocoder({kSound, 0.0f, 0.33f, 9.0f / 14.0f}, {{0, kSine}, {3, c.pattern}});
        const std::vector<float> out = test::renderSlot(*slot, test::noise((c.walk.size() + 1) * step, 4, 0.5f));
        EXPECT_EQ(noteWalk(out, step, c.walk.size(), notes), c.walk);
    }
}

// A trigger pattern steps once each time "Active" rises above 0.5, and only
// after it has been below 0.5 again.
TEST(Vocoder, TriggerPatternStepsOncePerRise) {
    TQSystemInfo info(kRate, nullptr);
    info.setTempo(120.0);
    TQSonvira fx(TQSonvira::kEngineId, &info);
    fx.setParameterMode(0, kSine);
    fx.setParameterMode(3, 6);  // "TrigUp"
    EXPECT_EQ(fx.getParameterName(3), "Active");
    fx.setParameter(0, kSound);
    fx.setParameter(1, 0.0f);
    fx.setParameter(2, kThreeNotes);
    fx.setParameter(3, 0.3f);
    fx.start();
    const std::size_t span = 4096;
    // Active over the spans: the rises at spans 1, 3 and 7 step, holding it high does not.
    const float active[] = {0.3f, 0.7f, 0.3f, 0.7f, 0.7f, 0.7f, 0.3f, 0.7f};
    std::vector<float> left = test::noise(span * std::size(active), 8, 0.5f), right = left;
    std::size_t at = 0;
    for (float a : active) {
        fx.setParameter(3, a);
        for (std::size_t end = at + span; at < end; at += 64) {
            if (at % 192 == 0) fx.updateGlides();
            fx.process(left.data() + at, right.data() + at, 64);
        }
    }
    // The start plays the chord's first note; the first rise steps from the
    // top of the chord round to that note again.
    EXPECT_EQ(noteWalk(left, span, std::size(active), {48, 52, 55}),
              (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 1, 2}));
}

// A modulator sine at the centre of analysis band b (the centre of a
// state-variable band-pass of its coefficient) moves the output's spectral
// centroid to synthesis band b: within an octave of that band's centre, and
// higher for every higher band.
TEST(Vocoder, OutputCentroidFollowsTheModulatorsBand) {
    TQSystemInfo info(kRate, nullptr);
    TQSonvira layout(TQSonvira::kEngineId, &info);
    layout.setParameter(0, kSound);
    constexpr std::size_t kWindow = 32768;
    test::PowerSpectrum spectrum(kWindow);
    const double binHz = kRate / static_cast<double>(spectrum.size());
    double lastCentroid = 0;
    for (std::size_t band : {4u, 12u, 20u, 28u}) {
        const double analysis = bandCentre(TQSonvira::analysisCoefficients()[band]);
        const double synthesis = bandCentre(layout.synthesisTarget(static_cast<int>(band)));
        SCOPED_TRACE(testing::Message() << "band " << band << " at " << analysis << " Hz");
        std::vector<float> modulator(test::kSecond + kWindow);
        for (std::size_t i = 0; i < modulator.size(); ++i)
            modulator[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * analysis * static_cast<double>(i) / kRate));
        auto slot = vocoder({kSound, 0.0f, 0.8f, 0.0f}, {{0, kSaw2}});
        const std::vector<float> out = test::renderSlot(*slot, modulator);
        const std::vector<double>& power = spectrum.of(out.data() + test::kSecond);
        double weighted = 0, total = 0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            weighted += static_cast<double>(k) * binHz * power[k];
            total += power[k];
        }
        const double centroid = weighted / total;
        EXPECT_GT(centroid, lastCentroid);
        EXPECT_NEAR(std::log2(centroid / synthesis), 0.0, 1.0) << centroid << " Hz against " << synthesis;
        lastCentroid = centroid;
    }
}

}  // namespace
}  // namespace mixlo
