// SPDX-License-Identifier: GPL-3.0-or-later
// Whole analyses of files the tests synthesise: decoding and conversion to
// the analysis rate, then the real processors.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <thread>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/RenderedSongs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

struct Collector : QOAudioProcessorDelegate {
    Dictionary result;
    std::vector<float> estimates;
    bool finished = false;
    void processorDidUpdateCurrentProgress(QOAudioProcessor&, const Value& temporary) override {
        const Value estimate = valueForKeyPath(temporary, "beatGridInfo.bpmEstimate");
        if (estimate.isNumber()) estimates.push_back(estimate.floatValue());
    }
    void processorDidFinishProcessing(QOAudioProcessor& op) override {
        result = op.processingResultInfo();
        finished = true;
    }
};

class AnalysisPipelineTest : public ::testing::Test {
protected:
    void SetUp() override { setMainThreadToCurrent(); }

    std::string write(const std::string& name, const std::vector<float>& mono, double rate = kSessionSampleRate) {
        test::AudioFileFormat format;
        format.sampleRate = rate;
        const std::string path = folder_ / name;
        EXPECT_TRUE(test::writeAudioFile(
            path, format, static_cast<std::int64_t>(mono.size()),
            [&](std::int64_t i, float* frame) { frame[0] = frame[1] = mono[static_cast<std::size_t>(i)]; }));
        return path;
    }

    Collector analyse(const std::string& path, std::vector<std::string> names) {
        auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
        op->setProcessorClassNames(std::move(names));
        Collector collector;
        op->setDelegate(&collector);
        std::thread worker([op] { op->start(); });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return collector.finished; }, 120.0));
        worker.join();
        RunLoop::main().runOnce();
        return collector;
    }

    test::LayersInPlace layers_{AnalysisLayers::real(), 4};
    TempFolder folder_;
};

std::vector<float> floatsOf(const Value& v) {
    std::vector<float> out;
    for (const Value& x : v.arrayValue()) out.push_back(x.floatValue());
    return out;
}

// Tempo, beats and down-beat of drum patterns of one and three minutes.
TEST_F(AnalysisPipelineTest, BeatGridOfDrumFiles) {
    for (double seconds : {60.0, 180.0})
        for (double bpm : {92.0, 120.0, 128.0, 140.0, 123.37}) {
            SCOPED_TRACE(std::to_string(bpm) + " BPM, " + std::to_string(seconds) + " s");
            const auto pattern = test::drumPattern(bpm, seconds);
            auto collector = analyse(write("drums.wav", pattern.mono), {"MXBPMDetector"});
            const Value info = collector.result.get("beatGridInfo");
            ASSERT_EQ(info.kind(), Value::Kind::Dictionary);
            EXPECT_EQ(valueForKeyPath(info, "version"), Value(std::int32_t{4}));
            EXPECT_NEAR(valueForKeyPath(info, "bpm").floatValue(), bpm, 0.02);
            const auto beats = floatsOf(valueForKeyPath(info, "beats"));
            const auto downBeat = valueForKeyPath(info, "firstDownBeatIndex").int64Value();
            ASSERT_FALSE(beats.empty());
            // On-beat marks (the down-beat's parity) on the true beats.
            double worst = 0.0;
            for (std::size_t i = static_cast<std::size_t>(downBeat % 2); i < beats.size(); i += 2) {
                const double b = (beats[i] - pattern.firstBeatSeconds) / pattern.beatSeconds;
                if (b > -0.5) worst = std::max(worst, std::fabs(b - std::round(b)) * pattern.beatSeconds);
            }
            EXPECT_LT(worst, 0.010);
            // The down-beat nearest the first bar start is on it.
            double nearest = 1e9;
            for (std::size_t i = static_cast<std::size_t>(downBeat); i < beats.size(); i += 8)
                if (std::fabs(beats[i] - pattern.firstBeatSeconds) < std::fabs(nearest))
                    nearest = beats[i] - pattern.firstBeatSeconds;
            EXPECT_LT(std::fabs(nearest), 0.010);
            // A running estimate came before the end.
            EXPECT_FALSE(collector.estimates.empty());
        }
}

TEST_F(AnalysisPipelineTest, KeyOfEveryCadenceFile) {
    // Every key: 2k for the major key on pitch class k, 2k + 1 for its relative minor.
    for (int tonic = 0; tonic < 12; ++tonic)
        for (bool minor : {false, true}) {
            const int keyIndex = minor ? 2 * ((tonic + 3) % 12) + 1 : 2 * tonic;
            SCOPED_TRACE(keyIndex);
            auto collector = analyse(write("cadence.wav", test::keyCadence(tonic, minor, 40.0)), {"MXKeyDetector"});
            EXPECT_EQ(valueForKeyPath(collector.result.get("keyInfo"), "keyIndex").int64Value(), keyIndex);
        }
}

TEST_F(AnalysisPipelineTest, LoudnessOfSineFiles) {
    const auto sine = [](double dbfs) {
        std::vector<float> s(static_cast<std::size_t>(framesFromSeconds(20)));
        const double a = std::pow(10.0, dbfs / 20.0);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(
                a * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kSessionSampleRate));
        return s;
    };
    for (double level : {-23.0, -33.0}) {
        SCOPED_TRACE(level);
        auto collector = analyse(write("sine.wav", sine(level)), {"MXZGainDetector"});
        EXPECT_NEAR(valueForKeyPath(collector.result.get("newGainInfo"), "AutoTitleGain").floatValue(), level, 0.1);
    }
}

// Songs a General MIDI synthesiser renders from a MIDI file the test writes:
// real instruments, not the test's own synthesis, at three tempos in three keys.
TEST_F(AnalysisPipelineTest, TempoAndKeyOfRenderedSongs) {
    struct Case {
        double bpm;
        int tonic;
        bool minor;
        int keyIndex;  // 2k for the major key on pitch class k, 2k + 1 for its relative minor
    };
    const Case cases[] = {{96.0, 2, false, 4}, {118.0, 4, true, 15}, {132.0, 10, false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpm) + " BPM, key index " + std::to_string(c.keyIndex));
        const std::string wavPath = test::renderedSong(test::gmSong(c.bpm, c.tonic, c.minor, 60.0));
        ASSERT_FALSE(wavPath.empty()) << "fluidsynth did not render the song";
        auto collector = analyse(wavPath, {"MXBPMDetector", "MXKeyDetector"});
        EXPECT_NEAR(valueForKeyPath(collector.result.get("beatGridInfo"), "bpm").floatValue(), c.bpm, 0.02);
        EXPECT_EQ(valueForKeyPath(collector.result.get("keyInfo"), "keyIndex").int64Value(), c.keyIndex);
    }
}

// The beat grid of rendered songs at several tempos lies on the kick's attacks
// (within 2 ms, the grid as a whole neither early nor late), at the tempo
// within 0.01 BPM.
TEST_F(AnalysisPipelineTest, BeatGridOfRenderedSongsLiesOnTheAttacks) {
    for (double bpm : {92.0, 118.0, 127.5, 140.0}) {
        SCOPED_TRACE(std::to_string(bpm) + " BPM");
        const std::string song = test::renderedSong(test::gmSong(bpm, 7, false, 60.0));
        const std::string kick = test::renderedSong(test::gmSong(bpm, 7, false, 60.0, true));
        ASSERT_FALSE(song.empty() || kick.empty()) << "fluidsynth did not render the songs";
        const auto onsets = test::renderedBeatOnsets(kick, bpm, 2.0);
        ASSERT_GT(onsets.size(), 50u);
        const Value info = analyse(song, {"MXBPMDetector"}).result.get("beatGridInfo");
        EXPECT_NEAR(valueForKeyPath(info, "bpm").doubleValue(), bpm, 0.01);
        const auto marks = floatsOf(valueForKeyPath(info, "beats"));
        ASSERT_GT(marks.size(), 2 * onsets.size() - 4);
        const auto errors = test::beatErrors(std::vector<double>(marks.begin(), marks.end()), onsets);
        std::printf("%6.1f BPM: beat minus attack %+.2f ms median, %+.2f ... %+.2f ms\n", bpm,
                    1000.0 * errors[errors.size() / 2], 1000.0 * errors.front(), 1000.0 * errors.back());
        EXPECT_LE(std::fabs(errors[errors.size() / 2]), 0.001);
        EXPECT_GE(errors.front(), -0.002);
        EXPECT_LE(errors.back(), 0.002);
    }
}

// The key index of a key: 2k for the major key on pitch class k, 2k + 1 for
// its relative minor.
int keyIndexOf(int tonic, bool minor) { return minor ? 2 * ((tonic + 3) % 12) + 1 : 2 * tonic; }

// The classic Krumhansl-Schmuckler estimate from the notes themselves: the
// key whose listener-rated profile correlates best with how long each pitch
// class sounds. As a key index.
int krumhanslSchmucklerKeyIndex(const std::array<double, 12>& durations) {
    static constexpr double kMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static constexpr double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    int best = -1;
    double bestR = -2.0;
    for (bool minor : {false, true})
        for (int tonic = 0; tonic < 12; ++tonic) {
            const double* profile = minor ? kMinor : kMajor;
            double md = 0.0, mp = 0.0;
            for (int i = 0; i < 12; ++i) {
                md += durations[static_cast<std::size_t>(i)] / 12.0;
                mp += profile[i] / 12.0;
            }
            double sdp = 0.0, sdd = 0.0, spp = 0.0;
            for (int i = 0; i < 12; ++i) {
                const double d = durations[static_cast<std::size_t>((tonic + i) % 12)] - md;
                const double p = profile[i] - mp;
                sdp += d * p;
                sdd += d * d;
                spp += p * p;
            }
            const double r = sdp / std::sqrt(sdd * spp);
            if (r > bestR) {
                bestR = r;
                best = keyIndexOf(tonic, minor);
            }
        }
    return best;
}

// Two tables of every key, each key in a progression of its own, rendered by
// the General MIDI synthesiser. The reference is the Krumhansl-Schmuckler key
// of the notes, which is the intended key or its relative (i-VI-III-VII
// repeated evenly is the relative major's vi-IV-I-V). A key a fifth away (one
// step round the circle of fifths) or further is never right; the relative
// major or minor shares every note, and is counted apart.
TEST_F(AnalysisPipelineTest, KeyOfRenderedProgressionsInEveryKey) {
    struct Progression {
        const char* name;
        bool minor;
        std::vector<std::vector<int>> chords;
    };
    const Progression progressions[] = {
        {"I-V-vi-IV", false, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}},
        {"I-IV-V-I", false, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}}},
        {"i-VI-III-VII", true, {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}}},
        {"i-iv-v-i", true, {{0, 3, 7}, {5, 8, 12}, {7, 10, 14}, {0, 3, 7}}},
    };
    std::map<std::string, int> exact, relative;
    for (const Progression& progression : progressions)
        for (int tonic = 0; tonic < 12; ++tonic) {
            SCOPED_TRACE(std::string(progression.name) + " on pitch class " + std::to_string(tonic));
            const auto song = test::progressionSong(120.0, tonic, progression.chords, 8);
            const int reference = krumhanslSchmucklerKeyIndex(song.pitchClassBeats);
            ASSERT_EQ(reference / 2, keyIndexOf(tonic, progression.minor) / 2) << "the notes are in another key";
            const std::string wav = test::renderedSong(song.midi);
            ASSERT_FALSE(wav.empty()) << "fluidsynth did not render the song";
            const auto found = valueForKeyPath(analyse(wav, {"MXKeyDetector"}).result.get("keyInfo"), "keyIndex");
            ASSERT_TRUE(found.isNumber());
            const auto detected = static_cast<int>(found.int64Value());
            if (detected == reference) {
                ++exact[progression.name];
            } else if (detected / 2 == reference / 2) {
                ++relative[progression.name];
            } else {
                ADD_FAILURE() << "key index " << detected << " for " << reference;
            }
        }
    for (const Progression& progression : progressions)
        std::printf("%-13s exact %2d of 12, relative %2d\n", progression.name, exact[progression.name],
                    relative[progression.name]);
    // Each table of 24 keys: all but two exactly.
    EXPECT_GE(exact["I-V-vi-IV"] + exact["i-VI-III-VII"], 22);
    EXPECT_GE(exact["I-IV-V-I"] + exact["i-iv-v-i"], 22);
}

// Compressed files go through the real decoders and the resampler; the
// reader is chosen by extension whatever its case ("OGG" is Ogg Vorbis).
TEST_F(AnalysisPipelineTest, CompressedFilesOfAnyCase) {
    const std::string wav = write("drums.wav", test::drumPattern(120.0, 30.0).mono);
    struct Case {
        const char* name;
        const char* codec;
    };
    for (const Case& c : {Case{"drums.OGG", "libvorbis"}, Case{"drums.mp3", "libmp3lame"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ / c.name;
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + wav + "' -c:a " + c.codec + " -q:a 4 -f " +
                               (std::string(c.codec) == "libvorbis" ? "ogg" : "mp3") + " '" + path + "'")
                                  .c_str()),
                  0);
        auto collector = analyse(path, {"MXBPMDetector"});
        EXPECT_NEAR(valueForKeyPath(collector.result.get("beatGridInfo"), "bpm").floatValue(), 120.0f, 0.02f);
    }
}

}  // namespace
}  // namespace mixlo
