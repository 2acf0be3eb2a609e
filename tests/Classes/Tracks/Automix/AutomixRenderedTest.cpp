// SPDX-License-Identifier: GPL-3.0-or-later
// Automix through the queue on the offline-rendered engine, measured on the
// main output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/MXAudioUnits/MXAudioUtils.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/WallClock.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/Spectrum.h"

namespace mixlo {
namespace {

constexpr double kStart = 1797298800.0;  // 2026-12-15 01:40 UTC
const double kAmplitude = std::pow(10.0, -6.0 / 20.0);
constexpr double kFrequencies[] = {440.0, 554.37, 659.26};

double hann(std::size_t i, std::size_t length) {
    return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
}

// The Hann-weighted spectrum of a window at one frequency, by Goertzel.
std::complex<double> goertzel(const std::vector<float>& x, std::size_t first, std::size_t length, double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / kSessionSampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double s0 = hann(i, length) * x[first + i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // X(w) = e^{iw(N-1)} (s1 - e^{-iw} s2), the phase referred to the window's first sample.
    const std::complex<double> y = s1 - std::exp(std::complex<double>(0.0, -w)) * s2;
    return y * std::exp(std::complex<double>(0.0, -w * static_cast<double>(length - 1)));
}

// The window's own spectrum at a frequency offset: how much of a tone lands in a bin that far away.
std::complex<double> windowSpectrum(std::size_t length, double offset) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < length; ++i)
        sum += hann(i, length) * std::exp(std::complex<double>(0.0, -2.0 * std::numbers::pi * offset *
                                                                        static_cast<double>(i) / kSessionSampleRate));
    return sum;
}

// A tone's amplitude in one window, by Goertzel. With a second tone near by,
// both amplitudes are solved together, so neither tone's leakage into the
// other's bin counts (a 20 ms window is too short to keep them apart).
double amplitude(const std::vector<float>& x, std::size_t first, std::size_t length, double frequency,
                 double beside = 0.0) {
    if (first + length > x.size()) return 0.0;
    const std::complex<double> w0 = windowSpectrum(length, 0.0);
    const std::complex<double> xf = goertzel(x, first, length, frequency);
    if (beside <= 0.0) return 2.0 * std::abs(xf) / std::abs(w0);
    const std::complex<double> xb = goertzel(x, first, length, beside);
    const std::complex<double> leakToF = windowSpectrum(length, frequency - beside);
    const std::complex<double> leakToB = windowSpectrum(length, beside - frequency);
    // xf = af w0 + ab leakToF;  xb = af leakToB + ab w0  (each a = half the complex amplitude).
    const std::complex<double> determinant = w0 * w0 - leakToF * leakToB;
    const std::complex<double> af = (xf * w0 - xb * leakToF) / determinant;
    return 2.0 * std::abs(af);
}

// How late a hand-over may start: the position timer ticks every 0.1 s, the
// transition moves the crossfader from its first frame (1/60 s) on, and the
// half-level search steps by 5 ms.
constexpr double kLatest = 0.1 + 1.0 / 60.0 + 0.005;

void expectOnTime(double measured, double planned) {
    EXPECT_GE(measured, planned - 0.1);
    EXPECT_LE(measured, planned + kLatest);
}

double db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

class AutomixRenderedTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        // At the middle of a crossfade both tones play at full level and their
        // sum peaks at 0 dBFS; the output limiter would rightly hold it down,
        // and this test measures the crossfade curve, not the limiter.
        UserDefaults::standard().setObject(Value(false), kQOLimiterEnabled);
        RenderedEngine::SetUp();
        AlertPresenter::shared().removeAll();
        WallClock::follow(clock, kStart);
        for (int n = 1; n <= 2; ++n) model.mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        model.mixer()->setMasterCrossfade(0.0f);
        for (std::size_t i = 0; i < 3; ++i) {
            files[i] = (home.dir() / ("tone" + std::to_string(i + 1) + ".wav")).string();
            ASSERT_TRUE(test::writeSineFile(files[i], {}, kFrequencies[i], 40.0, static_cast<float>(kAmplitude)));
        }
        history = QOHistoryController::sharedInstance();
        history->endCurrentSession();
        queue = QOQueueController::sharedInstance();
        queue->clear();
        automix = QOAutomixController::sharedInstance();
        automix->setTracks({});
        automix->setPlaylistID(Value());
    }
    void TearDown() override {
        model.setAutomix(false);
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        WallClock::reset();
        RenderedEngine::TearDown();
        UserDefaults::standard().setObject(Value(), kQOLimiterEnabled);
    }
    // Seconds after deck 1's first sound at which a tone crosses half the
    // given level, rising or falling, between two times.
    double halfway(const std::vector<float>& x, std::size_t t0, double frequency, double beside, double from, double to,
                   bool rising) {
        for (double t = from; t < to; t += 0.005) {
            double a = amplitude(x, t0 + framesFromSeconds(t) - window / 2, window, frequency, beside);
            if (rising ? a >= kAmplitude / 2 : a <= kAmplitude / 2) return t;
        }
        return -1.0;
    }
    const std::size_t window = static_cast<std::size_t>(framesFromSeconds(0.02));
    std::string files[3];
    Ref<QOHistoryController> history;
    Ref<QOQueueController> queue;
    Ref<QOAutomixController> automix;
};

TEST_F(AutomixRenderedTest, PlaysTheQueueWithCrossfadesAndEntersEveryTrackOnce) {
    for (const std::string& file : files)
        queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(file))));
    std::vector<std::pair<int, double>> ramps;
    auto rampObserver = NotificationCenter::defaultCenter().addObserver(
        kQOAutomixRampedToTurntable, nullptr, [&](const Notification& n) {
            ramps.emplace_back(dynamic_cast<Turntable*>(n.object)->turntableNumber(), now());
        });
    std::vector<float> arrivals;
    auto crossfader = model.observe("mixer.masterCrossfade", ObservingNew, [&](const Change& c) {
        float v = c.newValue.floatValue();
        if (v == 0.0f || v == 1.0f) arrivals.push_back(v);
    });
    double automixEnded = -1.0;
    auto flag = model.observe("automix", ObservingNew, [&](const Change& c) {
        if (!c.newValue.boolValue()) automixEnded = now();
    });

    ASSERT_TRUE(automix->toggleAutomix());
    run(102.0);

    const std::vector<float>& left = out[0];
    std::size_t t0 = 0;
    while (t0 < left.size() && std::fabs(left[t0]) < 1e-3f) ++t0;
    ASSERT_LT(t0, static_cast<std::size_t>(framesFromSeconds(2.0)));  // the first load, slower on a loaded machine
    const double start = static_cast<double>(t0) / kSessionSampleRate;
    auto level = [&](double frequency, double t, double beside = 0.0) {
        return amplitude(left, t0 + static_cast<std::size_t>(framesFromSeconds(t)) - window / 2, window, frequency,
                         beside);
    };

    // Two hand-overs, 30 s into each track: 440 → 554.37 Hz, then 554.37 → 659.26 Hz.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "first crossfade" : "second crossfade");
        const double in = kFrequencies[k + 1], outgoing = kFrequencies[k];
        const double planned = 30.0 * (k + 1);
        // Before the ramp the next track waits, silent, stopped behind the crossfader.
        const double waiting = amplitude(left, t0 + framesFromSeconds(planned - 10.0), framesFromSeconds(9.9), in);
        EXPECT_LT(db(waiting), -80.0);
        // The incoming tone reaches half level 0.75 s into the ramp, the outgoing one 2.25 s in.
        const double rampStart = halfway(left, t0, in, outgoing, planned - 0.5, planned + 2.0, true) - 0.75;
        expectOnTime(rampStart, planned);
        expectOnTime(halfway(left, t0, outgoing, in, planned + 0.5, planned + 3.5, false) - 2.25, planned);
        // The envelopes follow the crossfade curve of style 1 from the measured start.
        for (double t = rampStart + 0.05; t < rampStart + 2.95; t += 0.05) {
            float x = static_cast<float>((t - rampStart) / 3.0);
            float gainOut = 1.0f, gainIn = 1.0f;
            MXAudioUtilsApplyCrossfade(k == 0 ? x : 1.0f - x, 1, k == 0 ? &gainOut : &gainIn,
                                       k == 0 ? &gainIn : &gainOut);
            const double expectIn = kAmplitude * gainIn, expectOut = kAmplitude * gainOut;
            // Down to -26 dB below full level, where half a step of the ramp is still far below 0.5 dB.
            if (expectIn > kAmplitude * 0.05) {
                EXPECT_NEAR(db(level(in, t, outgoing)), db(expectIn), 0.5) << "in at " << t;
            }
            if (expectOut > kAmplitude * 0.05) {
                EXPECT_NEAR(db(level(outgoing, t, in)), db(expectOut), 0.5) << "out at " << t;
            }
        }
    }
    // Track 3 plays to its end.
    EXPECT_NEAR(db(level(kFrequencies[2], 99.0)), db(kAmplitude), 0.1);
    EXPECT_LT(db(level(kFrequencies[2], 101.0)), -80.0);

    // The ramps: the first puts deck 1 on air; the deck playing out asks again
    // each second until the crossfader arrives, which changes nothing.
    std::vector<std::pair<int, double>> firstRamps;
    for (const auto& ramp : ramps)
        if (firstRamps.empty() || firstRamps.back().first != ramp.first) firstRamps.push_back(ramp);
    ASSERT_EQ(firstRamps.size(), 3u);
    EXPECT_EQ(firstRamps[0].first, 1);
    EXPECT_EQ(firstRamps[1].first, 2);
    EXPECT_EQ(firstRamps[2].first, 1);
    expectOnTime(firstRamps[1].second - start, 30.0);
    expectOnTime(firstRamps[2].second - start, 60.0);
    EXPECT_EQ(arrivals, (std::vector<float>{1.0f, 0.0f}));
    expectOnTime(automixEnded - start, 63.0);
    EXPECT_EQ(queue->count(), 0u);

    // The set: three entries, decks 1, 2, 1, at 0, 33 and 63 s.
    Ref<QOHistoryCurrentSession> set = history->currentSession();
    ASSERT_TRUE(set);
    auto entries = set->sessionTracks();
    ASSERT_EQ(entries.size(), 3u);
    const double entered[] = {0.0, 33.0, 63.0};
    const std::int64_t decks[] = {1, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]->URL().path(), files[i]);
        EXPECT_EQ(entries[i]->historySessionEntryTurntableNumber(), decks[i]);
        // Deck 1 is entered as automix starts it, while its file still opens
        // (its first sound follows a moment later); the others at the arrivals.
        const double since = i == 0 ? kStart : kStart + start;
        expectOnTime(entries[i]->historySessionEntryStartTime()->secondsSince1970 - since, entered[i]);
    }

    // Resigning active writes the set and the index, both XML.
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    const std::string setPath = *HistorySetsFolder::pathForName(set->fileName());
    std::string index = test::commandOutput("plistutil -f xml -i " + test::shellQuoted(HistorySetsFolder::indexPath()));
    EXPECT_NE(index.find("<string>" + set->fileName() + "</string>"), std::string::npos) << index;
    std::string xml = test::commandOutput("plistutil -f xml -i " + test::shellQuoted(setPath));
    std::size_t entriesInFile = 0;
    for (std::size_t at = xml.find("<key>Playback Deck Number</key>"); at != std::string::npos;
         at = xml.find("<key>Playback Deck Number</key>", at + 1))
        ++entriesInFile;
    EXPECT_EQ(entriesInFile, 3u) << xml;
}

// The queue as the user left it is the order heard: a track moved to the top
// plays first and a deleted one never plays.
TEST_F(AutomixRenderedTest, TheQueuesEditedOrderIsTheOrderHeard) {
    const std::string fourth = (home.dir() / "tone4.wav").string();
    ASSERT_TRUE(test::writeSineFile(fourth, {}, 783.99, 40.0, static_cast<float>(kAmplitude)));
    for (const std::string& file : {files[0], files[1], files[2], fourth})
        queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(file))));
    queue->moveTrackAtIndex(3, 0);            // 784 Hz to the top
    queue->removeObjectFromTracksAtIndex(2);  // 554 Hz, now third
    ASSERT_EQ(queue->count(), 3u);

    ASSERT_TRUE(automix->toggleAutomix());
    run(102.0);

    // The loudest frequency of each second, repeats and silence left out.
    const std::vector<float>& left = out[0];
    const std::size_t second = static_cast<std::size_t>(kSessionSampleRate), length = 16384;
    test::PowerSpectrum spectrum(length, std::size_t(1) << 18);
    std::vector<double> heard;
    for (std::size_t at = 0; at + length <= left.size(); at += second) {
        if (*std::max_element(left.begin() + std::ptrdiff_t(at), left.begin() + std::ptrdiff_t(at + length)) < 0.01f)
            continue;
        const std::vector<double>& power = spectrum.of(left.data() + at);
        const auto peak = std::size_t(std::max_element(power.begin(), power.end()) - power.begin());
        const double hz = double(peak) * kSessionSampleRate / double(spectrum.size());
        if (heard.empty() || std::abs(heard.back() - hz) > 2.0) heard.push_back(hz);
    }
    ASSERT_EQ(heard.size(), 3u) << testing::PrintToString(heard);
    EXPECT_NEAR(heard[0], 783.99, 2.0);
    EXPECT_NEAR(heard[1], 440.0, 2.0);
    EXPECT_NEAR(heard[2], 659.26, 2.0);
}

}  // namespace
}  // namespace mixlo
